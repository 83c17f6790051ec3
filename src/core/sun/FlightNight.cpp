// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "sun/FlightNight.h"

#include "flight/FlightTimes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FlightNight {

namespace {

using namespace std::chrono;
using SunTimes::Instant;
using SunTimes::Position;

// Multiplying by this turns degrees into radians, dividing turns them back.
constexpr double kRad = std::numbers::pi / 180.0;

// Below the threshold all through [when - margin, when + margin] at a place that stays put.
// In an hour or two the altitude turns at most once; only a turn to a maximum inside the
// window (the sun culminating there) can lift it above the ends, so only then is it sought.
bool BelowThroughout(Position where, Instant when, seconds margin, double threshold) {
    const auto below = [&](Instant t) { return SunTimes::SunAltitude(where, t) < threshold; };
    const Instant first = when - margin, last = when + margin;
    const double a = SunTimes::SunAltitude(where, first), b = SunTimes::SunAltitude(where, last);
    // An altitude exactly at the threshold counts as not below, here as in the final check.
    if (a >= threshold || b >= threshold)
        return false;
    constexpr seconds kNudge{60};
    // The slope at each end is probed one minute inwards. A maximum lies inside only if the sun
    // climbs away from the first end and sinks towards the last.
    const bool risesAtFirst = SunTimes::SunAltitude(where, first + kNudge) > a;
    const bool fallsAtLast = SunTimes::SunAltitude(where, last - kNudge) > b;
    if (!risesAtFirst || !fallsAtLast)
        return true; // the ends are the highest
    // A maximum inside: narrow to it by thirds, to a few seconds.
    Instant lo = first, hi = last;
    // Each pass drops about a third, so an hour's window takes some 17 passes. Above 4 seconds a
    // third is at least one whole second, so the window shrinks on every pass.
    while (hi - lo > seconds{4}) {
        const Instant m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (SunTimes::SunAltitude(where, m1) < SunTimes::SunAltitude(where, m2))
            lo = m1;
        else
            hi = m2;
    }
    // The altitude is nearly flat around its maximum, so the middle of the last few seconds stands
    // for the peak.
    return below(lo + (hi - lo) / 2);
}

std::string Short(Rule rule) {
    switch (rule) {
    case Rule::Easa: return "EASA";
    case Rule::Uk: return "UK";
    case Rule::Faa: break;
    }
    return "FAA";
}

// Night holds flags for both ends of the flight, so the caller passes the pair for its own end.
// The result reads like "Landing at night (FAA: civil twilight): yes; for FAA night currency: no".
std::string EndText(const char* what, const Night& night, bool byRule, bool currency) {
    return std::string(what) + " at night (" + RuleLabel(night.rule) + "): " + (byRule ? "yes" : "no") +
           "; for FAA night currency: " + (currency ? "yes" : "no");
}

} // namespace

std::optional<Rule> ParseRule(std::string_view text) {
    std::string lower(text);
    // Folds only A to Z, whatever the locale. Nothing is trimmed, so "faa" with a blank beside it
    // gives none.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (lower == "faa")
        return Rule::Faa;
    if (lower == "easa")
        return Rule::Easa;
    if (lower == "uk")
        return Rule::Uk;
    return std::nullopt;
}

std::string RuleName(Rule rule) {
    switch (rule) {
    case Rule::Easa: return "easa";
    case Rule::Uk: return "uk";
    case Rule::Faa: break;
    }
    return "faa";
}

std::string RuleLabel(Rule rule) {
    if (rule == Rule::Uk)
        return "UK: 30 minutes after sunset to 30 minutes before sunrise";
    return Short(rule) + ": civil twilight";
}

// Works on unit vectors from the earth's centre, so a route across the 180th meridian needs no
// special case. Halfway from 0,0 to latitude 0, longitude 90, both weights are 0.7071, which gives
// longitude 45.
Position PositionAlong(Position a, Position b, double fraction) {
    const double lat1 = a.latitude * kRad, lon1 = a.longitude * kRad;
    const double lat2 = b.latitude * kRad, lon2 = b.longitude * kRad;
    const double x1 = std::cos(lat1) * std::cos(lon1), y1 = std::cos(lat1) * std::sin(lon1), z1 = std::sin(lat1);
    const double x2 = std::cos(lat2) * std::cos(lon2), y2 = std::cos(lat2) * std::sin(lon2), z2 = std::sin(lat2);
    // Rounding can carry the product of two equal points just past 1, where acos would give no
    // number.
    const double dot = std::clamp(x1 * x2 + y1 * y2 + z1 * z2, -1.0, 1.0);
    const double angle = std::acos(dot);
    double wa = 1 - fraction, wb = fraction;
    // Spherical interpolation; for points a hair apart, the straight line is the same.
    if (std::sin(angle) > 1e-9) {
        wa = std::sin((1 - fraction) * angle) / std::sin(angle);
        wb = std::sin(fraction * angle) / std::sin(angle);
    }
    const double x = wa * x1 + wb * x2, y = wa * y1 + wb * y2, z = wa * z1 + wb * z2;
    Position p;
    // Only the ratios of x, y and z matter here, so the straight-line weights need no scaling back
    // to unit length.
    p.latitude = std::atan2(z, std::hypot(x, y)) / kRad;
    p.longitude = std::atan2(y, x) / kRad;
    return p;
}

bool NightAt(Rule rule, Position where, Instant when) {
    if (rule == Rule::Uk)
        return BelowThroughout(where, when, minutes{30}, SunTimes::kSunriseAltitude);
    // Strictly below: at exactly the civil altitude it is not yet night.
    return SunTimes::SunAltitude(where, when) < SunTimes::kCivilAltitude;
}

bool CurrencyNightAt(Position where, Instant when) {
    return BelowThroughout(where, when, hours{1}, SunTimes::kSunriseAltitude);
}

// A tie goes to the even minute: 90 seconds and 150 seconds both give 2.
minutes Night::Minutes() const { return round<minutes>(total); }

Night NightOfFlight(Rule rule, Position from, Position to, Instant departure, Instant arrival) {
    Night night;
    night.rule = rule;
    // Both ends are judged before the early return, so a flight of no time still has its four
    // flags.
    night.takeoffNight = NightAt(rule, from, departure);
    night.landingNight = NightAt(rule, to, arrival);
    night.takeoffCurrency = CurrencyNightAt(from, departure);
    night.landingCurrency = CurrencyNightAt(to, arrival);
    // Past this point the span is positive, and nightAt can divide by it.
    if (arrival <= departure)
        return night;

    const double span = double((arrival - departure).count());
    const auto nightAt = [&](Instant t) {
        return NightAt(rule, PositionAlong(from, to, double((t - departure).count()) / span), t);
    };
    // Steps short enough that no stretch of night (or day) worth a minute slips between two;
    // each change found is narrowed to the second.
    constexpr seconds kStep{120};
    Instant t = departure;
    // At departure the aircraft is over `from`, so the take-off's answer is also the state the
    // walk starts with.
    bool state = night.takeoffNight;
    bool inNight = state;
    Instant start = departure;
    while (t < arrival) {
        const Instant next = std::min(t + kStep, arrival);
        const bool nextState = next == arrival ? nightAt(arrival) : nightAt(next);
        if (nextState != state) {
            Instant lo = t, hi = next; // state at lo, nextState at hi
            // The state at lo stays the old one and at hi the new one, so hi ends as the first
            // second of the new state. A full step of 120 seconds takes at most seven halvings.
            while (hi - lo > seconds{1}) {
                const Instant mid = lo + (hi - lo) / 2;
                (nightAt(mid) == state ? lo : hi) = mid;
            }
            // A change into night only opens a stretch; the change back, or the arrival below,
            // closes it.
            if (nextState)
                start = hi;
            else
                night.stretches.push_back({start, hi});
            inNight = nextState;
            state = nextState;
        }
        t = next;
    }
    // Closes a stretch still open on landing. When night begins at the very second of arrival,
    // start equals arrival and no empty stretch is added.
    if (inNight && arrival > start)
        night.stretches.push_back({start, arrival});
    // Summed in whole seconds; rounding waits for Minutes(), so several short stretches don't each
    // lose or gain a part of a minute.
    for (const Stretch& s : night.stretches)
        night.total += s.end - s.start;
    return night;
}

std::string NightText(const Night& night) {
    return "Night " + FlightTimes::DurationText(night.Minutes()) + " (" + RuleLabel(night.rule) + ")";
}

std::string TakeoffText(const Night& night) {
    return EndText("Take-off", night, night.takeoffNight, night.takeoffCurrency);
}

std::string LandingText(const Night& night) {
    return EndText("Landing", night, night.landingNight, night.landingCurrency);
}

std::string DetailText(const Night& night) {
    // Each end is rounded by itself, so the times shown can differ from the total by a minute:
    // 12:00:20 to 12:10:40 shows as 11 minutes apart, while its 620 seconds round to 10.
    const auto zulu = [](Instant t) { return FlightTimes::ZuluText(round<minutes>(t)); };
    std::string text;
    for (const Stretch& s : night.stretches)
        text += "Night from " + zulu(s.start) + " to " + zulu(s.end) + "\n";
    if (night.stretches.empty())
        text = "No night on this flight\n";
    return text + TakeoffText(night) + "\n" + LandingText(night);
}

std::string NoPositionText(std::string_view code) {
    return "No night time: " + std::string(code) + " is an airport of your own, and Meridel knows no position for it";
}

} // namespace FlightNight
