// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// A date-time is a double count of days since 30 December 1899 0:00 whose fraction is the time of
// day; spans use the same unit (one hour is 1/24). All conversions between that count and calendar
// values live here, below every module that reads or writes one.
#pragma once

#include <chrono>

namespace DateTime {

constexpr double kMsPerDay = 86400000.0;
constexpr double kHour = 1.0 / 24.0;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 5; // 0 = Monday ... 6 = Sunday
};

// Calendar values to a day count; the time part is exactly ms / 86400000. Months and days out
// of range roll over into the neighbouring months and years.
std::chrono::sys_days CalendarDay(int year, int month, int day);
double EncodeDate(std::chrono::sys_days date);
double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int millisecond);
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
// The day count read to the nearest millisecond. Never fails: values outside years 1..9999
// (or not finite) are clamped into that range.
DateTimeParts DecodeDateTime(double dateTime);

} // namespace DateTime
