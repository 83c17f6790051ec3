// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Temporary: every built-in row works Monday to Friday until the week data is compiled in.
#include "week/WorkWeek.h"

#include "airports/AirportData.h"
#include "text/AsciiText.h"

#include <array>
#include <bit>

namespace WorkWeek {
namespace {

constexpr std::array<std::string_view, 7> kNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::optional<int> DayOf(std::string_view name) {
    for (std::size_t d = 0; d < kNames.size(); ++d)
        if (AsciiText::SameNoCase(name, kNames[d]))
            return static_cast<int>(d);
    return std::nullopt;
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

Days BuiltInWorkDays(int) { return kMondayToFriday; }

Days AirportWorkDays(int pos) { return BuiltInWorkDays(AirportData::BuiltInRow(pos)); }

std::optional<Days> ParseDays(std::string_view text) {
    text = AsciiText::Trim(text, AsciiText::Blank::Space);
    if (text.empty())
        return std::nullopt;
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        const auto from = DayOf(AsciiText::Trim(text.substr(0, dash), AsciiText::Blank::Space));
        const auto to = DayOf(AsciiText::Trim(text.substr(dash + 1), AsciiText::Blank::Space));
        if (!from || !to)
            return std::nullopt;
        Days days = kNoDays;
        for (int d = *from;; d = (d + 1) % 7) {
            days = static_cast<Days>(days | (1U << d));
            if (d == *to)
                break;
        }
        return days;
    }
    Days days = kNoDays;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !IsBlank(text[j]))
            ++j;
        if (j > i) {
            const auto d = DayOf(text.substr(i, j - i));
            if (!d)
                return std::nullopt;
            days = static_cast<Days>(days | (1U << *d));
        }
        i = j;
    }
    return days;
}

std::string DaysText(Days days) {
    days &= 0x7F;
    if (days == kNoDays)
        return {};
    if (days == 0x7F)
        return "Mon-Sun";
    // A run of three or more days in a row, past Saturday too, reads as a range.
    for (int first = 0; first < 7; ++first) {
        if (!((days >> first) & 1U) || ((days >> ((first + 6) % 7)) & 1U))
            continue;
        int count = 0;
        while (count < 7 && ((days >> ((first + count) % 7)) & 1U))
            ++count;
        if (count >= 3 && count == std::popcount(static_cast<unsigned>(days)))
            return std::string(kNames[static_cast<std::size_t>(first)]) + "-" +
                   std::string(kNames[static_cast<std::size_t>((first + count - 1) % 7)]);
    }
    std::string text;
    for (std::size_t d = 1; d <= 7; ++d) // Monday first
        if ((days >> (d % 7)) & 1U)
            text += (text.empty() ? "" : " ") + std::string(kNames[d % 7]);
    return text;
}

} // namespace WorkWeek
