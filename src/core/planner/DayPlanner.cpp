// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "planner/DayPlanner.h"

#include "airports/AirportData.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace DayPlanner {

using namespace std::chrono;

PlaceClockSource AirportPlaceClock(int index, UtcTime at, bool rulesOnly) {
    // As for flight times: the zone instant by instant, the rule where the database cannot
    // answer. Which of the two the day follows is told from its first instant.
    const auto source = rulesOnly ? FlightTimes::ClockSource::Rules : FlightTimes::ClockSource::Zones;
    FlightTimes::Followed followed = FlightTimes::FollowedAt(index, at, source);
    return {FlightTimes::AirportClock(index, source), std::move(followed.zone), std::move(followed.why)};
}

FlightTimes::PlaceClock UtcClock() {
    return [](UtcTime) { return FlightTimes::WallState{}; };
}

namespace {

// The first instant after `from` at which the clock's offset differs from its offset at `from`,
// if that comes before `until`. Changes fall on whole minutes.
std::optional<UtcTime> ChangeBetween(const FlightTimes::PlaceClock& clock, UtcTime from, UtcTime until) {
    const minutes offset = clock(from).offset;
    if (until <= from + minutes{1} || clock(until - minutes{1}).offset == offset)
        return std::nullopt;
    UtcTime same = from, differs = until - minutes{1};
    while (differs - same > minutes{1}) {
        const UtcTime mid = same + (differs - same) / 2;
        (clock(mid).offset == offset ? same : differs) = mid;
    }
    return differs;
}

bool InYears(LocalTime t) { return t >= FlightTimes::FirstMinute() && t <= FlightTimes::LastMinute(); }

} // namespace

Plan PlanDay(year_month_day date, const std::vector<Place>& places) {
    Plan plan;
    plan.date = date;
    if (places.empty())
        return plan;
    // The local date's span on the local airport's clock; its hours are the columns.
    const FlightTimes::PlaceClock& localClock = places[0].clock;
    const auto [begin, end] = SunTimes::LocalDateSpan(date, localClock);
    // An empty span: the clocks jumped over the whole date (asked again only then).
    if (begin >= end) {
        if (const auto skipped = SunTimes::DateSkipped(date, localClock)) {
            plan.error = PlanError::DateSkipped;
            plan.skipped = *skipped;
        }
        return plan;
    }
    const UtcTime first = floor<minutes>(begin), last = floor<minutes>(end);
    plan.length = last - first;
    const local_days localDay{date};
    for (UtcTime start = first; start < last;) {
        // The next whole hour on the local clock, or the clock's change before it.
        const LocalTime local = FlightTimes::ToLocal(localClock, start);
        UtcTime next = std::min(start + (floor<hours>(local) + hours{1} - local), last);
        if (const auto change = ChangeBetween(localClock, start, next))
            next = *change;
        const UtcTime hour = start;
        start = next;

        Column column;
        column.utc = hour;
        column.cells.reserve(places.size());
        bool allWork = true;
        for (const Place& place : places) {
            Cell cell;
            const FlightTimes::WallState now = place.clock(hour);
            cell.local = LocalTime{(hour + now.offset).time_since_epoch()};
            if (!InYears(cell.local) || !InYears(LocalTime{hour.time_since_epoch()})) {
                plan.columns.clear();
                plan.error = PlanError::OutOfYears;
                return plan;
            }
            cell.dst = now.dst;
            cell.dateShift = static_cast<int>((floor<days>(cell.local) - localDay).count());
            // A change at the hour's first instant belongs to it, one at the next hour's to that.
            const FlightTimes::WallState before = place.clock(hour - minutes{1});
            const FlightTimes::WallState after = place.clock(hour + minutes{59});
            cell.clockChange = before.offset != now.offset || after.offset != now.offset;
            if (place.where)
                cell.sun = SunTimes::LightAt(*place.where, SunTimes::Instant{hour});
            cell.work = WorkWeek::InWorkingHours(place.workDays, place.workStart, place.workEnd, cell.local);
            if (place.counts && !cell.work)
                allWork = false;
            column.cells.push_back(cell);
        }
        column.allWork = allWork;
        plan.columns.push_back(std::move(column));
    }
    return plan;
}

std::string PlanErrorText(const Plan& plan, std::string_view localCode) {
    switch (plan.error) {
    case PlanError::None: return {};
    case PlanError::DateSkipped: return SunTimes::SkippedDateText(plan.date, localCode, plan.skipped);
    case PlanError::OutOfYears:
        return "the day plan for " + FlightTimes::DateText(plan.date) + " at " + std::string(localCode) +
               " would fall outside the years 1 to 9999";
    }
    return {};
}

std::string DayLengthText(minutes length) {
    const long long total = length.count(), whole = total / 60, rest = total % 60;
    if (rest == 0)
        return std::to_string(whole) + (whole == 1 ? " hour" : " hours");
    if (rest == 30)
        return std::to_string(whole) + ".5 hours";
    return std::to_string(whole) + (whole == 1 ? " hour " : " hours ") + std::to_string(rest) +
           (rest == 1 ? " minute" : " minutes");
}

std::string ShortTimeFormat(std::string_view format) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = format.find(c, i + 1);
            const std::size_t stop = close == std::string_view::npos ? format.size() : close + 1;
            out += format.substr(i, stop - i);
            i = stop;
            continue;
        }
        if (c == 's' || c == 'S' || c == 'z' || c == 'Z') {
            // The seconds or milliseconds, with the separator that led to them.
            while (i < format.size() && AsciiText::SameByteNoCase(format[i], c))
                ++i;
            if (!out.empty() && (out.back() == ':' || out.back() == '.'))
                out.pop_back();
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string OffsetText(minutes offset) {
    const long long total = offset.count();
    if (total == 0)
        return "0";
    const long long a = std::llabs(total);
    std::string text = (total < 0 ? "-" : "+") + std::to_string(a / 60);
    if (a % 60 != 0)
        text += (a % 60 < 10 ? ":0" : ":") + std::to_string(a % 60);
    return text;
}

} // namespace DayPlanner
