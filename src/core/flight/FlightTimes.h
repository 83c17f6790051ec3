// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Flight times: from a departure, an arrival and a flight time, any two give the third, each
// end in its own airport's local time. Local times come from a place's clock: what its wall
// clock shows at an instant, by rule or by exact zone.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FlightTimes {

using std::chrono::minutes;
using UtcTime = std::chrono::sys_time<minutes>;
using LocalTime = std::chrono::local_time<minutes>;

// What a wall clock shows at one instant: its offset from UTC (saving included) and whether
// daylight saving is in effect there.
struct WallState {
    minutes offset{0};
    bool dst = false;
};

using PlaceClock = std::function<WallState(UtcTime)>;

// A built-in or user airport that follows its rule. The rule's change instants are wall-clock
// times: US clocks go from 2:00 to 3:00 in March and from 2:00 back to 1:00 in November.
PlaceClock RuleClock(double gmtOffsetHours, std::string rule);

// The instants at which a local wall time is shown: none inside a spring-forward gap, two in
// an autumn overlap (earlier first).
struct LocalResolution {
    std::vector<UtcTime> instants;
    // For a gap: the local times at which the clocks jump (from gapBegin straight to gapEnd).
    LocalTime gapBegin{}, gapEnd{};
};
LocalResolution ResolveLocal(const PlaceClock& clock, LocalTime local);

LocalTime ToLocal(const PlaceClock& clock, UtcTime utc);

// The PC's clock in UTC (Platform::UtcNow), to the minute.
UtcTime UtcNowToTheMinute();

constexpr minutes kLongestFlight{99 * 60 + 59};

struct FlightQuery {
    std::optional<LocalTime> departure; // local at From
    std::optional<LocalTime> arrival;   // local at To
    std::optional<minutes> duration;
    bool later = false; // in an overlap, take the later of the two readings
};

struct FlightEnd {
    LocalTime local{};
    UtcTime utc{};
    bool dst = false;
    bool ambiguous = false;          // the given local time fell in an overlap
    std::optional<UtcTime> otherUtc; // then: the reading not taken
};

enum class FlightError {
    None,
    NotTwoValues,
    DurationOutOfRange,
    DepartureInGap,
    ArrivalInGap,
    NegativeFlight,
    OutOfYears, // a time, local or UTC, would fall outside the years 1 to 9999
};

// The first and last minutes a flight time may show, local or UTC.
LocalTime FirstMinute();
LocalTime LastMinute();

struct FlightResult {
    FlightError error = FlightError::None;
    FlightEnd departure, arrival;
    minutes duration{0};
    int dayChange = 0;              // arrival's local date minus departure's local date
    LocalTime gapBegin{}, gapEnd{}; // for the two gap errors
};

// Exactly two of the three values must be given; the third is computed. Both ends, local and
// UTC, must lie within the years 1 to 9999.
FlightResult SolveFlight(const PlaceClock& from, const PlaceClock& to, const FlightQuery& query);

// A place that follows an IANA zone of the PC's database; at an instant the database cannot
// answer for, the fallback clock (the place's rule).
PlaceClock ZoneClock(std::string zone, PlaceClock fallback);

// Where the tools beyond the three clocks (flight times, and what comes after them) take an
// airport's local time from: its zone in the PC's database wherever the database has it, whatever
// the clocks' exact-zones setting says, else its rule; or, asked for, the rules alone.
enum class ClockSource { Zones, Rules };

// The clock of the airport at a position of the working table.
PlaceClock AirportClock(int index, ClockSource source);

// What an airport's local time followed at an instant: its zone, or its rule and why.
struct Followed {
    std::string zone;   // "" when it followed its rule
    std::string why;    // a sentence for the user when it followed its rule unasked; "" otherwise
    std::string reason; // the database's part of it ("This PC has no time-zone database"); "" else
};
Followed FollowedAt(int index, UtcTime utc, ClockSource source);
// Both ends' sentences in as few as they take: one for two airports that follow their rules for
// the same reason of the database. "" when both followed their zones (or the rules were asked for).
std::string RuleNotes(int fromIndex, const Followed& from, int toIndex, const Followed& to);

// Plain sentences for a given local time that falls in a gap or an overlap; place is the
// airport's code.
std::string GapText(std::string_view place, LocalTime given, LocalTime gapBegin, LocalTime gapEnd);
std::string OverlapText(std::string_view place, LocalTime given, const FlightEnd& end);
std::string UtcText(UtcTime utc); // "2026-11-01 05:30 UTC"
// The time of day in UTC as pilots write it: hours and minutes, 24 hours, and Z ("0215Z").
std::string ZuluText(UtcTime utc);

// A local time as the program's day count, for the date and time formats.
double ToDayCount(LocalTime local);

// Local dates and times written in the fixed ISO forms, each a real date of the years 1 to 9999 and
// a time of day; anything else is refused.
using LocalMilliseconds = std::chrono::local_time<std::chrono::milliseconds>;
std::optional<LocalTime> ParseLocal(std::string_view text); // "YYYY-MM-DD HH:MM"
// "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM:SS.mmm"
std::optional<LocalMilliseconds> ParseLocalPrecise(std::string_view text);
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text); // "YYYY-MM-DD"
std::string LocalText(LocalTime local);                                      // "2026-03-08 02:30"
std::string DateText(std::chrono::year_month_day date);                      // "2026-03-08"

// "H:MM" / "HH:MM", 0:00 to 99:59.
std::optional<minutes> ParseDuration(std::string_view text);
std::string DurationText(minutes duration); // "7:05"
// The arrival's date against the departure's: "+1 day", "-1 day", "+2 days"; "" for the same date.
std::string DayChangeText(int dayChange);

} // namespace FlightTimes
