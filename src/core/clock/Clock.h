// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Formatting and the computation of the three clocks, over the day-count date-times of
// datetime/DateTime.h.
#pragma once

#include "datetime/DateTime.h"
#include "tzdb/ExactZones.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Clock {

// The system's separators and designators that the format codes ":", "/" and "ampm" stand for.
struct FormatSettings {
    std::string timeSeparator = ":";
    std::string dateSeparator = "/";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    // For mmm/mmmm and ddd/dddd; January and Sunday first.
    std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> longMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> longDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
};

// Formats a date-time with the program's format codes (dd mm yyyy h nn am/pm : - and the
// common d m yy hh n s ss a/p ampm / and quoted literals; also y yyy, z zzz for milliseconds,
// mmm mmmm ddd dddd for names), in either letter case. m and mm are always the month. Never fails:
// anything it cannot read is copied as it stands.
std::string FormatDateTime(std::string_view format, double dateTime, const FormatSettings& settings = {});

// Hours to a span with the minutes rounded half to even; a minute count of 60 carries into
// the hour and spans of 24 hours or more are computed, never refused.
double OffsetToSpan(double offsetHours);

// Why the database gave no answer for a zone, as a clause for a hint ("This PC's time-zone
// database has no zone Nowhere/Atlantis"); "" for Known. year: the year asked about.
std::string ZoneMissingReason(ExactZones::Status status, const std::string& zone, int year);

// Daylight saving counts as in effect when the span has a non-zero hour or minute.
bool SavingInEffect(double saving);

// One airport as the clock computation needs it.
struct ClockAirport {
    double gmtOffsetHours = 0;
    std::string dlsRule = "N";
    std::string zone = ""; // IANA zone for exact mode; "" (a user airport) follows the rule
};

// One row of the main window as the labels show it.
struct ClockRow {
    std::string date;
    std::string time; // already upper-cased
    bool bold = false;
    std::string hint; // what the rule engine gave; the window shows it only while bold
    // Exact mode only: the hint says why the row follows its rule, so it shows even when plain.
    bool hintAlways = false;
    std::string zone = ""; // the zone the row followed; "" when it followed a rule
    double shown = 0;      // the date-time shown
    double saving = 0;     // the daylight saving in effect, as a span
};

// How the clocks are worked out: by the airports' rules from the local airport (the default),
// or in exact mode from the PC's time-zone database (TZ, /etc/localtime) and the airports' zones.
enum class ClockMode { Rules, Exact };

// The local row and the UTC that the city rows follow.
struct ClockBase {
    ClockRow local; // date and time not yet formatted
    double utc = 0;
    double moment = 0; // the PC's local date-time given
    ClockMode mode = ClockMode::Rules;
};

// The local row for a moment (the PC's local date-time, shifted in shift mode). By rules, UTC is
// the moment less the local airport's offset and saving. In exact mode it is the moment read by
// the C library's local time (so it agrees with `date`; nearUtc, the PC's clock, picks between
// the two readings of the hour repeated when clocks go back). The row is bold while the PC's
// offset is above its lowest of the year; it is hinted, and names its zone, only when the C
// library's zone file is the database's file of the zone the PC names (Platform::PcZone). Only
// when the C library cannot read the moment do the local row and UTC follow the local airport's
// rule, and the hint says so.
ClockBase LocalClock(double moment, double localOffsetSpan, const ClockAirport& local, ClockMode mode,
                     std::optional<double> nearUtc = std::nullopt);
// One city row: in exact mode from the airport's zone when it has one and the database knows it
// for that year, else (and always by rules) from its offset and rule.
ClockRow CityClock(const ClockBase& base, const ClockAirport& city);
// The row's date and time texts.
void FormatRow(ClockRow& row, std::string_view dateFormat, std::string_view timeFormat,
               const FormatSettings& settings = {});

// The three rows (local, first city, second city) for a moment: the PC's local date-time,
// shifted in shift mode. localOffsetSpan is the span SetLocalAirport stored.
std::array<ClockRow, 3> ComputeClocks(double moment, double localOffsetSpan, const ClockAirport& local,
                                      const ClockAirport& city1, const ClockAirport& city2, std::string_view dateFormat,
                                      std::string_view timeFormat, const FormatSettings& settings = {},
                                      ClockMode mode = ClockMode::Rules, std::optional<double> nearUtc = std::nullopt);

// The time shifter: the base taken from the PC's time (hour rounded by its minutes, then
// minutes 0, seconds 1, milliseconds 0) and the label of a slider position ("+1D6H", "-7D0H").
double ShiftBaseFrom(double now);
std::string ShiftLabel(int position);
double ShiftedMoment(double base, int position);

} // namespace Clock
