// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The 27 named daylight-saving rules and, for an airport and a moment, the saving in effect
// and the year's begin and end dates as a hint.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace DLSRules {

struct DLSChange {
    std::int32_t month = 0;
    std::int32_t kind = 0;         // 0 fixed date, 1 weekday on or after fromDay, 2 last weekday
    std::int32_t dayOrWeekday = 0; // 0 = Monday ... 6 = Sunday for kinds 1 and 2
    std::int32_t fromDay = 0;
    double changeTime = 0; // time of day; only its hour counts
    double saving = 0;     // span
};

struct DLSRuleRec {
    std::string ruleName; // at most 16 characters
    DLSChange startChange;
    DLSChange endChange;
};

struct DLSRuleTableT {
    std::array<DLSRuleRec, 40> rules{}; // positions 1..40 are rules[0..39]
    std::int32_t count = 0;
    bool built = false;
};

extern DLSRuleTableT DLSRuleTable;

void BuildDLSRuleTable();

// The engine for a rule name as an airport carries it; what GetDLSOffset does once it has
// looked the airport's rule up.
double GetDLSOffsetForRule(std::string_view rule, std::string& hint, double moment);
double GetDLSOffset(std::int32_t airportIndex, std::string& hint, double moment);

double FixedDateAt(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour);
double WeekdayOnOrAfter(std::uint16_t y, std::uint16_t m, std::uint16_t fromDay, std::int32_t wd, std::uint16_t hour);
double LastWeekdayOf(std::uint16_t y, std::uint16_t m, std::int32_t wd, std::uint16_t hour);

void ResetForTests(); // not built

} // namespace DLSRules
