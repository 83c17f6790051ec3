// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Working weeks: the days written in a team line, and the built-in airports' countries' weeks as
// CLDR gives them (compiled in from data/airport-weekend.tsv).
#include "core_fixture.h"
#include "week/WorkWeek.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;
using WorkWeek::Days;

// Builds the expected sets without going through the parser under test. Each weekday sets the bit
// of its C encoding, Sunday 0 to Saturday 6, so Sunday to Thursday gives 1+2+4+8+16 = 31. OR makes
// order and repeats harmless.
constexpr Days Of(std::initializer_list<weekday> days) {
    Days out = WorkWeek::kNoDays;
    for (const weekday d : days)
        out = static_cast<Days>(out | (1U << d.c_encoding()));
    return out;
}

// All seven bits, 127.
const Days kEveryDay = Of({Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday});

// A text is either one range or a list, never both. A range has no blanks around its hyphen, a
// list is split by spaces alone, and names have exactly three letters in any case. Spaces at the
// ends and doubled spaces are ignored.
TEST(WorkWeekDays, ParseReadsRangesAndLists) {
    struct Case {
        const char* text;
        // nullopt marks text that is not days. It differs from the empty set kNoDays, which no
        // text here yields.
        std::optional<Days> days;
    };
    const Case cases[] = {
        {"Mon-Fri", WorkWeek::kMondayToFriday},
        {"mon-fri", WorkWeek::kMondayToFriday},
        {"  MON-fRI ", WorkWeek::kMondayToFriday},
        {"Sun-Thu", Of({Sunday, Monday, Tuesday, Wednesday, Thursday})},
        {"Sat-Sun", Of({Saturday, Sunday})},                 // wraps past Saturday
        {"Fri-Mon", Of({Friday, Saturday, Sunday, Monday})}, // wraps
        {"Wed-Wed", Of({Wednesday})},
        {"Mon-Sun", kEveryDay},
        {"Sun-Sat", kEveryDay},
        {"Mon Tue Thu", Of({Monday, Tuesday, Thursday})},
        {"thu  mon", Of({Monday, Thursday})},
        {"Sat", Of({Saturday})},
        {"Mon Mon", Of({Monday})}, // a day named twice counts once
        // not days
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Xyz", std::nullopt},
        {"Mon-", std::nullopt},
        {"-Fri", std::nullopt},
        {"Mon-Xyz", std::nullopt},
        {"Mon - Fri", std::nullopt},
        {"Mon-Wed Fri", std::nullopt},
        {"Monday", std::nullopt},
        {"Mo", std::nullopt},
        {"Mon,Tue", std::nullopt},
        {"Mon\tTue", std::nullopt},
        {"Mon-Tue-Wed", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkWeek::ParseDays(c.text), c.days) << '"' << c.text << '"';
    // The length is passed because a plain C string would end at the NUL and read as a sound
    // "Mon"; the table's const char* cannot carry this case.
    EXPECT_EQ(WorkWeek::ParseDays(std::string_view("Mon\0", 4)), std::nullopt) << "a NUL byte";
}

// Days in a row, counted round the week's end, become a range; the rest become a list starting
// from Monday, which is why Sunday and Tuesday give "Tue Sun".
TEST(WorkWeekDays, TextIsTheShortestFormAndReadsBack) {
    const std::pair<Days, const char*> cases[] = {
        {WorkWeek::kMondayToFriday, "Mon-Fri"},
        {Of({Sunday, Monday, Tuesday, Wednesday, Thursday}), "Sun-Thu"},
        {Of({Saturday, Sunday}), "Sat-Sun"},
        {Of({Friday, Saturday, Sunday, Monday}), "Fri-Mon"},
        {Of({Sunday}), "Sun"},
        {Of({Monday, Tuesday, Thursday}), "Mon Tue Thu"},
        {Of({Sunday, Tuesday}), "Tue Sun"},
        {kEveryDay, "Mon-Sun"},
        {WorkWeek::kNoDays, ""},
    };
    for (const auto& [days, text] : cases) {
        EXPECT_EQ(WorkWeek::DaysText(days), text);
        // The empty set is written as "", which ParseDays refuses, so it cannot make the round
        // trip.
        if (days != WorkWeek::kNoDays) {
            EXPECT_EQ(WorkWeek::ParseDays(WorkWeek::DaysText(days)), days) << text;
        }
    }
    // Every set of days reads back as itself.
    for (unsigned d = 1; d < 128; ++d)
        EXPECT_EQ(WorkWeek::ParseDays(WorkWeek::DaysText(static_cast<Days>(d))), static_cast<Days>(d)) << d;
}

// A wall-clock reading with no zone attached: 8:59 is midnight plus 539 minutes, one short of a
// 540 start.
local_time<minutes> Wall(year_month_day d, int h, int m) { return local_days{d} + hours{h} + minutes{m}; }

// With 540 to 1020, minute 1019 (16:59) still works and 1020 (17:00) does not. The day is checked
// apart from the hours: kNoDays never works, even from 0 to 1440.
TEST(WorkWeekHours, StartIncludedEndNotOnWorkingDaysOnly) {
    const Days sunToThu = Of({Sunday, Monday, Tuesday, Wednesday, Thursday});
    struct Case {
        Days days;
        int start, end; // minutes after midnight
        local_time<minutes> at;
        bool work;
    };
    // 11 January 2026 is a Sunday, 16 January a Friday.
    const Case cases[] = {
        {WorkWeek::kMondayToFriday, 540, 1020, Wall(2026y / January / 12, 8, 59), false},
        {WorkWeek::kMondayToFriday, 540, 1020, Wall(2026y / January / 12, 9, 0), true},
        {WorkWeek::kMondayToFriday, 540, 1020, Wall(2026y / January / 16, 16, 59), true},
        {WorkWeek::kMondayToFriday, 540, 1020, Wall(2026y / January / 16, 17, 0), false},
        {WorkWeek::kMondayToFriday, 540, 1020, Wall(2026y / January / 11, 12, 0), false},
        {sunToThu, 540, 1020, Wall(2026y / January / 11, 12, 0), true},
        {sunToThu, 540, 1020, Wall(2026y / January / 16, 12, 0), false},
        {sunToThu, 480, 960, Wall(2026y / January / 15, 15, 59), true},
        {sunToThu, 480, 960, Wall(2026y / January / 15, 16, 0), false},
        {WorkWeek::kNoDays, 0, 1440, Wall(2026y / January / 14, 12, 0), false},
    };
    // The moment is printed as minutes since 1970 on the wall clock; the remainder by 1440 is the
    // time of day.
    for (const Case& c : cases)
        EXPECT_EQ(WorkWeek::InWorkingHours(c.days, minutes{c.start}, minutes{c.end}, c.at), c.work)
            << WorkWeek::DaysText(c.days) << ' ' << c.start << '-' << c.end << " at "
            << c.at.time_since_epoch().count();
}

class WorkWeekTable : public CoreTest {};

// The countries' weeks as CLDR's week data gives them: Israel rests Friday and Saturday, the
// United Arab Emirates Saturday and Sunday since 2022, India Sunday alone, Iran Friday alone,
// Afghanistan Thursday and Friday. A user's own entry works Monday to Friday, even one that takes
// a built-in code.
TEST_F(WorkWeekTable, BuiltInRowsWorkTheirCountrysWeek) {
    // Both settings must be in place before BuildAirportTable, which takes the user's lines from
    // them. TLV hides a built-in airport, while QQQ is a new code whose country, Saudi Arabia,
    // must not bring in that country's week.
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines =
        std::vector<std::string>{"TLV,Tel Aviv,Israel,2,U", "QQQ,Test,Saudi Arabia,3,N"};
    AirportData::BuildAirportTable();
    // Saturday is off here too, not only Friday. Weeks that rest on Friday alone, or on Thursday
    // and Friday, are spelled out in the table.
    const Days fridayOff = Of({Sunday, Monday, Tuesday, Wednesday, Thursday});
    const Days sundayOff = Of({Monday, Tuesday, Wednesday, Thursday, Friday, Saturday});
    struct Case {
        const char* code;
        Days days;
    };
    const Case cases[] = {
        {"DXB", WorkWeek::kMondayToFriday},
        {"AUH", WorkWeek::kMondayToFriday},
        {"LHR", WorkWeek::kMondayToFriday},
        {"JFK", WorkWeek::kMondayToFriday},
        {"KTM", WorkWeek::kMondayToFriday},
        {"RUH", fridayOff},
        {"CAI", fridayOff},
        {"DEL", sundayOff},
        {"BOM", sundayOff},
        {"THR", Of({Saturday, Sunday, Monday, Tuesday, Wednesday, Thursday})},
        {"KBL", Of({Saturday, Sunday, Monday, Tuesday, Wednesday})},
    };
    for (const Case& c : cases) {
        const int row = AirportData::BuiltInRowOfCode(c.code);
        // Row 0 also answers Monday to Friday, so a code that was not found would otherwise pass
        // for DXB or LHR.
        ASSERT_GT(row, 0) << c.code;
        // Compared as text so that a failure shows day names instead of a bit set.
        EXPECT_EQ(WorkWeek::DaysText(WorkWeek::BuiltInWorkDays(row)), WorkWeek::DaysText(c.days)) << c.code;
        // The same airport reached through the built table must give the same week, as the user's
        // lines replace none of these codes.
        EXPECT_EQ(WorkWeek::AirportWorkDays(AirportData::FindAirport(c.code)), c.days) << c.code;
    }
    // The user's TLV leaves the built-in row as it was: asked by row it keeps Sunday to Thursday,
    // asked through the table it works Monday to Friday.
    EXPECT_EQ(WorkWeek::BuiltInWorkDays(AirportData::BuiltInRowOfCode("TLV")), fridayOff);
    EXPECT_TRUE(WorkWeek::Works(WorkWeek::BuiltInWorkDays(AirportData::BuiltInRowOfCode("TLV")), Sunday));
    EXPECT_EQ(WorkWeek::AirportWorkDays(AirportData::FindAirport("TLV")), WorkWeek::kMondayToFriday)
        << "the user's own TLV";
    EXPECT_EQ(WorkWeek::AirportWorkDays(AirportData::FindAirport("QQQ")), WorkWeek::kMondayToFriday);
    // Built-in rows count from 1 to kBuiltInCount. A number on either side of that range gets the
    // default week.
    EXPECT_EQ(WorkWeek::BuiltInWorkDays(0), WorkWeek::kMondayToFriday);
    EXPECT_EQ(WorkWeek::BuiltInWorkDays(AirportData::kBuiltInCount + 1), WorkWeek::kMondayToFriday);
    EXPECT_NE(WorkWeek::BuiltInWorkDays(AirportData::kBuiltInCount), WorkWeek::kNoDays) << "the last row";
}

} // namespace
