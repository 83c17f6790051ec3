// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "sun/SunTimes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace SunTimes {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kUnixJ2000 = 946728000.0; // 2000-01-01 12:00 UTC, seconds since 1970
// The sun's hour angle grows by about 360 degrees a day (the sidereal turn less the sun's own
// motion along the sky); exact enough to step the iterations below.
constexpr double kHourAngleRate = 360.0;
constexpr double kHalfSecond = 0.5 / kSecondsPerDay;
constexpr double kMinute = 60 / kSecondsPerDay;
// A step of a crossing's iteration under which the next would be under a tenth of a second.
constexpr double kSettled = 10 / kSecondsPerDay;

double Wrap180(double degrees) { return std::remainder(degrees, 360.0); }

// Days since J2000.0, reading UT as TT: the difference (about a minute this century) moves the
// sun by 0.001 degrees.
double DaysOf(Instant t) { return (static_cast<double>(t.time_since_epoch().count()) - kUnixJ2000) / kSecondsPerDay; }

Instant InstantOf(double days) {
    return Instant{std::chrono::seconds{std::llround(days * kSecondsPerDay + kUnixJ2000)}};
}

struct SunPlace {
    double sinDeclination, cosDeclination;
    double hourAngle; // degrees at the place, -180..180, 0 at the upper transit
};

// The sun's apparent place by the low-accuracy solar coordinates of J. Meeus, Astronomical
// Algorithms (2nd ed., 1998), ch. 25 (longitude within 0.01 degree for 1950-2050), with the
// sidereal time of ch. 12 and the equation of the equinoxes: the formulas of NOAA's solar
// calculator, which NOAA gives as accurate to a minute for sunrise and sunset within 72 degrees
// of the equator. Measured against PyEphem (tests/cli/compare_ephem.py --all 4 --seconds: every
// built-in airport on four days of 2000-2040): within 7 s up to 60 degrees of latitude and 14 s
// up to 72, near-grazing events aside.
SunPlace SunAt(double days, double longitude) {
    const double t = days / 36525.0; // Julian centuries
    const double meanLongitude = std::fmod(280.46646 + 36000.76983 * t + 0.0003032 * t * t, 360.0);
    const double anomaly = std::fmod(357.52911 + 35999.05029 * t - 0.0001537 * t * t, 360.0) * kRadian;
    const double sinM = std::sin(anomaly), cosM = std::cos(anomaly);
    const double centre = (1.914602 - 0.004817 * t - 0.000014 * t * t) * sinM +
                          (0.019993 - 0.000101 * t) * 2 * sinM * cosM + // sin 2M
                          0.000289 * sinM * (3 - 4 * sinM * sinM);      // sin 3M
    const double node = std::fmod(125.04 - 1934.136 * t, 360.0) * kRadian;
    const double nutation = -0.00478 * std::sin(node); // in longitude, degrees
    const double apparent = (meanLongitude + centre - 0.00569 + nutation) * kRadian;
    const double obliquity = (23.439291 - 0.0130042 * t + 0.00256 * std::cos(node)) * kRadian;
    const double sinLongitude = std::sin(apparent), cosObliquity = std::cos(obliquity);
    const double rightAscension = std::atan2(cosObliquity * sinLongitude, std::cos(apparent)) / kRadian;
    const double sinDeclination = std::sin(obliquity) * sinLongitude;
    const double sidereal =
        std::fmod(280.46061837 + 360.98564736629 * days, 360.0) + 0.000387933 * t * t + nutation * cosObliquity;
    return {sinDeclination, std::sqrt(1 - sinDeclination * sinDeclination),
            Wrap180(sidereal + longitude - rightAscension)};
}

struct Place {
    double latitude, longitude, sinLatitude, cosLatitude;
    explicit Place(Position p)
        : latitude(std::clamp(p.latitude, -90.0, 90.0)), longitude(p.longitude),
          sinLatitude(std::sin(latitude * kRadian)), cosLatitude(std::cos(latitude * kRadian)) {}

    double Altitude(const SunPlace& s) const {
        const double x =
            sinLatitude * s.sinDeclination + cosLatitude * s.cosDeclination * std::cos(s.hourAngle * kRadian);
        return std::asin(std::clamp(x, -1.0, 1.0)) / kRadian;
    }
    double AltitudeAt(double days) const { return Altitude(SunAt(days, longitude)); }

    // The hour angle (0..180) at which the sun's centre stands at altitude, for a declination
    // (its sine); none when it stays above or below all day.
    std::optional<double> HourAngleAt(double altitude, double sinDeclination) const {
        const double cosDeclination = std::sqrt(1 - sinDeclination * sinDeclination);
        const double x = (std::sin(altitude * kRadian) - sinLatitude * sinDeclination) / (cosLatitude * cosDeclination);
        if (!(std::abs(x) <= 1.0)) // also a pole, where the division gave no number
            return std::nullopt;
        return std::acos(x) / kRadian;
    }
};

// An upper or lower transit: the sun's highest or lowest point of a turn.
struct Culmination {
    double days;
    double altitude;
    double sinDeclination;
    bool upper;
};

// From a guess within minutes. A step of the hour angle leaves some 1/3000 of the error (the
// angle's true rate is within 0.1 degree a day of kHourAngleRate), so after a step under a
// minute the time is good to a fraction of a second; the altitude there, flat at a
// culmination, differs from the last one computed by under 0.001 degree.
Culmination Culminate(const Place& place, double guess, bool upper) {
    SunPlace s = SunAt(guess, place.longitude);
    for (int k = 0; k < 6; ++k) {
        const double step = Wrap180(s.hourAngle - (upper ? 0.0 : 180.0)) / kHourAngleRate;
        guess -= step;
        if (std::abs(step) < kMinute)
            break;
        s = SunAt(guess, place.longitude);
    }
    return {guess, place.Altitude(s), s.sinDeclination, upper};
}

// Where the altitude passes `altitude` between two neighbouring culminations, between which
// it only rises (to an upper one) or only falls: the hour angle of the altitude, with the
// declination drawn between the culminations' for a first guess, then the sun's place there;
// a step under kSettled leaves a small part of it. Bisection where that does not settle
// inside the turn (the sun just grazing the altitude) or where the declination rather than
// the turn carries the sun across (at the poles).
double Crossing(const Place& place, const Culmination& a, const Culmination& b, double altitude) {
    const bool rising = b.upper;
    const bool turnCarries = (a.altitude < b.altitude) == rising;
    const double transit = rising ? b.days : a.days;
    const auto sinDeclinationAt = [&](double days) {
        return a.sinDeclination + (b.sinDeclination - a.sinDeclination) * (days - a.days) / (b.days - a.days);
    };
    double days = 0.5 * (a.days + b.days);
    bool settled = false;
    for (int k = 0; k < 8 && turnCarries; ++k) {
        double next;
        if (k < 2) {
            const std::optional<double> h = place.HourAngleAt(altitude, sinDeclinationAt(days));
            if (!h)
                break;
            next = transit + (rising ? -*h : *h) / kHourAngleRate;
        } else {
            const SunPlace s = SunAt(days, place.longitude);
            const std::optional<double> h = place.HourAngleAt(altitude, s.sinDeclination);
            if (!h)
                break;
            next = days + Wrap180((rising ? -*h : *h) - s.hourAngle) / kHourAngleRate;
        }
        const double step = next - days;
        days = next;
        if (k >= 2 && std::abs(step) < kSettled) {
            settled = true;
            break;
        }
    }
    if (settled && days >= a.days && days <= b.days)
        return days;
    double lo = a.days, hi = b.days;
    const bool loAbove = a.altitude > altitude;
    while (hi - lo > kHalfSecond) {
        const double mid = 0.5 * (lo + hi);
        ((place.AltitudeAt(mid) > altitude) == loAbove ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

Light LightOf(double altitude) {
    if (altitude > kSunriseAltitude)
        return Light::Day;
    return altitude >= kCivilAltitude ? Light::Twilight : Light::Night;
}

bool Finite(Position p) { return std::isfinite(p.latitude) && std::isfinite(p.longitude); }

} // namespace

double SunAltitude(Position where, Instant when) {
    if (!Finite(where))
        return 0;
    const Place place(where);
    return place.AltitudeAt(DaysOf(when));
}

Light LightAt(Position where, Instant when) { return LightOf(SunAltitude(where, when)); }

SunEvents EventsBetween(Position where, Instant begin, Instant end) {
    SunEvents out;
    // A span of a few days at most: a date is 25 hours at the longest.
    if (!Finite(where) || end <= begin || end - begin > std::chrono::days{4})
        return out;
    const Place place(where);
    const double first = DaysOf(begin), last = DaysOf(end);

    // The culminations around the span; between two neighbours the altitude only rises or falls.
    std::array<Culmination, 24> turns{};
    std::size_t count = 0;
    const double hourAngle = SunAt(first, place.longitude).hourAngle;
    const bool afterUpper = hourAngle >= 0;
    Culmination c = Culminate(place, first - (afterUpper ? hourAngle : hourAngle + 180.0) / kHourAngleRate, afterUpper);
    while (c.days > first)
        c = Culminate(place, c.days - 0.5, !c.upper);
    turns[count++] = c;
    while (turns[count - 1].days < last && count < turns.size()) {
        const Culmination& previous = turns[count - 1];
        turns[count++] = Culminate(place, previous.days + 0.5, !previous.upper);
    }

    std::array<double, 16> horizon{}; // every sunrise and sunset inside, in order
    std::size_t horizonCount = 0;
    const auto keep = [&](std::optional<Instant>& slot, double days) {
        if (days < first || days >= last)
            return false;
        if (!slot)
            slot = std::min(InstantOf(days), end - std::chrono::seconds{1});
        return true;
    };
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const Culmination &a = turns[k], &b = turns[k + 1];
        // Rising (as a rule towards an upper culmination; at a pole by the declination alone)
        // through -6 then -0.833; setting the other way.
        const bool rising = a.altitude < b.altitude;
        const double order[2] = {rising ? kCivilAltitude : kSunriseAltitude,
                                 rising ? kSunriseAltitude : kCivilAltitude};
        for (const double altitude : order) {
            const bool crosses = rising ? (a.altitude <= altitude && b.altitude > altitude)
                                        : (a.altitude > altitude && b.altitude <= altitude);
            if (!crosses)
                continue;
            const double days = Crossing(place, a, b, altitude);
            const bool horizonEvent = altitude == kSunriseAltitude;
            auto& slot = horizonEvent ? (rising ? out.sunrise : out.sunset) : (rising ? out.dawn : out.dusk);
            if (keep(slot, days) && horizonEvent && horizonCount < horizon.size())
                horizon[horizonCount++] = days;
        }
    }

    bool up = place.AltitudeAt(first) > kSunriseAltitude;
    double since = first, daylight = 0;
    for (std::size_t k = 0; k < horizonCount; ++k) {
        if (up)
            daylight += horizon[k] - since;
        up = !up;
        since = horizon[k];
    }
    if (up)
        daylight += last - since;
    out.daylight = std::chrono::seconds{std::llround(daylight * kSecondsPerDay)};

    if (!out.dawn && !out.sunrise && !out.sunset && !out.dusk)
        out.allDay = LightOf(place.AltitudeAt(0.5 * (first + last)));
    return out;
}

std::pair<Instant, Instant> LocalDateSpan(std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock) {
    using std::chrono::hours;
    const auto startOf = [&clock](std::chrono::local_days day) {
        const FlightTimes::LocalTime midnight = day;
        // Most days: the offset at midnight-as-UTC holds 16 hours either side of it (every
        // instant that can show this midnight lies between, whatever the offset) and 3 hours
        // either side of the midnight it gives; no clock changes twice between those looks.
        const FlightTimes::UtcTime naive{midnight.time_since_epoch()};
        const std::chrono::minutes offset = clock(naive).offset;
        const FlightTimes::UtcTime guess = naive - offset;
        if (clock(naive - hours{16}).offset == offset && clock(guess - hours{3}).offset == offset &&
            clock(guess + hours{3}).offset == offset && clock(naive + hours{16}).offset == offset)
            return Instant{guess};
        const FlightTimes::LocalResolution at = FlightTimes::ResolveLocal(clock, midnight);
        if (!at.instants.empty())
            return Instant{at.instants.front()};
        // The clocks skip this midnight: the date begins when they jump.
        const FlightTimes::LocalResolution jump = FlightTimes::ResolveLocal(clock, at.gapEnd);
        return jump.instants.empty() ? Instant{midnight.time_since_epoch()} : Instant{jump.instants.front()};
    };
    const std::chrono::local_days day{date};
    return {startOf(day), startOf(day + std::chrono::days{1})};
}

std::optional<SkippedDate> DateSkipped(std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock) {
    if (!date.ok())
        return std::nullopt;
    const auto [begin, end] = LocalDateSpan(date, clock);
    if (begin < end)
        return std::nullopt;
    const auto minute = std::chrono::floor<std::chrono::minutes>(begin);
    const auto dateAt = [&clock](FlightTimes::UtcTime t) {
        return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(FlightTimes::ToLocal(clock, t))};
    };
    return SkippedDate{dateAt(minute - std::chrono::minutes{1}), dateAt(minute)};
}

std::string SkippedDateText(std::chrono::year_month_day date, std::string_view place, const SkippedDate& skip) {
    return FlightTimes::DateText(date) + " does not exist at " + std::string(place) + ": the clocks went from " +
           FlightTimes::DateText(skip.from) + " to " + FlightTimes::DateText(skip.to);
}

SunDay LocalDay(Position where, std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock) {
    SunDay out;
    if (!date.ok())
        return out;
    std::tie(out.begin, out.end) = LocalDateSpan(date, clock);
    out.events = EventsBetween(where, out.begin, out.end);
    return out;
}

} // namespace SunTimes
