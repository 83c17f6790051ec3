// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The day planner on days worked out by hand. The clocks are the airports' rules, which change at
// 2:00 on the wall clock (spring: 2:00 to 3:00; autumn: 2:00 back to 1:00), so no case depends on
// the PC's time-zone database. The sun cases take the sun's altitude from the hour angle H after local solar noon:
// sin h = sin(lat) sin(dec) + cos(lat) cos(dec) cos H, the declination from an almanac.
#include "core_fixture.h"
#include "flight/FlightTimes.h"
#include "planner/DayPlanner.h"
#include "sun/AirportPositions.h"
#include "week/WorkWeek.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using DayPlanner::Place;
using FlightTimes::LocalTime;
using FlightTimes::RuleClock;
using SunTimes::Light;

class PlannerTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        DLSRules::BuildDLSRuleTable();
    }
};

Place At(double offset, const char* rule, const char* code = nullptr) {
    Place p{RuleClock(offset, rule), std::nullopt, true};
    if (code)
        p.where = AirportPositions::PositionForCode(code);
    return p;
}

LocalTime Wall(year_month_day d, int h, int m) { return local_days{d} + hours{h} + minutes{m}; }

int HourOf(LocalTime t) { return static_cast<int>(duration_cast<hours>(t - floor<days>(t)).count()); }

// The spring and autumn change days at LHR: 23 and 25 hours, each hour once, the change marked
// in the hour it happens, and Seattle (already on summer time in March) on the date before.
TEST_F(PlannerTest, ChangeDaysAtHeathrowHaveTwentyThreeAndTwentyFiveHours) {
    const std::vector<Place> places{At(0, "EU"), At(-8, "US"), {DayPlanner::UtcClock(), std::nullopt, false}};
    const auto spring = DayPlanner::PlanDay(2026y / March / 29, places);
    ASSERT_EQ(spring.columns.size(), 23u);
    std::vector<int> hoursShown;
    for (const auto& c : spring.columns)
        hoursShown.push_back(HourOf(c.cells[0].local));
    std::vector<int> expected{0};
    expected.push_back(1);
    for (int h = 3; h < 24; ++h)
        expected.push_back(h);
    EXPECT_EQ(hoursShown, expected);
    for (std::size_t k = 0; k < spring.columns.size(); ++k) {
        const auto& london = spring.columns[k].cells[0];
        // 02:00 GMT (02:00 UTC): the clocks go to 03:00, the first instant of the column "03:00".
        EXPECT_EQ(london.clockChange, k == 2) << k;
        EXPECT_EQ(london.dst, k >= 2) << k;
        EXPECT_FALSE(london.work) << "a Sunday";
        EXPECT_FALSE(spring.columns[k].allWork);
    }
    // 00:00 GMT is 17:00 PDT on Saturday the 28th; UTC keeps the London date until 01:00.
    EXPECT_EQ(spring.columns[0].cells[1].local, Wall(2026y / March / 28, 17, 0));
    EXPECT_EQ(spring.columns[0].cells[1].dateShift, -1);
    EXPECT_TRUE(spring.columns[0].cells[1].dst);
    EXPECT_EQ(spring.columns[22].cells[2].local, Wall(2026y / March / 29, 22, 0));
    EXPECT_EQ(spring.columns[2].cells[2].local, Wall(2026y / March / 29, 2, 0));
    EXPECT_EQ(spring.columns[22].utc, sys_days{2026y / March / 29} + hours{22});

    // 02:00 BST (01:00 UTC) goes back to 01:00 GMT: 01:00 twice, the second one the change.
    const auto autumn = DayPlanner::PlanDay(2026y / October / 25, places);
    ASSERT_EQ(autumn.columns.size(), 25u);
    EXPECT_EQ(autumn.columns[1].cells[0].local, Wall(2026y / October / 25, 1, 0));
    EXPECT_EQ(autumn.columns[2].cells[0].local, Wall(2026y / October / 25, 1, 0));
    EXPECT_TRUE(autumn.columns[1].cells[0].dst);
    EXPECT_FALSE(autumn.columns[2].cells[0].dst);
    int changes = 0;
    for (const auto& c : autumn.columns)
        changes += c.cells[0].clockChange;
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(autumn.columns[2].cells[0].clockChange);
    EXPECT_EQ(autumn.columns[24].cells[0].local, Wall(2026y / October / 25, 23, 0));
}

// Kathmandu (+5:45) beside Bangalore (+5:30). From Seattle on Wednesday 14 January 2026, 14:00
// PST is 22:00 UTC: 03:45 and 03:30 on Thursday. From Bangalore, with London, the three are in
// working hours together only at 15:00 (09:30 UTC; 15:15 in Kathmandu) and 16:00 (10:30; 16:15).
TEST_F(PlannerTest, QuarterAndHalfHourOffsetsShowTheirMinutes) {
    const auto fromSeattle = DayPlanner::PlanDay(2026y / January / 14, {At(-8, "US"), At(5.75, "N"), At(5.5, "N")});
    ASSERT_EQ(fromSeattle.columns.size(), 24u);
    const auto& two = fromSeattle.columns[14];
    EXPECT_EQ(two.cells[0].local, Wall(2026y / January / 14, 14, 0));
    EXPECT_EQ(two.cells[1].local, Wall(2026y / January / 15, 3, 45));
    EXPECT_EQ(two.cells[2].local, Wall(2026y / January / 15, 3, 30));
    EXPECT_EQ(two.cells[1].dateShift, 1);
    EXPECT_TRUE(two.cells[0].work);
    EXPECT_FALSE(two.cells[1].work);
    // Midnight PST is 13:45 and 13:30 the same day.
    EXPECT_EQ(fromSeattle.columns[0].cells[1].local, Wall(2026y / January / 14, 13, 45));
    EXPECT_EQ(fromSeattle.columns[0].cells[1].dateShift, 0);
    for (const auto& c : fromSeattle.columns)
        EXPECT_FALSE(c.allWork) << "Seattle's and Kathmandu's working days do not meet";

    const auto fromBangalore = DayPlanner::PlanDay(2026y / January / 14, {At(5.5, "N"), At(5.75, "N"), At(0, "EU")});
    ASSERT_EQ(fromBangalore.columns.size(), 24u);
    std::vector<int> together;
    for (std::size_t k = 0; k < fromBangalore.columns.size(); ++k)
        if (fromBangalore.columns[k].allWork)
            together.push_back(static_cast<int>(k));
    EXPECT_EQ(together, (std::vector<int>{15, 16}));
    EXPECT_EQ(fromBangalore.columns[15].cells[1].local, Wall(2026y / January / 14, 15, 15));
    EXPECT_EQ(fromBangalore.columns[15].cells[2].local, Wall(2026y / January / 14, 9, 30));
    // Bangalore 00:00 is 18:30 the day before in London.
    EXPECT_EQ(fromBangalore.columns[0].cells[2].dateShift, -1);
}

// The sun at each hour's start. Helsinki at midsummer (lat 60.32, dec +23.44, solar midnight
// 01:22 EEST, 15 degrees of hour angle an hour): -4.6 at 00:00, -6.1 at 01:00 (just night; the
// lowest is -6.25), -5.9 at 02:00, -3.9 at 03:00, then -0.3 at 04:00 (day); -1.4 at 23:00 and
// +3.2 at 22:00. Tromso at the December solstice (lat 69.68, dec -23.44, solar noon 11:42 CET) never
// reaches -0.833: -4.9 at 10:00, -4.2 at 13:00, -7.5 at 09:00, -6.3 at 14:00.
TEST_F(PlannerTest, SunShadingAtHelsinkiMidsummerAndTromsoInDecember) {
    const auto helsinki = DayPlanner::PlanDay(2026y / June / 21, {At(2, "EU", "HEL")});
    ASSERT_EQ(helsinki.columns.size(), 24u);
    const std::set<int> twilight{0, 2, 3, 23};
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(helsinki.columns[static_cast<std::size_t>(h)].cells[0].sun, h == 1              ? Light::Night
                                                                              : twilight.count(h) ? Light::Twilight
                                                                                                  : Light::Day)
            << h << ":00";

    const auto tromso = DayPlanner::PlanDay(2026y / December / 21, {At(1, "EU", "TOS"), At(-8, "US")});
    ASSERT_EQ(tromso.columns.size(), 24u);
    const std::set<int> light{10, 11, 12, 13};
    for (int h = 0; h < 24; ++h) {
        const auto& cells = tromso.columns[static_cast<std::size_t>(h)].cells;
        EXPECT_EQ(cells[0].sun, light.count(h) ? Light::Twilight : Light::Night) << h << ":00";
        EXPECT_FALSE(cells[1].sun.has_value()) << "no position, no sun";
    }
}

TEST_F(PlannerTest, WorkingHoursAreWeekdaysNineToFiveOnTheWallClock) {
    struct Case {
        LocalTime at;
        bool work;
    };
    const Case cases[] = {
        {Wall(2026y / January / 12, 8, 59), false},                                             // Monday
        {Wall(2026y / January / 12, 9, 0), true},   {Wall(2026y / January / 16, 16, 59), true}, // Friday
        {Wall(2026y / January / 16, 17, 0), false}, {Wall(2026y / January / 17, 10, 0), false}, // Saturday
        {Wall(2026y / January / 18, 12, 0), false},                                             // Sunday
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkWeek::InWorkingHours(DayPlanner::Place{}.workDays, DayPlanner::Place{}.workStart,
                                           DayPlanner::Place{}.workEnd, c.at),
                  c.work)
            << FlightTimes::LocalText(c.at);
}

// Each place works its own week: a built-in airport its country's (Israel and Saudi Arabia Sunday
// to Thursday, the United Arab Emirates Monday to Friday since 2022, India Monday to Saturday), a
// user's own airport Monday to Friday, a place given its own hours those. The clocks are fixed
// offsets (January: London on GMT). 11 January 2026 is a Sunday, 16 January a Friday.
TEST_F(PlannerTest, EachPlaceWorksItsOwnWeek) {
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines = std::vector<std::string>{"ZZW,Testville,Israel,2,N"};
    AirportData::BuildAirportTable();
    const auto airport = [](const char* code, double offset) {
        return Place{RuleClock(offset, "N"), std::nullopt, true,
                     WorkWeek::AirportWorkDays(AirportData::FindAirport(code))};
    };
    Place tlvMorning = airport("TLV", 2);
    tlvMorning.workStart = hours{10};
    tlvMorning.workEnd = hours{12};
    const Place utc{DayPlanner::UtcClock(), std::nullopt, false};
    struct Case {
        const char* what;
        year_month_day date;
        std::vector<Place> places;
        bool firstWorksAtNoon;
        std::vector<int> allWork; // the local hours at which every counted place works
    };
    const Case cases[] = {
        {"TLV with LHR on a Sunday", 2026y / January / 11, {airport("TLV", 2), airport("LHR", 0)}, true, {}},
        {"TLV with LHR on a Monday",
         2026y / January / 12,
         {airport("TLV", 2), airport("LHR", 0)},
         true,
         {11, 12, 13, 14, 15, 16}},
        {"TLV with LHR on a Friday", 2026y / January / 16, {airport("TLV", 2), airport("LHR", 0)}, false, {}},
        {"TLV with RUH on a Sunday",
         2026y / January / 11,
         {airport("TLV", 2), airport("RUH", 3)},
         true,
         {9, 10, 11, 12, 13, 14, 15}},
        {"TLV alone with UTC on a Sunday",
         2026y / January / 11,
         {airport("TLV", 2), utc},
         true,
         {9, 10, 11, 12, 13, 14, 15, 16}},
        {"DXB with LHR on a Friday",
         2026y / January / 16,
         {airport("DXB", 4), airport("LHR", 0)},
         true,
         {13, 14, 15, 16}},
        {"DXB on a Saturday", 2026y / January / 17, {airport("DXB", 4)}, false, {}},
        {"DEL on a Saturday", 2026y / January / 17, {airport("DEL", 5.5)}, true, {9, 10, 11, 12, 13, 14, 15, 16}},
        {"DEL on a Sunday", 2026y / January / 18, {airport("DEL", 5.5)}, false, {}},
        {"ZZW (a user's, Israel) on a Sunday", 2026y / January / 11, {airport("ZZW", 2), airport("TLV", 2)}, false, {}},
        {"ZZW (a user's, Israel) on a Monday",
         2026y / January / 12,
         {airport("ZZW", 2), airport("TLV", 2)},
         true,
         {9, 10, 11, 12, 13, 14, 15, 16}},
        {"TLV's own hours", 2026y / January / 11, {tlvMorning, airport("RUH", 3)}, false, {10, 11}},
    };
    for (const Case& c : cases) {
        const auto plan = DayPlanner::PlanDay(c.date, c.places);
        ASSERT_EQ(plan.columns.size(), 24u) << c.what;
        EXPECT_EQ(plan.columns[12].cells[0].work, c.firstWorksAtNoon) << c.what;
        std::vector<int> together;
        for (std::size_t k = 0; k < plan.columns.size(); ++k)
            if (plan.columns[k].allWork)
                together.push_back(static_cast<int>(k));
        EXPECT_EQ(together, c.allWork) << c.what;
    }
}

TEST(PlannerText, ShortTimeFormatDropsSecondsAndMilliseconds) {
    const std::pair<const char*, const char*> cases[] = {
        {"hh:nn:ss", "hh:nn"},
        {"h:nn:ss am/pm", "h:nn am/pm"},
        {"hh:nn:ss.zzz", "hh:nn"},
        {"h:nn am/pm", "h:nn am/pm"},
        {"HH:NN:SS", "HH:NN"},
        {"hh'h'nn 'ss'", "hh'h'nn 'ss'"},
        {"", ""},
    };
    for (const auto& [format, shortForm] : cases)
        EXPECT_EQ(DayPlanner::ShortTimeFormat(format), shortForm) << format;
    EXPECT_EQ(DayPlanner::OffsetText(minutes{345}), "+5:45");
    EXPECT_EQ(DayPlanner::OffsetText(minutes{-210}), "-3:30");
    EXPECT_EQ(DayPlanner::OffsetText(minutes{-480}), "-8");
    EXPECT_EQ(DayPlanner::OffsetText(minutes{0}), "0");
}

} // namespace
