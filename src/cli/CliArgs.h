// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The command line of meridel-cli: options, their values checked strictly, and what to do.
#pragma once

#include "sun/FlightNight.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

enum class Mode { Clocks, List, Find, Audit, Flight, Sun, Plan, Team, Help, Version };

struct Options {
    Mode mode = Mode::Clocks;
    std::vector<std::string> codes;   // one clock each; none means City1 and City2 of the settings
    std::optional<std::string> local; // the PC's local airport for this run
    std::optional<double> at;         // the PC's local date-time (day count) instead of now
    std::optional<int> shift;         // hours, from the base rounded as the shifter rounds
    std::optional<std::string> dateFormat;
    std::optional<std::string> timeFormat;
    bool json = false;
    bool utc = false; // a UTC line after the clocks (the JSON carries utc in every object); each
                      // flight end's UTC time ("0215Z")
    std::string findText;
    std::optional<int> limit;
    std::optional<bool> exact;    // --exact / --rules: ExactZones of the settings for this run
    std::optional<int> auditYear; // --audit YEAR; this year when not given
    // --flight FROM TO: the two codes are `codes`; exactly two of the three values are given.
    std::optional<std::chrono::local_time<std::chrono::minutes>> depart, arrive;
    std::optional<std::chrono::minutes> duration;
    bool later = false; // a given local time in an overlap: the later reading
    // --night[=RULE]: the flight's night time under that rule (faa when none is named).
    std::optional<FlightNight::Rule> night;
    // --sun CODE [DATE]: the airport, and the local date there (none: today there).
    std::string sunCode;
    std::optional<std::chrono::year_month_day> sunDate;
    // --plan [DATE] [CODE...]: the local date at the local airport (none: today there); the
    // codes are `codes`.
    std::optional<std::chrono::year_month_day> planDate;
};

struct ParseResult {
    Options options;
    std::string error; // non-empty: a usage error, already worded for the user
};

ParseResult ParseArgs(const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM[:SS[.mmm]]", a real calendar date and time of day, years 1 to 9999.
std::optional<double> ParseAt(std::string_view text);
// A whole number of hours from -168 to 168, optionally signed.
std::optional<int> ParseShift(std::string_view text);
// A whole number from 1 up.
std::optional<int> ParseLimit(std::string_view text);
// A year from 1 to 9998 (the audit looks at the year after it too).
std::optional<int> ParseYear(std::string_view text);
// "YYYY-MM-DD", a real calendar date of the years 1 to 9998.
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);

std::string HelpText();

} // namespace Cli
