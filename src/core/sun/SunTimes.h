// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The sun at a place: its altitude and light at an instant, and the day's dawn, sunrise,
// sunset and dusk. Dawn and dusk are the sun's centre 6 degrees below the horizon (civil
// twilight); sunrise and sunset its centre 0.833 degrees below, where the upper limb touches
// the horizon with standard refraction.
//
// A local date is the span of one calendar date on a place's clock (23 or 25 hours on the days
// the clocks change). Each event is the first of its kind inside the span, or absent; polar
// day and night, midnight sun and days with dawn but no sunrise are ordinary results.
#pragma once

#include "flight/FlightTimes.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace SunTimes {

// Degrees, north and east positive.
struct Position {
    double latitude = 0;
    double longitude = 0;
};

using Instant = std::chrono::sys_seconds;

constexpr double kSunriseAltitude = -0.833; // the centre at sunrise and sunset
constexpr double kCivilAltitude = -6.0;     // the centre at dawn and dusk

// Day with the centre above kSunriseAltitude, twilight down to kCivilAltitude, night below.
enum class Light { Night, Twilight, Day };

// The altitude of the sun's centre in degrees, without refraction.
double SunAltitude(Position where, Instant when);
Light LightAt(Position where, Instant when);

struct SunEvents {
    std::optional<Instant> dawn, sunrise, sunset, dusk;
    // When none of the four happens: the light all through the span.
    std::optional<Light> allDay;
    // Inside the span, the time with the centre above kSunriseAltitude.
    std::chrono::seconds daylight{0};
};

// The events inside [begin, end); a span of at most a few days.
SunEvents EventsBetween(Position where, Instant begin, Instant end);

struct SunDay {
    Instant begin{}, end{}; // the date's first instant on the place's clock, and the next date's
    SunEvents events;
};

// The events of one local date on a place's clock.
SunDay LocalDay(Position where, std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock);

// The span of a local date: from the first instant the clock shows that date (the end of the
// jump when the clocks skip its midnight) to the first instant of the next date.
std::pair<Instant, Instant> LocalDateSpan(std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock);

// A date the clock never shows, because it jumped over the whole of it (Samoa, 2011-12-30): the
// last date it showed before the jump and the first after. None for a date it shows.
struct SkippedDate {
    std::chrono::year_month_day from{}, to{};
};
std::optional<SkippedDate> DateSkipped(std::chrono::year_month_day date, const FlightTimes::PlaceClock& clock);
// "2011-12-30 does not exist at APW: the clocks went from 2011-12-29 to 2011-12-31"
std::string SkippedDateText(std::chrono::year_month_day date, std::string_view place, const SkippedDate& skip);

} // namespace SunTimes
