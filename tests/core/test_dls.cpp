// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The daylight-saving rule engine: the built-in rules, the change instants, the hint text and
// the failures reported through CheckOrAbort.
#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "core_fixture.h"
#include "dls/DLSRules.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tests the daylight-saving engine: for a rule name and a moment it must give the right saving,
// hint text and messages. Expected dates come from two sources, a literal table for 2012 and rules
// in words that a small calendar here turns into dates for 2012 to 2040. Both feed the same
// probes, one millisecond before a change and exactly on it. The rest covers edge cases, an
// unbuilt table, rules appended by a test, lookups through airports and the bare date helpers. The
// rule table is shared state outside the fixtures, so it has to be built before a test looks up,
// appends or resets anything.
struct Moment {
    int year, month, day, hour = 0, minute = 0, second = 0, ms = 0;
    // The result counts in days, which is why a millisecond or a saving can be added or subtracted
    // as a fraction. Fields left out are zero, so {2012, 4, 15} means midnight.
    double value() const { return DateTime::EncodeDateTime(year, month, day, hour, minute, second, ms); }
};

// Savings are fractions of a day: 60 minutes is 60/1440, one twenty-fourth, and 30 minutes is half
// of that. The tests compare with EXPECT_EQ, so the engine's value must be the identical double
// and not just a close one.
double Minutes(int minutes) { return minutes / 1440.0; }

// Dates go in as month-day-year without leading zeros, such as 3-11-2012. The trailing space
// belongs to the expected text.
std::string Hint(const char* begins, const char* ends) {
    return std::string("Daylight Savings begins on ") + begins + ". Ends on " + ends + ". ";
}

// Records what CheckOrAbort shows; the table is built fresh for every test.
class DLSTest : public CoreTest {
  protected:
    // The base fixture is set up first. Derived fixtures call this before their own steps, so the
    // rules exist by the time they add airports.
    void SetUp() override {
        CoreTest::SetUp();
        DLSRules::BuildDLSRuleTable();
    }
    // Appends a rule of the test's own after the built-in ones.
    void AddRule(const DLSRules::DLSRuleRec& rec) {
        // The first free index equals the count: after the 27 built-in rules the new one lands at
        // index 27 and the count becomes 28. The rules storage must already have an element at
        // that index, as this assigns to it and does not grow anything.
        auto& t = DLSRules::DLSRuleTable;
        t.rules[static_cast<std::size_t>(t.count)] = rec;
        ++t.count;
    }
};

// ---- every built-in rule in 2012, from an independent reading of the rule table ----

struct Instant {
    // Holds no year; In2012 supplies it.
    int month, day, hour, minute, second, ms;
};
Moment In2012(const Instant& i) { return {2012, i.month, i.day, i.hour, i.minute, i.second, i.ms}; }
// A begin later in the year than the end means the saving runs across the new year. Brazil in 2012
// saves until 19 February and again from 21 October, so January gives 60 minutes and July gives 0.
struct RuleYear {
    const char* rule;
    Instant begins, ends;
    int savingMinutes;                   // the start change's saving
    int inJanuaryMinutes, inJulyMinutes; // result at noon on 15 January / 15 July
};

// The order matters: the table-order test compares position by position, so a new rule must go at
// the same place here as in the engine's table. Russia and Tunisia keep their change dates
// although they save nothing, because the hint still names those dates.
const RuleYear kRules2012[] = {
    {"Azer", {3, 25, 4, 59, 59, 999}, {10, 28, 5, 59, 59, 999}, 60, 0, 60},
    {"Brazil", {10, 21, 0, 0, 0, 0}, {2, 19, 0, 0, 0, 0}, 60, 60, 0},
    {"Canada", {3, 11, 2, 0, 0, 0}, {11, 4, 2, 0, 0, 0}, 60, 0, 60},
    {"Chile", {10, 14, 0, 0, 0, 0}, {3, 11, 0, 0, 0, 0}, 60, 60, 0},
    {"Cuba", {3, 11, 0, 0, 0, 0}, {10, 28, 0, 59, 59, 999}, 60, 0, 60},
    {"Egypt", {4, 27, 0, 59, 59, 999}, {9, 27, 0, 59, 59, 999}, 60, 0, 60},
    {"EU", {3, 25, 1, 59, 59, 999}, {10, 28, 1, 59, 59, 999}, 60, 0, 60},
    {"EUAsia", {3, 25, 1, 59, 59, 999}, {10, 28, 1, 59, 59, 999}, 60, 0, 60},
    {"Falk", {9, 2, 2, 0, 0, 0}, {4, 15, 2, 0, 0, 0}, 60, 60, 0},
    {"Fiji", {11, 25, 2, 59, 59, 999}, {4, 29, 3, 59, 59, 999}, 60, 60, 0},
    {"Jordan", {3, 29, 23, 59, 59, 999}, {10, 26, 0, 59, 59, 999}, 60, 0, 60},
    {"Lebanon", {3, 25, 0, 59, 59, 999}, {10, 28, 0, 59, 59, 999}, 60, 0, 60},
    {"Mexico", {4, 1, 2, 0, 0, 0}, {11, 25, 2, 59, 59, 999}, 60, 0, 60},
    {"Namibia", {9, 2, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"NewZealand", {9, 30, 2, 59, 59, 999}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"OZ-AN", {10, 7, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"OZ-AS", {10, 7, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"OZ-AT", {10, 7, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"OZ-AV", {10, 7, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 60, 60, 0},
    {"OZ-LH", {10, 7, 2, 0, 0, 0}, {4, 1, 2, 0, 0, 0}, 30, 30, 0},
    {"Pakistan", {4, 15, 0, 0, 0, 0}, {11, 1, 0, 0, 0, 0}, 60, 0, 60},
    {"Paraguay", {10, 14, 0, 0, 0, 0}, {4, 8, 0, 0, 0, 0}, 60, 60, 0},
    {"Russia", {3, 25, 2, 59, 59, 999}, {10, 28, 2, 59, 59, 999}, 0, 0, 0},
    {"RussiaAsia", {3, 25, 2, 59, 59, 999}, {10, 28, 2, 59, 59, 999}, 60, 0, 60},
    {"Tunisia", {3, 25, 2, 59, 59, 999}, {10, 28, 2, 59, 59, 999}, 0, 0, 0},
    {"Uruguay", {10, 7, 2, 0, 0, 0}, {3, 11, 2, 0, 0, 0}, 60, 60, 0},
    {"US", {3, 11, 2, 0, 0, 0}, {11, 4, 2, 0, 0, 0}, 60, 0, 60},
};

TEST_F(DLSTest, BuildFillsTheTwentySevenRulesInTableOrder) {
    const auto& t = DLSRules::DLSRuleTable;
    EXPECT_TRUE(t.built);
    // An assertion and not an expectation, because the loop below indexes both arrays up to this
    // count.
    ASSERT_EQ(t.count, 27);
    for (int k = 0; k < 27; ++k)
        EXPECT_EQ(t.rules[static_cast<std::size_t>(k)].ruleName, kRules2012[k].rule) << "position " << k + 1;
    // Stored as time-of-day values made from hours, minutes, seconds and milliseconds.
    EXPECT_EQ(t.rules[10].startChange.changeTime, DateTime::EncodeTime(23, 59, 59, 0)); // Jordan
    // Indexes count from zero, so 19 is the twentieth rule. Jordan's stored time above has no
    // milliseconds, yet its change in 2012 is expected at 23:59:59.999.
    EXPECT_EQ(t.rules[19].startChange.saving, DateTime::EncodeTime(0, 30, 0, 0));       // OZ-LH
}

// Noon in January and July shows which half of the year saves; the four probes around the changes
// then pin both instants to the millisecond.
TEST_F(DLSTest, EveryRuleIn2012HasItsDatesInstantsAndSaving) {
    for (const RuleYear& r : kRules2012) {
        SCOPED_TRACE(r.rule);
        const Moment b = In2012(r.begins), e = In2012(r.ends);
        // std::to_string adds no padding, which matches the hint's format.
        const std::string begins = std::to_string(b.month) + "-" + std::to_string(b.day) + "-2012";
        const std::string ends = std::to_string(e.month) + "-" + std::to_string(e.day) + "-2012";
        const double saving = Minutes(r.savingMinutes);
        // One millisecond as a fraction of a day, the unit of the encoded moments.
        const double ms = 1.0 / DateTime::kMsPerDay;
        // Starts with junk so that a call which leaves the hint untouched fails the comparison.
        std::string hint = "stale";

        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, Moment{2012, 1, 15, 12}.value()),
                  Minutes(r.inJanuaryMinutes));
        // The hint names both changes of the year even when the moment itself saves nothing, as in
        // January for the US rule.
        EXPECT_EQ(hint, Hint(begins.c_str(), ends.c_str()));
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, Moment{2012, 7, 15, 12}.value()),
                  Minutes(r.inJulyMinutes));
        // The begin instant is inside the period, the end instant outside.
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, b.value() - ms), 0.0);
        // With a saving of 0, as for Russia and Tunisia, these probes expect 0 on both sides of a
        // change and cannot detect a wrong date. For those two rules the hint is what checks the
        // dates.
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, b.value()), saving);
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, e.value() - ms), saving);
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, e.value()), 0.0);
    }
    EXPECT_TRUE(shown.empty());
}

// ---- every built-in rule over 2012-2040, against dates worked out here ----
// The calendar below is the test's own (Sakamoto's weekday formula, the Gregorian leap rule)
// and each rule is written the way people say it ("second Sunday of March"), so neither the
// engine's date helpers nor its rule table vouch for themselves. Over these 29 years every
// month begins on every weekday, leap years included, so a rule that counts its Sunday from
// the wrong day is off in some year.

enum Day { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Takes months 1 to 12 and yields 0 for Sunday to 6 for Saturday. For 11 March 2012 the sum is
// 2012 + 503 - 20 + 5 + 2 + 11 = 2513, a multiple of 7, hence Sunday.
Day WeekdayOf(int y, int m, int d) {
    static const int offset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the previous year, so a leap day affects only the dates
    // after it. For 1 January 2000 the year becomes 1999 and the sum 1999 + 499 - 19 + 4 + 0 + 1 =
    // 2484 leaves 6, Saturday.
    if (m < 3)
        --y;
    return static_cast<Day>((y + y / 4 - y / 100 + y / 400 + offset[m - 1] + d) % 7);
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 is one, 2100 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// A change as said in words: the nth (1..3) or the last weekday of a month, or a fixed date,
// at a whole hour. A "last" change falls in the hour's last millisecond.
struct Spoken {
    int nth; // 0: last; -1: the fixed date `day`
    // Not read for a fixed date.
    Day weekday;
    // Read only when nth is -1; the other two makers set it to 0.
    int day;
    int month, hour;
    // Turns the spoken change into a calendar moment of the given year. The fixed and last forms
    // return early, so the final lines handle only nth from 1 to 3.
    Moment In(int year) const {
        if (nth < 0)
            return {year, month, day, hour};
        if (nth == 0) {
            const int last = DaysInMonth(year, month);
            // Steps back from the month's last day to the wanted weekday, 0 to 6 days. Adding 7
            // keeps the remainder from going negative: October 2012 ends on a Wednesday (3), so
            // for Friday (5) it is (3 - 5 + 7) % 7 = 5, and 31 - 5 gives the 26th.
            const int back = (WeekdayOf(year, month, last) - weekday + 7) % 7;
            return {year, month, last - back, hour, 59, 59, 999};
        }
        // The first such weekday falls on day 1 to 7, so the third is at most day 21 and stays in
        // the month. March 2012 starts on a Thursday (4): for Sunday that is 1 + (0 - 4 + 7) % 7 =
        // 4, and the second Sunday is the 11th.
        const int first = 1 + (weekday - WeekdayOf(year, month, 1) + 7) % 7;
        return {year, month, first + 7 * (nth - 1), hour};
    }
};
Spoken Nth(int n, Day wd, int month, int hour) { return {n, wd, 0, month, hour}; }
Spoken Last(Day wd, int month, int hour) { return {0, wd, 0, month, hour}; }
// Sunday merely fills the field, since In returns before using the weekday.
Spoken Fixed(int day, int month, int hour) { return {-1, Sunday, day, month, hour}; }

struct SpokenRule {
    const char* rule;
    Spoken begins, ends;
    int savingMinutes;
};

// Rules are looked up by name, so the order is free here, unlike in kRules2012. The row count must
// still equal the engine's, which makes a newly built-in rule fail the test until it gets a row.
const SpokenRule kSpokenRules[] = {
    {"Azer", Last(Sunday, 3, 4), Last(Sunday, 10, 5), 60},
    {"Brazil", Nth(3, Sunday, 10, 0), Nth(3, Sunday, 2, 0), 60},
    {"Canada", Nth(2, Sunday, 3, 2), Nth(1, Sunday, 11, 2), 60},
    {"Chile", Nth(2, Sunday, 10, 0), Nth(2, Sunday, 3, 0), 60},
    {"Cuba", Nth(2, Sunday, 3, 0), Last(Sunday, 10, 0), 60},
    {"Egypt", Last(Friday, 4, 0), Last(Thursday, 9, 0), 60},
    {"EU", Last(Sunday, 3, 1), Last(Sunday, 10, 1), 60},
    {"EUAsia", Last(Sunday, 3, 1), Last(Sunday, 10, 1), 60},
    {"Falk", Nth(1, Sunday, 9, 2), Nth(3, Sunday, 4, 2), 60},
    {"Fiji", Last(Sunday, 11, 2), Last(Sunday, 4, 3), 60},
    {"Jordan", Last(Thursday, 3, 23), Last(Friday, 10, 0), 60},
    {"Lebanon", Last(Sunday, 3, 0), Last(Sunday, 10, 0), 60},
    {"Mexico", Nth(1, Sunday, 4, 2), Last(Sunday, 11, 2), 60},
    {"Namibia", Nth(1, Sunday, 9, 2), Nth(1, Sunday, 4, 2), 60},
    {"NewZealand", Last(Sunday, 9, 2), Nth(1, Sunday, 4, 2), 60},
    {"OZ-AN", Nth(1, Sunday, 10, 2), Nth(1, Sunday, 4, 2), 60},
    {"OZ-AS", Nth(1, Sunday, 10, 2), Nth(1, Sunday, 4, 2), 60},
    {"OZ-AT", Nth(1, Sunday, 10, 2), Nth(1, Sunday, 4, 2), 60},
    {"OZ-AV", Nth(1, Sunday, 10, 2), Nth(1, Sunday, 4, 2), 60},
    {"OZ-LH", Nth(1, Sunday, 10, 2), Nth(1, Sunday, 4, 2), 30},
    {"Pakistan", Fixed(15, 4, 0), Fixed(1, 11, 0), 60},
    {"Paraguay", Nth(2, Sunday, 10, 0), Nth(2, Sunday, 4, 0), 60},
    {"Russia", Last(Sunday, 3, 2), Last(Sunday, 10, 2), 0},
    {"RussiaAsia", Last(Sunday, 3, 2), Last(Sunday, 10, 2), 60},
    {"Tunisia", Last(Sunday, 3, 2), Last(Sunday, 10, 2), 0},
    {"Uruguay", Nth(1, Sunday, 10, 2), Nth(2, Sunday, 3, 2), 60},
    {"US", Nth(2, Sunday, 3, 2), Nth(1, Sunday, 11, 2), 60},
};

// Needs no fixture, as nothing here touches the rule table.
TEST(DLSCalendar, WeekdaysAndMonthLengthsOfTheTestsOwnCalendar) {
    // Dates anyone can look up, so the reference above is not checked against the engine.
    EXPECT_EQ(WeekdayOf(2012, 3, 11), Sunday);
    EXPECT_EQ(WeekdayOf(2000, 1, 1), Saturday);
    // A leap day takes the path for January and February: the year counts as 2023, and the sum
    // 2545 leaves 4, Thursday.
    EXPECT_EQ(WeekdayOf(2024, 2, 29), Thursday);
    EXPECT_EQ(WeekdayOf(2040, 12, 31), Monday);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2028, 2), 29);
    EXPECT_EQ(DaysInMonth(2027, 2), 28);
    // The spoken rules of the 2012 table above agree with it.
    EXPECT_EQ(Nth(2, Sunday, 3, 2).In(2012).day, 11);
    EXPECT_EQ(Last(Sunday, 10, 1).In(2012).day, 28);
    // October 2012 starts on a Monday, so the first Sunday is as late as it can be, the 7th, and
    // the third is the 21st.
    EXPECT_EQ(Nth(3, Sunday, 10, 0).In(2012).day, 21);
}

// For rules that begin late in the year, the probe just before the end still saves because of the
// period begun the year before. Such a rule must hold with both changes taken from the same
// calendar year.
TEST_F(DLSTest, EveryRuleFrom2012To2040ChangesOnItsDates) {
    // Catches a built-in rule that has no row here, which the loop over the rows would otherwise
    // pass over.
    ASSERT_EQ(std::size(kSpokenRules), static_cast<std::size_t>(DLSRules::DLSRuleTable.count));
    const double ms = 1.0 / DateTime::kMsPerDay;
    for (const SpokenRule& r : kSpokenRules) {
        const double saving = Minutes(r.savingMinutes);
        for (int year = 2012; year <= 2040; ++year) {
            const Moment b = r.begins.In(year), e = r.ends.In(year);
            // Printed on failure only, to tell which of the 27 rules and 29 years went wrong.
            const std::string where = std::string(r.rule) + " " + std::to_string(year);
            const auto date = [year](const Moment& m) {
                return std::to_string(m.month) + "-" + std::to_string(m.day) + "-" + std::to_string(year);
            };
            const std::string expectedHint = Hint(date(b).c_str(), date(e).c_str());
            std::string hint;
            EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, b.value() - ms), 0.0) << where;
            EXPECT_EQ(hint, expectedHint) << where;
            EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, b.value()), saving) << where;
            EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, e.value() - ms), saving) << where;
            EXPECT_EQ(DLSRules::GetDLSOffsetForRule(r.rule, hint, e.value()), 0.0) << where;
        }
    }
    EXPECT_TRUE(shown.empty());
}

// ---- the listed edge cases ----

struct EdgeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Passed to the engine as written; letter case and a trailing space are part of some cases.
    const char* rule;
    Moment at;
    int savingMinutes;
    // Empty where no rule applies, which also proves that the call clears the old text.
    std::string hint;
    std::string message; // what CheckOrAbort shows, "" for nothing
};

// These strings must stay above kEdgeCases. They are initialised in order of definition within the
// file, and the table copies them while it is being initialised itself.
const std::string US2012 = Hint("3-11-2012", "11-4-2012");
const std::string US2013 = Hint("3-10-2013", "11-3-2013");
const std::string EU2012 = Hint("3-25-2012", "10-28-2012");
// Both dates belong to 2012, so the end in February comes before the begin in October.
const std::string Brazil2012 = Hint("10-21-2012", "2-19-2012");
const std::string Jordan2012 = Hint("3-29-2012", "10-26-2012");
const std::string Pakistan2012 = Hint("4-15-2012", "11-1-2012");
const std::string NZ2012 = Hint("9-30-2012", "4-1-2012");
const std::string NZ2013 = Hint("9-29-2013", "4-7-2013");

// Adds the parameter interface to the existing fixture. TestWithParam would bring in a second Test
// base class beside the one DLSTest already has.
class DLSEdgeCase : public DLSTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DLSEdgeCase, SavingHintAndMessage) {
    const EdgeCase& c = GetParam();
    std::string hint = "stale";
    EXPECT_EQ(DLSRules::GetDLSOffsetForRule(c.rule, hint, c.at.value()), Minutes(c.savingMinutes));
    EXPECT_EQ(hint, c.hint);
    // Where a message is expected, the whole list must equal that single entry, so an extra
    // message fails too.
    if (c.message.empty())
        EXPECT_TRUE(shown.empty());
    else
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
}

// N and U in either case mean no saving, with neither hint nor message. An unknown name is
// reported in capitals with its spaces kept, so "US " gives two spaces before "not found". The EU
// probes at .998 and .999 differ by one millisecond and straddle the change.
const EdgeCase kEdgeCases[] = {
    {"RuleN", "N", {2012, 7, 1, 12}, 0, "", ""},
    {"RuleLowerN", "n", {2012, 7, 1, 12}, 0, "", ""},
    {"RuleU", "U", {2012, 7, 1, 12}, 0, "", ""},
    {"RuleLowerU", "u", {2012, 7, 1, 12}, 0, "", ""},
    {"MixedCaseUsFindsUS", "Us", {2012, 7, 1, 12}, 60, US2012, ""},
    {"UnknownRuleUpperCasedInMessage", "abc", {2012, 7, 1, 12}, 0, "", "DLS Rule ABC not found"},
    {"NamesAreNotTrimmed", "US ", {2012, 7, 1, 12}, 0, "", "DLS Rule US  not found"},
    {"EmptyRuleIsNotFound", "", {2012, 7, 1, 12}, 0, "", "DLS Rule  not found"},

    {"USBeforeBegin", "US", {2012, 3, 11, 1, 59, 59}, 0, US2012, ""},
    {"USLastMsBeforeBegin", "US", {2012, 3, 11, 1, 59, 59, 999}, 0, US2012, ""},
    {"USAtBegin", "US", {2012, 3, 11, 2}, 60, US2012, ""},
    {"USBeforeEnd", "US", {2012, 11, 4, 1, 59, 59}, 60, US2012, ""},
    {"USAtEnd", "US", {2012, 11, 4, 2}, 0, US2012, ""},

    {"EUMarch0130", "EU", {2012, 3, 25, 1, 30}, 0, EU2012, ""},
    {"EUMarchLastMsButOne", "EU", {2012, 3, 25, 1, 59, 59, 998}, 0, EU2012, ""},
    {"EUMarchLastMsOfHour1", "EU", {2012, 3, 25, 1, 59, 59, 999}, 60, EU2012, ""},
    {"EUMarch0200", "EU", {2012, 3, 25, 2}, 60, EU2012, ""},
    {"EUOctober0130", "EU", {2012, 10, 28, 1, 30}, 60, EU2012, ""},
    {"EUOctoberLastMsButOne", "EU", {2012, 10, 28, 1, 59, 59, 998}, 60, EU2012, ""},
    {"EUOctoberLastMsOfHour1", "EU", {2012, 10, 28, 1, 59, 59, 999}, 0, EU2012, ""},
    {"EUOctober0200", "EU", {2012, 10, 28, 2}, 0, EU2012, ""},

    {"Brazil10January", "Brazil", {2012, 1, 10}, 60, Brazil2012, ""},
    {"Brazil18February2359", "Brazil", {2012, 2, 18, 23, 59}, 60, Brazil2012, ""},
    {"Brazil19February0000", "Brazil", {2012, 2, 19}, 0, Brazil2012, ""},
    {"Brazil1June", "Brazil", {2012, 6, 1}, 0, Brazil2012, ""},
    {"Brazil21October0000", "Brazil", {2012, 10, 21}, 60, Brazil2012, ""},
    {"Brazil31December2300", "Brazil", {2012, 12, 31, 23}, 60, Brazil2012, ""},

    {"Jordan29March2330", "Jordan", {2012, 3, 29, 23, 30}, 0, Jordan2012, ""},
    {"Jordan30March0000", "Jordan", {2012, 3, 30}, 60, Jordan2012, ""},
    {"EgyptHint", "Egypt", {2012, 7, 1}, 60, Hint("4-27-2012", "9-27-2012"), ""},
    {"Pakistan15April0000", "Pakistan", {2012, 4, 15}, 60, Pakistan2012, ""},
    {"Pakistan1November0000", "Pakistan", {2012, 11, 1}, 0, Pakistan2012, ""},
    {"OZLHSavesThirtyMinutes", "OZ-LH", {2012, 1, 15}, 30, Hint("10-7-2012", "4-1-2012"), ""},
    {"RussiaSavesNothingButHints", "Russia", {2012, 7, 1}, 0, EU2012, ""},
    {"TunisiaSavesNothingButHints", "Tunisia", {2012, 7, 1}, 0, EU2012, ""},

    // The year of the moment picks the dates: across the new year both kinds of rule change hint.
    {"SouthernLastMsOfYear", "NewZealand", {2012, 12, 31, 23, 59, 59, 999}, 60, NZ2012, ""},
    {"SouthernFirstMsOfYear", "NewZealand", {2013, 1, 1}, 60, NZ2013, ""},
    {"NorthernLastMsOfYear", "US", {2012, 12, 31, 23, 59, 59, 999}, 0, US2012, ""},
    {"NorthernFirstMsOfYear", "US", {2013, 1, 1}, 0, US2013, ""},
};

INSTANTIATE_TEST_SUITE_P(Rules, DLSEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- failures and the rules a test adds ----

TEST_F(DLSTest, UnbuiltTableIsReportedAndSearchedAsEmpty) {
    // Undoes the build done by the fixture.
    DLSRules::ResetForTests();
    std::string hint = "stale";
    EXPECT_EQ(DLSRules::GetDLSOffsetForRule("US", hint, Moment{2012, 7, 1}.value()), 0.0);
    EXPECT_EQ(hint, "");
    // The order is part of the check: the table is reported first, and the call then goes on to
    // search and reports the missing rule as well.
    EXPECT_EQ(shown, (std::vector<std::string>{"DLSRuleTable not defined", "DLS Rule US not found"}));
    EXPECT_TRUE(Platform::EndRequested());
}

// Rule N needs no search, so there is no "not found" message, but the check of the table comes
// before that shortcut.
TEST_F(DLSTest, UnbuiltTableWithRuleNReportsOnlyTheTable) {
    DLSRules::ResetForTests();
    std::string hint;
    EXPECT_EQ(DLSRules::GetDLSOffsetForRule("N", hint, Moment{2012, 7, 1}.value()), 0.0);
    EXPECT_EQ(shown, std::vector<std::string>{"DLSRuleTable not defined"});
}

TEST_F(DLSTest, RuleMissingOnEveryTickShowsOneBox) {
    std::string hint;
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule("abc", hint, Moment{2012, 7, 1}.value()), 0.0);
    // Four failing calls leave one entry, because a message already shown is not shown again.
    EXPECT_EQ(shown, std::vector<std::string>{"DLS Rule ABC not found"});
    EXPECT_TRUE(Platform::EndRequested());
}

TEST_F(DLSTest, EqualBeginAndEndSaveAllYear) {
    DLSRules::DLSRuleRec same;
    same.ruleName = "Same";
    // The start change carries the saving of one hour; the end change has the same month, day and
    // time. With no gap between the two, the engine must treat the whole year as saved.
    same.startChange = {6, 0, 1, 0, DateTime::EncodeTime(2, 0, 0, 0), DateTime::EncodeTime(1, 0, 0, 0)};
    same.endChange = {6, 0, 1, 0, DateTime::EncodeTime(2, 0, 0, 0), 0};
    AddRule(same);
    // Covers both ends of the year and both sides of the shared instant, 1 June 2:00.
    for (const Moment& m : {Moment{2012, 1, 1}, Moment{2012, 6, 1, 1, 59, 59, 999}, Moment{2012, 6, 1, 2},
                            Moment{2012, 12, 31, 23, 59, 59, 999}}) {
        std::string hint;
        // The rule is stored as "Same" and asked for as "same", so the match ignores case for
        // appended rules as well.
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule("same", hint, m.value()), Minutes(60)) << m.month << "-" << m.day;
        EXPECT_EQ(hint, Hint("6-1-2012", "6-1-2012"));
    }
    EXPECT_TRUE(shown.empty());
}

// A change of unknown kind: reported, and the call yields no saving and no hint.
struct BadKindCase {
    const char* name;
    // BadBegin pairs kind 3 with the valid kind 1, and BadEnd does the reverse with -1, so one bad
    // change is enough to void the rule.
    int startKind, endKind;
};
class DLSBadKind : public DLSTest, public ::testing::WithParamInterface<BadKindCase> {};

TEST_P(DLSBadKind, IsReportedAndYieldsNothing) {
    DLSRules::DLSRuleRec bad;
    bad.ruleName = "Bad";
    const double two = DateTime::EncodeTime(2, 0, 0, 0), oneHour = DateTime::EncodeTime(1, 0, 0, 0);
    // Apart from the kind, these are the values of a second Sunday of March at 2:00. Together with
    // the first Sunday of November below, a valid rule would save an hour on 1 July, so the 0
    // expected there comes from the bad kind.
    bad.startChange = {3, GetParam().startKind, 6, 8, two, oneHour};
    bad.endChange = {11, GetParam().endKind, 6, 1, two, 0};
    AddRule(bad);
    std::string hint = "stale";
    EXPECT_EQ(DLSRules::GetDLSOffsetForRule("BAD", hint, Moment{2012, 7, 1}.value()), 0.0);
    // Even when one of the two changes is valid, no half-filled hint may remain.
    EXPECT_EQ(hint, "");
    // Both changes are checked; the same message is not shown twice.
    EXPECT_EQ(shown, std::vector<std::string>{"DLS rule format unrecognized"});
    EXPECT_TRUE(Platform::EndRequested());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DLSBadKind,
                         ::testing::Values(BadKindCase{"BadBegin", 3, 1}, BadKindCase{"BadEnd", 1, -1},
                                           BadKindCase{"BothBad", 7, 9}),
                         [](const auto& p) { return std::string(p.param.name); });

// Moments no clock shows still give an answer: the year is read from the clamped date-time.
TEST_F(DLSTest, MomentsOutOfRangeUseTheClampedYear) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double moment;
        std::string hint;
    } cases[] = {
        {inf, Hint("3-14-9999", "11-7-9999")},
        {1e300, Hint("3-14-9999", "11-7-9999")},
        {-inf, Hint("3-11-1", "11-4-1")},
        {std::numeric_limits<double>::quiet_NaN(), Hint("3-12-1899", "11-5-1899")},
    };
    // The year in the hint shows how each moment was clamped: 9999 for infinity and 1e300, 1 for
    // minus infinity and 1899 for NaN. Year 1 is printed without padding.
    for (const auto& c : cases) {
        std::string hint;
        EXPECT_EQ(DLSRules::GetDLSOffsetForRule("US", hint, c.moment), 0.0) << c.moment;
        EXPECT_EQ(hint, c.hint) << c.moment;
    }
}

// ---- through the airport table ----

class DLSAirportTest : public DLSTest {
  protected:
    // The airport table is reset before building, so it starts from nothing whatever ran earlier.
    void SetUp() override {
        DLSTest::SetUp();
        AirportData::ResetForTests();
        AirportData::BuildAirportTable();
    }
    // Runs in the reverse order of set-up. The airport table outlives the fixture, so without the
    // reset it would still be filled when a later test starts.
    void TearDown() override {
        AirportData::ResetForTests();
        DLSTest::TearDown();
    }
};

TEST_F(DLSAirportTest, GetDLSOffsetLooksUpTheAirportsRule) {
    const int adl = AirportData::FindAirport("ADL");
    // Stops here if the lookup found another row, since the offsets below would then say nothing
    // about this airport.
    ASSERT_EQ(AirportData::AirportCode(adl), "ADL");
    std::string hint;
    EXPECT_EQ(DLSRules::GetDLSOffset(adl, hint, Moment{2012, 1, 15}.value()), Minutes(60));
    // These are the dates of the OZ rules in kRules2012; the saving of 60 minutes rules out OZ-LH,
    // which saves 30.
    EXPECT_EQ(hint, Hint("10-7-2012", "4-1-2012"));
    EXPECT_EQ(DLSRules::GetDLSOffset(adl, hint, Moment{2012, 7, 15}.value()), 0.0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(DLSAirportTest, EveryBuiltInAirportNamesAKnownRule) {
    std::string hint;
    // Positions count from 1 and include the last one. The offsets are ignored, as a rule name the
    // engine does not know would leave a message in the list.
    for (int pos = 1; pos <= AirportData::AirportCount(); ++pos)
        DLSRules::GetDLSOffset(pos, hint, Moment{2012, 7, 1}.value());
    // Compared with an empty list and not tested with empty(), so a failure prints the unknown
    // names.
    EXPECT_EQ(shown, std::vector<std::string>{});
}

// ---- the three date helpers ----

enum class Helper { Fixed, OnOrAfter, Last };
struct HelperCase {
    const char* name;
    Helper helper;
    // Weekdays here run from 0 for Monday to 6 for Sunday, the engine's numbering, and not as in
    // the enum Day above. Values a helper does not take are set to 0.
    int year, month, day, weekday, hour; // day: the fixed day or fromDay
    Moment expected;
};
// Leaves the rule table alone: the helpers work from their arguments.
class DLSDateHelper : public ::testing::TestWithParam<HelperCase> {};

TEST_P(DLSDateHelper, GivesTheInstant) {
    const HelperCase& c = GetParam();
    // The helpers are called with 16-bit unsigned values; the weekday stays an int.
    const auto y = static_cast<std::uint16_t>(c.year), m = static_cast<std::uint16_t>(c.month),
               d = static_cast<std::uint16_t>(c.day), h = static_cast<std::uint16_t>(c.hour);
    double got = 0;
    switch (c.helper) {
    case Helper::Fixed: got = DLSRules::FixedDateAt(y, m, d, h); break;
    case Helper::OnOrAfter: got = DLSRules::WeekdayOnOrAfter(y, m, d, c.weekday, h); break;
    case Helper::Last: got = DLSRules::LastWeekdayOf(y, m, c.weekday, h); break;
    }
    // Exactly the value a caller encodes from the same calendar values.
    EXPECT_EQ(got, c.expected.value());
}

// A search may leave its month or year: 31 December 2012 is a Monday, so the next Sunday is 6
// January 2013. Weekday 7 wraps to 0, and from Thursday 8 March 2012 that gives Monday the 12th.
// Last searches go back up to six days, as from Monday 28 February 2011 to Tuesday the 22nd, and
// end in the hour's last millisecond.
const HelperCase kHelperCases[] = {
    {"FixedDate", Helper::Fixed, 2012, 4, 15, 0, 0, {2012, 4, 15}},
    {"FixedDateLeapDay", Helper::Fixed, 2012, 2, 29, 0, 23, {2012, 2, 29, 23}},
    {"SecondSundayOfMarch", Helper::OnOrAfter, 2012, 3, 8, 6, 2, {2012, 3, 11, 2}},
    {"FromDayIsTheWeekday", Helper::OnOrAfter, 2012, 4, 1, 6, 2, {2012, 4, 1, 2}},
    {"MondayOnOrAfterLeapDay", Helper::OnOrAfter, 2012, 2, 29, 0, 0, {2012, 3, 5}},
    {"SundayOnOrAfter28Feb2011", Helper::OnOrAfter, 2011, 2, 28, 6, 0, {2011, 3, 6}},
    {"SearchRunsIntoNextYear", Helper::OnOrAfter, 2012, 12, 31, 6, 0, {2013, 1, 6}},
    {"WeekdayTakenModuloSeven", Helper::OnOrAfter, 2012, 3, 8, 7, 0, {2012, 3, 12}},
    {"LastSundayOfMarch", Helper::Last, 2012, 3, 0, 6, 1, {2012, 3, 25, 1, 59, 59, 999}},
    {"LastThursdayHour23", Helper::Last, 2012, 3, 0, 3, 23, {2012, 3, 29, 23, 59, 59, 999}},
    {"LastWednesdayOfFeb2012IsLeapDay", Helper::Last, 2012, 2, 0, 2, 1, {2012, 2, 29, 1, 59, 59, 999}},
    {"LastTuesdayOfFeb2012", Helper::Last, 2012, 2, 0, 1, 1, {2012, 2, 28, 1, 59, 59, 999}},
    {"LastMondayOfFeb2011", Helper::Last, 2011, 2, 0, 0, 1, {2011, 2, 28, 1, 59, 59, 999}},
    {"LastTuesdayOfFeb2011", Helper::Last, 2011, 2, 0, 1, 0, {2011, 2, 22, 0, 59, 59, 999}},
    {"LastSundayOfDecember", Helper::Last, 2012, 12, 0, 6, 23, {2012, 12, 30, 23, 59, 59, 999}},
    {"LastMondayOfDecemberIsThe31st", Helper::Last, 2012, 12, 0, 0, 0, {2012, 12, 31, 0, 59, 59, 999}},
};

// Names the tests after the cases, so a failure shows the case and not just its index.
INSTANTIATE_TEST_SUITE_P(Helpers, DLSDateHelper, ::testing::ValuesIn(kHelperCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
