// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Working weeks: the days a place works. Each built-in airport has its country's, from CLDR's week
// data (its weekend), compiled in from data/airport-weekend.tsv; the user's own airports work
// Monday to Friday.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace WorkWeek {

// A set of weekdays: bit n is the day whose std::chrono::weekday::c_encoding() is n (0 Sunday).
using Days = std::uint8_t;
constexpr Days kNoDays = 0;
constexpr Days kMondayToFriday = 0b0111110;

constexpr bool Works(Days days, std::chrono::weekday day) { return (days >> day.c_encoding()) & 1; }

// The working days of a built-in row (1-based, as AirportData::BuiltInRow gives it): every day
// but its country's weekend; Monday to Friday for 0 or a row out of range.
Days BuiltInWorkDays(int builtInRow);
// The working days at a position of the working table: its built-in row's, Monday to Friday for
// a user entry.
Days AirportWorkDays(int pos);

// Days written as a range of English three-letter names ("Mon-Fri", "Sun-Thu", "Sat-Sun", a range
// may wrap past Saturday: "Fri-Mon" is Friday to Monday; "Mon-Mon" is Monday alone, "Mon-Sun"
// every day) or as names separated by spaces ("Mon Tue Thu"; a day named twice counts once), in
// any letter case, spaces at either end ignored; nothing for anything else: an empty text, an
// unknown or longer name ("Xyz", "Monday"), a half range ("Mon-"), a range and names mixed
// ("Mon-Wed Fri"), blanks other than the space.
std::optional<Days> ParseDays(std::string_view text);
// The days as the shortest of those forms, a range where as short: "Mon-Fri", "Sun-Thu",
// "Sat-Sun", "Sun", "Mon-Sun" for every day, "Mon Tue Thu" (a list from Monday on); "" for none.
std::string DaysText(Days days);

// Whether a wall-clock minute is in working hours: on a working day, from start up to, not
// including, end (minutes after midnight; 09:00-17:00 is 540 to 1020).
bool InWorkingHours(Days days, std::chrono::minutes start, std::chrono::minutes end,
                    std::chrono::local_time<std::chrono::minutes> local);

} // namespace WorkWeek
