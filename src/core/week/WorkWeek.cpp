// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "week/WorkWeek.h"

#include "airports/AirportData.h"
#include "text/AsciiText.h"

#include <array>
#include <cstddef>

namespace WorkWeek::detail {
// Generated at build time from data/airport-weekend.tsv (tools/airport-weekend-block): the
// working days of each built-in row, as Days.
extern const std::uint8_t kRowWorkDays[];
extern const std::size_t kRowCount;
} // namespace WorkWeek::detail

namespace WorkWeek {

namespace {

constexpr std::array<std::string_view, 7> kNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr Days kEveryDay = 0b1111111;

constexpr Days Bit(unsigned day) { return static_cast<Days>(1U << day); }

std::optional<unsigned> DayOf(std::string_view name) {
    for (unsigned d = 0; d < kNames.size(); ++d)
        if (AsciiText::SameNoCase(name, kNames[d]))
            return d;
    return std::nullopt;
}

// first, first + 1, ... last, past Saturday to Sunday where last comes before first.
Days Range(unsigned first, unsigned last) {
    Days days = kNoDays;
    for (unsigned d = first;; d = (d + 1) % 7) {
        days = static_cast<Days>(days | Bit(d));
        if (d == last)
            return days;
    }
}

} // namespace

Days BuiltInWorkDays(int builtInRow) {
    if (builtInRow < 1 || static_cast<std::size_t>(builtInRow) > detail::kRowCount)
        return kMondayToFriday;
    return detail::kRowWorkDays[builtInRow - 1];
}

Days AirportWorkDays(int pos) { return BuiltInWorkDays(AirportData::BuiltInRow(pos)); }

std::optional<Days> ParseDays(std::string_view text) {
    text = AsciiText::Trim(text, AsciiText::Blank::Space);
    if (text.size() == 7 && text[3] == '-') {
        const auto first = DayOf(text.substr(0, 3)), last = DayOf(text.substr(4));
        if (!first || !last)
            return std::nullopt;
        return Range(*first, *last);
    }
    Days days = kNoDays;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const auto day = DayOf(text.substr(0, space));
        if (!day)
            return std::nullopt;
        days = static_cast<Days>(days | Bit(*day));
        if (space == std::string_view::npos)
            break;
        text = AsciiText::Trim(text.substr(space), AsciiText::Blank::Space);
    }
    if (days == kNoDays)
        return std::nullopt;
    return days;
}

std::string DaysText(Days days) {
    days = static_cast<Days>(days & kEveryDay);
    if (days == kEveryDay)
        return "Mon-Sun";
    // One run of two or more days, wrapping or not, reads as a range: its first day is the one
    // whose day before is not in it.
    unsigned runs = 0, first = 0, count = 0;
    for (unsigned d = 0; d < 7; ++d) {
        if (!(days & Bit(d)))
            continue;
        ++count;
        if (!(days & Bit((d + 6) % 7))) {
            ++runs;
            first = d;
        }
    }
    if (runs == 1 && count > 1)
        return std::string(kNames[first]) + '-' + std::string(kNames[(first + count - 1) % 7]);
    std::string out;
    for (unsigned k = 1; k <= 7; ++k) {
        const unsigned d = k % 7; // Monday first, Sunday last
        if (days & Bit(d)) {
            if (!out.empty())
                out += ' ';
            out += kNames[d];
        }
    }
    return out;
}

bool InWorkingHours(Days days, std::chrono::minutes start, std::chrono::minutes end,
                    std::chrono::local_time<std::chrono::minutes> local) {
    const auto day = std::chrono::floor<std::chrono::days>(local);
    if (!Works(days, std::chrono::weekday{day}))
        return false;
    const auto minute = local - day;
    return minute >= start && minute < end;
}

} // namespace WorkWeek
