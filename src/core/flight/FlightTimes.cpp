// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "flight/FlightTimes.h"

#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "datetime/DateTime.h"
#include "dls/DLSRules.h"
#include "platform.h"
#include "tzdb/ExactZones.h"
#include "zones/AirportZones.h"

#include <algorithm>
#include <cmath>

namespace FlightTimes {

using std::chrono::days;
using std::chrono::hours;

namespace {

// Both helpers keep the minute count and change only the clock type, so no offset is applied. The
// caller adds or takes the offset itself: AsLocal(utc + offset) is a wall time, while a bare
// AsLocal(utc) still reads as UTC.
LocalTime AsLocal(UtcTime utc) { return LocalTime{utc.time_since_epoch()}; }
UtcTime AsUtc(LocalTime local) { return UtcTime{local.time_since_epoch()}; }

// Whole minutes of a span; beyond some ten thousand years either way (a user's offset of 1e20
// hours) it stops growing, which is far enough for every time to fall outside the years 1 to 9999.
minutes SpanMinutes(double span) {
    constexpr double kLimit = 5.0e9;
    const double m = span * 1440.0;
    // Written as a negated comparison so that NaN, which fails every comparison, also returns here
    // and never reaches llround.
    if (!(m > -kLimit))
        return minutes{static_cast<long long>(-kLimit)};
    if (!(m < kLimit))
        return minutes{static_cast<long long>(kLimit)};
    // Rounding absorbs the error of a fraction of a day held in a double, so 5.5 hours gives
    // exactly 330 minutes.
    return minutes{std::llround(m)};
}

} // namespace

// The first and last minutes are both inside the accepted range.
LocalTime FirstMinute() { return LocalTime{std::chrono::local_days{std::chrono::year{1} / 1 / 1}.time_since_epoch()}; }
LocalTime LastMinute() {
    return LocalTime{std::chrono::local_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch() + hours{23} +
                     minutes{59}};
}

double ToDayCount(LocalTime local) {
    // floor, not truncation, keeps the time of day between 0:00 and 23:59 for dates before 1970
    // too, where the count is negative.
    const auto day = std::chrono::floor<days>(local);
    const std::chrono::hh_mm_ss<minutes> time{local - day};
    // Through EncodeTime, so the count compares exactly with the rules' change instants.
    return DateTime::EncodeDate(std::chrono::sys_days{day.time_since_epoch()}) +
           DateTime::EncodeTime(static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()), 0, 0);
}

// The offset and rule are captured by value, so the returned clock does not depend on the caller's
// arguments staying alive.
PlaceClock RuleClock(double gmtOffsetHours, std::string rule) {
    const minutes standard = SpanMinutes(Clock::OffsetToSpan(gmtOffsetHours));
    return [standard, rule = std::move(rule)](UtcTime utc) {
        const LocalTime onStandardTime = AsLocal(utc + standard);
        // Outside the rule engine's years no saving applies; such a flight is refused anyway.
        if (onStandardTime < FirstMinute() + days{2} || onStandardTime > LastMinute() - days{2})
            return WallState{standard, false};
        std::string hint;
        const double saving = DLSRules::GetDLSOffsetForRule(rule, hint, ToDayCount(onStandardTime));
        WallState state{standard, false};
        if (!Clock::SavingInEffect(saving))
            return state;
        // The engine reads its instants as wall-clock times: saving begins when standard time
        // reaches the begin instant, and ends when daylight time (standard + saving) reaches the
        // end. Whole minutes, so the sum lands exactly on the change instant.
        const minutes savingMinutes = SpanMinutes(saving);
        // With standard +60, saving 60 and an end instant of 2:59:59.999, 00:59 UTC asks about
        // 1:59 and then 2:59, both in effect. At 01:00 UTC the second question is 3:00, so saving
        // stops there; the first question alone would keep it for another hour.
        const double later = DLSRules::GetDLSOffsetForRule(rule, hint, ToDayCount(onStandardTime + savingMinutes));
        if (Clock::SavingInEffect(later)) {
            state.offset += savingMinutes;
            state.dst = true;
        }
        return state;
    };
}

// The fallback is chosen afresh for each instant, so one clock can follow the zone at one time and
// the rule at another. The zone is asked with a UTC day count, unlike the rule engine, which is
// asked with wall time.
PlaceClock ZoneClock(std::string zone, PlaceClock fallback) {
    return [zone = std::move(zone), fallback = std::move(fallback)](UtcTime utc) {
        const ExactZones::ZoneTime t = ExactZones::At(zone, ToDayCount(AsLocal(utc)));
        if (t.status != ExactZones::Status::Known)
            return fallback(utc);
        // The cast drops odd seconds toward zero: 1172 seconds become 19 minutes, and -1172 become
        // -19.
        return WallState{std::chrono::duration_cast<minutes>(std::chrono::seconds{t.offsetSeconds}),
                         t.savingSeconds > 0};
    };
}

// The rule clock is built in both modes because exact mode needs it as the fallback. An airport
// without a zone has only its rule.
PlaceClock AirportClock(int index, ClockSource source) {
    PlaceClock byRule = RuleClock(AirportData::AirportGMTOffset(index), AirportData::AirportDLSRule(index));
    const std::string_view zone = AirportZones::ZoneAt(index);
    if (source == ClockSource::Rules || zone.empty())
        return byRule;
    return ZoneClock(std::string(zone), std::move(byRule));
}

// Explains the choice ZoneClock makes, so it must be asked about the same instant as the clock. By
// rules there is nothing to explain and all texts stay empty. An airport of the user's own gets a
// note but no reason, which keeps RuleNotes from merging it.
Followed FollowedAt(int index, UtcTime utc, ClockSource source) {
    if (source == ClockSource::Rules)
        return {};
    const std::string code = AirportData::AirportCode(index), rule = AirportData::AirportDLSRule(index);
    const std::string zone(AirportZones::ZoneAt(index));
    if (zone.empty())
        return {"", code + " is your own airport: it follows its rule (" + rule + ").", ""};
    const ExactZones::ZoneTime t = ExactZones::At(zone, ToDayCount(AsLocal(utc)));
    if (t.status == ExactZones::Status::Known)
        return {zone, "", ""};
    const int year =
        t.year ? t.year : static_cast<int>(std::chrono::year_month_day{std::chrono::floor<days>(utc)}.year());
    std::string reason = Clock::ZoneMissingReason(t.status, zone, year);
    std::string why = reason + ": " + code + " follows its rule (" + rule + ").";
    return {"", std::move(why), std::move(reason)};
}

// Joins the notes of both ends without repetition: one note when both ends are the same airport or
// only one has something to say.
std::string RuleNotes(int fromIndex, const Followed& from, int toIndex, const Followed& to) {
    if (fromIndex == toIndex || to.why.empty())
        return from.why;
    if (from.why.empty())
        return to.why;
    // The reason must be non-empty as well as equal, otherwise two airports without zones would
    // match on their empty reasons and get a sentence with no cause in it.
    if (!from.reason.empty() && from.reason == to.reason)
        return from.reason + ": " + AirportData::AirportCode(fromIndex) + " and " + AirportData::AirportCode(toIndex) +
               " follow their rules (" + AirportData::AirportDLSRule(fromIndex) + ", " +
               AirportData::AirportDLSRule(toIndex) + ").";
    return from.why + " " + to.why;
}

std::string UtcText(UtcTime utc) { return LocalText(AsLocal(utc)) + " UTC"; }

// substr(11) skips the ten characters of the date and the space, leaving HH:MM; this relies on
// four-digit years.
std::string GapText(std::string_view place, LocalTime given, LocalTime gapBegin, LocalTime gapEnd) {
    return LocalText(given) + " does not exist at " + std::string(place) + ": the clocks go from " +
           LocalText(gapBegin).substr(11) + " straight to " + LocalText(gapEnd).substr(11) + " that day.";
}

// The two instants are put in time order whichever was chosen, so "first" and "again" stay true
// and only the last clause depends on the choice.
std::string OverlapText(std::string_view place, LocalTime given, const FlightEnd& end) {
    if (!end.ambiguous || !end.otherUtc)
        return {};
    const bool tookEarlier = end.utc < *end.otherUtc;
    const UtcTime earlier = tookEarlier ? end.utc : *end.otherUtc, later = tookEarlier ? *end.otherUtc : end.utc;
    return LocalText(given) + " happens twice at " + std::string(place) + " (the clocks go back): first at " +
           UtcText(earlier) + ", again at " + UtcText(later) + "; the " + (tookEarlier ? "first" : "second") +
           " is used.";
}

LocalTime ToLocal(const PlaceClock& clock, UtcTime utc) { return AsLocal(utc + clock(utc).offset); }

// Returns the matching instants in ascending order, or none and the edges of the gap. An offset
// alone proves nothing; each candidate must show that same offset when the clock is asked again.
LocalResolution ResolveLocal(const PlaceClock& clock, LocalTime local) {
    const UtcTime naive = AsUtc(local);
    // Every offset the place shows within a day and a quarter either side; a wall time can only
    // belong to one of them.
    std::vector<minutes> offsets;
    for (int k = -5; k <= 5; ++k) {
        const minutes o = clock(naive + hours{6 * k}).offset;
        if (std::find(offsets.begin(), offsets.end(), o) == offsets.end())
            offsets.push_back(o);
    }
    LocalResolution result;
    for (minutes o : offsets) {
        // If the offset goes from 120 to 60 at 01:00 UTC, 02:30 gives 00:30 and 01:30 UTC, and
        // both pass. If it goes from 60 to 120 then, the same candidates both fail, which means a
        // gap.
        const UtcTime candidate = naive - o;
        if (clock(candidate).offset == o)
            result.instants.push_back(candidate);
    }
    // SolveFlight takes the front as the earlier reading and the back as the later, while the
    // offsets come in the order they were met.
    std::sort(result.instants.begin(), result.instants.end());
    result.instants.erase(std::unique(result.instants.begin(), result.instants.end()), result.instants.end());
    if (!result.instants.empty())
        return result;

    // In a gap: find the change nearest before the wall time, to the minute.
    UtcTime lo = naive - hours{30}, hi = naive + hours{30};
    const minutes before = clock(lo).offset;
    // Bisection keeps lo on the old offset and moves hi to times with another one, relying on a
    // single change in these 60 hours. It ends with hi as the first minute of the new offset.
    while (hi - lo > minutes{1}) {
        const UtcTime mid = lo + (hi - lo) / 2;
        (clock(mid).offset == before ? lo : hi) = mid;
    }
    // Both edges are the same instant read with the old and the new offset: a change at 01:00 UTC
    // from 60 to 120 gives 02:00 and 03:00.
    result.gapBegin = AsLocal(hi + before);
    result.gapEnd = AsLocal(hi + clock(hi).offset);
    return result;
}

UtcTime UtcNowToTheMinute() {
    // The floor below keeps the minute under way, so 12:34:50 gives 12:34; llround then only
    // converts a whole number.
    const double sinceEpoch = (Platform::UtcNow() - DateTime::EncodeDate(1970, 1, 1)) * 1440.0;
    return UtcTime{minutes{std::llround(std::floor(sinceEpoch))}};
}

// Works in UTC: given local times are pinned to instants, the missing value is derived, and local
// times are filled in last. On an error the result returns early, so its other fields may be only
// partly set.
FlightResult SolveFlight(const PlaceClock& from, const PlaceClock& to, const FlightQuery& query) {
    FlightResult r;
    const int given =
        int(query.departure.has_value()) + int(query.arrival.has_value()) + int(query.duration.has_value());
    if (given != 2) {
        r.error = FlightError::NotTwoValues;
        return r;
    }
    if (query.duration && (*query.duration < minutes{0} || *query.duration > kLongestFlight)) {
        r.error = FlightError::DurationOutOfRange;
        return r;
    }
    // A given local time: its instant, or the gap it falls in.
    auto pin = [&](const PlaceClock& clock, LocalTime local, FlightEnd& end, FlightError gapError) {
        const LocalResolution res = ResolveLocal(clock, local);
        if (res.instants.empty()) {
            r.error = gapError;
            r.gapBegin = res.gapBegin;
            r.gapEnd = res.gapEnd;
            return false;
        }
        end.ambiguous = res.instants.size() > 1;
        // With a single instant front and back are the same, so query.later matters only for a
        // repeated hour.
        end.utc = query.later ? res.instants.back() : res.instants.front();
        if (end.ambiguous)
            end.otherUtc = query.later ? res.instants.front() : res.instants.back();
        return true;
    };
    // Departure is pinned first, so when both times fall in gaps the error and gap edges are the
    // departure's.
    if (query.departure && !pin(from, *query.departure, r.departure, FlightError::DepartureInGap))
        return r;
    if (query.arrival && !pin(to, *query.arrival, r.arrival, FlightError::ArrivalInGap))
        return r;

    if (!query.arrival)
        r.arrival.utc = r.departure.utc + *query.duration;
    else if (!query.departure)
        r.departure.utc = r.arrival.utc - *query.duration;
    // Computed for all three kinds of query; with both times given it can be negative or too long,
    // hence the checks below.
    r.duration = r.arrival.utc - r.departure.utc;
    const auto inYears = [](LocalTime t) { return t >= FirstMinute() && t <= LastMinute(); };
    // A local time inside the years can still have its UTC outside them: 23:30 on 31 December 9999
    // at offset -60 is 00:30 UTC the next day.
    if (!inYears(AsLocal(r.departure.utc)) || !inYears(AsLocal(r.arrival.utc))) {
        r.error = FlightError::OutOfYears;
        return r;
    }
    if (r.duration < minutes{0}) {
        r.error = FlightError::NegativeFlight;
        return r;
    }
    if (r.duration > kLongestFlight) {
        r.error = FlightError::DurationOutOfRange;
        return r;
    }
    // Pointers let the loop write into r. Given ends are converted back too, which also sets their
    // daylight-saving flag.
    for (auto [clock, end] : {std::pair{&from, &r.departure}, std::pair{&to, &r.arrival}}) {
        const WallState state = (*clock)(end->utc);
        end->local = AsLocal(end->utc + state.offset);
        end->dst = state.dst;
        if (!inYears(end->local)) {
            r.error = FlightError::OutOfYears;
            return r;
        }
    }
    // Counts calendar dates, not elapsed time: 23:00 to 01:00 the next day is +1, and an arrival
    // on an earlier local date is negative.
    r.dayChange = static_cast<int>(
        (std::chrono::floor<days>(r.arrival.local) - std::chrono::floor<days>(r.departure.local)).count());
    return r;
}

} // namespace FlightTimes
