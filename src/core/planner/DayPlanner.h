// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The day planner: one local day at the local airport as one column per local hour (23 or 25 on
// the days its clocks change by an hour; a change by part of an hour starts a column of its own,
// so every other column stays on the local hour), and for each place what its clock shows at the start of that hour,
// whether its date differs, whether its clocks change inside the hour, the sun there, and whether
// it is in working hours: on one of its working days (a built-in airport's country's working week,
// Monday to Friday for the user's own airports), from 09:00 up to 17:00 on its own clock, unless
// the place says other days or hours.
#pragma once

#include "flight/FlightTimes.h"
#include "sun/SunTimes.h"
#include "week/WorkWeek.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DayPlanner {

using FlightTimes::LocalTime;
using FlightTimes::UtcTime;

// Where a place's clock comes from: its zone, or its rule and why.
struct PlaceClockSource {
    FlightTimes::PlaceClock clock;
    std::string zone; // "" when it follows its rule
    std::string why;  // when it follows its rule: a sentence for the user
};

// The one place the planner asks for an airport's clock: its zone in the PC's time-zone database
// wherever that has it, else its rule (user airports, no database, a zone the database lacks);
// with rulesOnly, the rule. `at` is an instant of the day asked about, for the database's years.
PlaceClockSource AirportPlaceClock(int index, UtcTime at, bool rulesOnly);

// One row of the plan: the local airport first, the other airports, then (if wanted) UTC.
struct Place {
    FlightTimes::PlaceClock clock;
    std::optional<SunTimes::Position> where;                  // none: no sun state (user airports, UTC)
    bool counts = true;                                       // in the "all in working hours" test (UTC does not)
    WorkWeek::Days workDays = WorkWeek::kMondayToFriday;      // an airport's: WorkWeek::AirportWorkDays
    std::chrono::minutes workStart{9 * 60}, workEnd{17 * 60}; // local, end not included
};

struct Cell {
    LocalTime local{};        // the place's wall time at the column's start
    int dateShift = 0;        // its date minus the local airport's date: -1, 0 or +1
    bool dst = false;         // daylight saving in effect there
    bool clockChange = false; // its clocks change inside the column's hour
    std::optional<SunTimes::Light> sun;
    bool work = false;
};

struct Column {
    UtcTime utc{};           // the hour's first instant
    std::vector<Cell> cells; // one per place, in their order
    bool allWork = false;    // every counted place is in working hours
};

enum class PlanError {
    None,
    DateSkipped, // the local airport's clocks jump over the whole date
    OutOfYears,  // an hour of the plan, at some place or in UTC, falls outside the years 1 to 9999
};

struct Plan {
    std::chrono::year_month_day date{};
    std::vector<Column> columns;    // none unless error is None
    std::chrono::minutes length{0}; // the local date's real length at the local airport
    PlanError error = PlanError::None;
    SunTimes::SkippedDate skipped; // for DateSkipped
};

// The plan of one local date at places[0]. A column starts on each whole hour of the local
// airport's clock, and at each change of its clock that does not land on one; where its offset
// is not whole hours the other places show their own minutes.
Plan PlanDay(std::chrono::year_month_day date, const std::vector<Place>& places);

// Why a plan has no hours, in the words every front end shows; localCode is the local airport's
// code. "" when it has them.
std::string PlanErrorText(const Plan& plan, std::string_view localCode);

// A local day's length: "24 hours", "23 hours", "24.5 hours", "23 hours 40 minutes".
std::string DayLengthText(std::chrono::minutes length);

// A clock that always shows UTC.
FlightTimes::PlaceClock UtcClock();

// The time format without seconds and milliseconds: "hh:nn:ss" gives "hh:nn", "h:nn:ss am/pm"
// gives "h:nn am/pm". Quoted literals are kept as they stand.
std::string ShortTimeFormat(std::string_view format);

// "5:45" and "-3:30" style offsets: "+5:45", "-3:30", "+1", "0".
std::string OffsetText(std::chrono::minutes offset);

} // namespace DayPlanner
