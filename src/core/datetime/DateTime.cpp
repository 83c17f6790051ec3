// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "datetime/DateTime.h"

#include <algorithm>
#include <cmath>

namespace DateTime {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch{year{1899} / December / 30};
constexpr long long kMsPerDayInt = 86400000;
constexpr long long kFirstDay = (sys_days{year{1} / January / 1} - kEpoch).count();
constexpr long long kLastDay = (sys_days{year{9999} / December / 31} - kEpoch).count();

} // namespace

sys_days CalendarDay(int y, int m, int d) {
    const year_month ym = year_month{year{y}, January} + months{m - 1};
    return sys_days{ym / 1} + days{d - 1};
}

double EncodeDate(sys_days date) { return static_cast<double>((date - kEpoch).count()); }

double EncodeDate(int y, int m, int d) { return EncodeDate(CalendarDay(y, m, d)); }

double EncodeTime(int hour, int minute, int second, int millisecond) {
    const long long ms = hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
    return static_cast<double>(ms) / kMsPerDay;
}

double EncodeDateTime(int y, int m, int d, int hour, int minute, int second, int millisecond) {
    // Date and time are added as they stand (no special case before 1899), so spans can be
    // added to and taken from any date-time and EncodeDate + EncodeTime gives the same double.
    return EncodeDate(y, m, d) + EncodeTime(hour, minute, second, millisecond);
}

DateTimeParts DecodeDateTime(double dateTime) {
    constexpr long long kMinMs = kFirstDay * kMsPerDayInt;
    constexpr long long kMaxMs = kLastDay * kMsPerDayInt + kMsPerDayInt - 1;
    if (std::isnan(dateTime))
        dateTime = 0;
    // Clamp before multiplying so the millisecond count always fits; clamp again after rounding.
    dateTime = std::clamp(dateTime, static_cast<double>(kFirstDay - 1), static_cast<double>(kLastDay + 2));
    const long long ms = std::clamp(std::llround(dateTime * kMsPerDay), kMinMs, kMaxMs);

    long long dayCount = ms / kMsPerDayInt;
    long long msOfDay = ms % kMsPerDayInt;
    if (msOfDay < 0) {
        msOfDay += kMsPerDayInt;
        --dayCount;
    }
    const sys_days date = kEpoch + days{dayCount};
    const year_month_day ymd{date};

    DateTimeParts p;
    p.year = static_cast<int>(ymd.year());
    p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.hour = static_cast<int>(msOfDay / 3600000);
    p.minute = static_cast<int>(msOfDay / 60000 % 60);
    p.second = static_cast<int>(msOfDay / 1000 % 60);
    p.millisecond = static_cast<int>(msOfDay % 1000);
    p.weekday = static_cast<int>(weekday{date}.iso_encoding()) - 1;
    return p;
}

} // namespace DateTime
