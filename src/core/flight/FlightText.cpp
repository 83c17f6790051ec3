// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The texts of flight times: local dates and times in the fixed ISO forms, read and written with
// Howard Hinnant's date library; flight times and day changes.

// Before any include, so that it holds where <chrono> is read: GCC warns that the seconds
// date::parse reads may be used uninitialised. On a failed read they are converted, then
// dropped with the failed stream.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "flight/FlightTimes.h"
#include "text/AsciiText.h"

#include <date/date.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace FlightTimes {

using std::chrono::days;

namespace {

// Digits only, exactly `width` of them.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t width, int& value) {
    if (pos + width > text.size())
        return false;
    const auto number = AsciiText::DigitsValue(text.substr(pos, width));
    if (!number)
        return false;
    value = static_cast<int>(*number);
    return true;
}

constexpr const char* kDateForm = "%Y-%m-%d";
constexpr const char* kDateTimeForm = "%Y-%m-%d %H:%M";
constexpr const char* kDateTimeSecondsForm = "%Y-%m-%d %H:%M:%S"; // seconds, and milliseconds by precision

// date::parse reads more than the fixed form: one-digit fields, a signed year, text after the
// value. A text is taken only when the value it gives is written back as exactly that text.
template <class Parsed> std::optional<Parsed> ParseExactly(std::string_view text, const char* form) {
    std::istringstream in{std::string(text)};
    Parsed parsed{};
    in >> date::parse(form, parsed);
    if (in.fail() || date::format(form, parsed) != text)
        return std::nullopt;
    // Year 0 is written back too, and refused: the years run from 1.
    if (date::year_month_day{std::chrono::floor<date::days>(parsed)}.year() < date::year{1})
        return std::nullopt;
    return parsed;
}

template <class Duration>
std::optional<std::chrono::local_time<Duration>> ParseLocalAs(std::string_view text, const char* form) {
    const auto parsed = ParseExactly<date::local_time<Duration>>(text, form);
    if (!parsed)
        return std::nullopt;
    return std::chrono::local_time<Duration>{parsed->time_since_epoch()};
}

} // namespace

std::optional<LocalTime> ParseLocal(std::string_view text) { return ParseLocalAs<minutes>(text, kDateTimeForm); }

std::optional<LocalMilliseconds> ParseLocalPrecise(std::string_view text) {
    if (const auto t = ParseLocal(text))
        return *t;
    if (const auto t = ParseLocalAs<std::chrono::seconds>(text, kDateTimeSecondsForm))
        return *t;
    return ParseLocalAs<std::chrono::milliseconds>(text, kDateTimeSecondsForm);
}

std::optional<std::chrono::year_month_day> ParseDate(std::string_view text) {
    const auto day = ParseLocalAs<days>(text, kDateForm);
    if (!day)
        return std::nullopt;
    return std::chrono::year_month_day{*day};
}

std::optional<minutes> ParseDuration(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int h, m;
    if (!ReadNumber(text, 0, colon, h) || !ReadNumber(text, colon + 1, 2, m) || m > 59)
        return std::nullopt;
    return minutes{h * 60 + m};
}

std::string ZuluText(UtcTime utc) { return date::format("%H%MZ", date::sys_time<minutes>{utc.time_since_epoch()}); }

std::string DurationText(minutes duration) {
    const long long total = duration.count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld", total < 0 ? "-" : "", std::llabs(total) / 60,
                  std::llabs(total) % 60);
    return buf;
}

std::string DayChangeText(int dayChange) {
    if (dayChange == 0)
        return {};
    const int count = std::abs(dayChange);
    return (dayChange > 0 ? "+" : "-") + std::to_string(count) + (count == 1 ? " day" : " days");
}

std::string LocalText(LocalTime local) {
    return date::format(kDateTimeForm, date::local_time<minutes>{local.time_since_epoch()});
}

std::string DateText(std::chrono::year_month_day date) {
    return date::format(kDateForm, date::local_time<days>{std::chrono::local_days{date}.time_since_epoch()});
}

} // namespace FlightTimes
