// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Clock arithmetic: the day-count date-time, the format codes, OffsetToSpan, the three clocks
// of the main window and the time shifter's base and label.
#include "clock/Clock.h"
#include "core_fixture.h"
#include "dls/DLSRules.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Arguments left out are zero, so a call with a date alone means midnight.
double At(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::EncodeDateTime(y, m, d, h, mi, s, ms);
}
// One millisecond as a fraction of a day. Around day 41000 a double still resolves less than a
// thousandth of a millisecond, so the shifts of 0.4 and 0.6 ms in the cases below survive the
// addition.
constexpr double kOneMs = 1.0 / DateTime::kMsPerDay;

// Callers pass the dates unpadded, as in 3-11-2012. The blank after the last full stop belongs to
// the expected text.
std::string Hint(const char* begins, const char* ends) {
    return std::string("Daylight Savings begins on ") + begins + ". Ends on " + ends + ". ";
}

// ---- encoding and decoding ----

struct DateAnchor {
    int year, month, day;
    double dayCount;
};
class ClockEncodeDate : public ::testing::TestWithParam<DateAnchor> {};

// Whole day counts are exact in a double, so plain equality is enough, also for the negative
// counts before the epoch.
TEST_P(ClockEncodeDate, CountsDaysFrom30December1899) {
    const DateAnchor& a = GetParam();
    EXPECT_EQ(DateTime::EncodeDate(a.year, a.month, a.day), a.dayCount);
}

INSTANTIATE_TEST_SUITE_P(Anchors, ClockEncodeDate,
                         ::testing::Values(DateAnchor{1899, 12, 30, 0}, DateAnchor{1900, 1, 1, 2},
                                           DateAnchor{1900, 3, 1, 61}, // 1900 has no 29 February
                                           DateAnchor{2012, 2, 29, 40968}, DateAnchor{2012, 7, 1, 41091},
                                           DateAnchor{1, 1, 1, -693593}, DateAnchor{9999, 12, 31, 2958465},
                                           DateAnchor{2012, 13, 1, 41275},  // rolls into January 2013
                                           DateAnchor{2013, 3, 0, 41333})); // the day before 1 March

TEST(ClockEncodeTime, IsMillisecondsOverADay) {
    EXPECT_EQ(DateTime::EncodeTime(1, 59, 59, 999), 7199999 / DateTime::kMsPerDay);
    // Exact equality holds because both sides are one rounded division of the same ratio: 3600000
    // / 86400000 is 1 / 24.
    EXPECT_EQ(DateTime::EncodeTime(1, 0, 0, 0), 1.0 / 24);
    EXPECT_EQ(DateTime::EncodeTime(0, 30, 0, 0), 1.0 / 48);
    EXPECT_LT(DateTime::EncodeTime(1, 59, 59, 999), DateTime::EncodeTime(2, 0, 0, 0));
    // Encoding a moment in one call has to give the same bits as adding its day count and its day
    // fraction, or equal moments could compare as different.
    EXPECT_EQ(At(2012, 3, 25, 1, 59, 59, 999),
              DateTime::EncodeDate(2012, 3, 25) + DateTime::EncodeTime(1, 59, 59, 999));
}

struct Parts {
    // weekday counts from Monday as 0, so Sunday 1 July 2012 is 6.
    int year, month, day, hour, minute, second, ms, weekday;
};
// One check per field, so a failure names the field that is off.
void ExpectParts(const DateTime::DateTimeParts& got, const Parts& want) {
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.millisecond, want.ms);
    EXPECT_EQ(got.weekday, want.weekday);
}

struct DecodeCase {
    // Becomes the test's suffix through the lambda given to INSTANTIATE_TEST_SUITE_P. googletest
    // wants these unique within a suite and without blanks or punctuation; the same goes for the
    // other case tables.
    const char* name;
    double value;
    Parts want;
};
class ClockDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ClockDecode, ReadsToTheNearestMillisecond) {
    ExpectParts(DateTime::DecodeDateTime(GetParam().value), GetParam().want);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// The two ends of the range that decoding returns; the clamped cases below expect exactly these.
const Parts kFirst{1, 1, 1, 0, 0, 0, 0, 0};
const Parts kLast{9999, 12, 31, 23, 59, 59, 999, 4};

const DecodeCase kDecodeCases[] = {
    {"Epoch", 0, {1899, 12, 30, 0, 0, 0, 0, 5}},
    {"LastMsOfHour1", At(2012, 3, 25, 1, 59, 59, 999), {2012, 3, 25, 1, 59, 59, 999, 6}},
    {"LeapDayNoon", At(2012, 2, 29, 12), {2012, 2, 29, 12, 0, 0, 0, 2}},
    {"BeforeTheEpoch", At(1850, 6, 1, 6), {1850, 6, 1, 6, 0, 0, 0, 5}},
    {"FirstDay", At(1, 1, 1), kFirst},
    {"LastMs", At(9999, 12, 31, 23, 59, 59, 999), kLast},
    {"RoundsDown", At(2012, 7, 1, 20) - 0.4 * kOneMs, {2012, 7, 1, 20, 0, 0, 0, 6}},
    {"RoundsUpIntoTheMinute", At(2012, 7, 1, 20, 5, 59, 999) + 0.6 * kOneMs, {2012, 7, 1, 20, 6, 0, 0, 6}},
    {"RoundsUpIntoTheNewYear", At(2012, 12, 31, 23, 59, 59, 999) + 0.6 * kOneMs, {2013, 1, 1, 0, 0, 0, 0, 1}},
    {"NaNIsTheEpoch", std::numeric_limits<double>::quiet_NaN(), {1899, 12, 30, 0, 0, 0, 0, 5}},
    {"PlusInfinityClamped", kInf, kLast},
    {"MinusInfinityClamped", -kInf, kFirst},
    {"HugeClamped", 1e300, kLast},
    {"HugeNegativeClamped", -1e300, kFirst},
    {"DayAfterTheLastClamped", At(9999, 12, 31) + 1, kLast},
    {"DayBeforeTheFirstClamped", At(1, 1, 1) - 1, kFirst},
};

INSTANTIATE_TEST_SUITE_P(Values, ClockDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- OffsetToSpan and SavingInEffect ----

struct OffsetCase {
    const char* name;
    double hours;
    long long spanMs;
};
class ClockOffsetToSpan : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ClockOffsetToSpan, RoundsMinutesHalfToEven) {
    // Whole milliseconds divided once give the expected bits, so the comparison can be exact.
    const double expected = static_cast<double>(GetParam().spanMs) / DateTime::kMsPerDay;
    EXPECT_EQ(Clock::OffsetToSpan(GetParam().hours), expected);
}

const OffsetCase kOffsetCases[] = {
    {"Kathmandu", 5.75, 20700000},     // 5:45
    {"Newfoundland", -3.5, -12600000}, // minus 3:30
    {"Seattle", -8, -28800000},
    {"Greenwich", 0, 0},
    {"MinutesRoundToSixtyCarry", 5.999, 21600000}, // 6:00
    {"DayOrMore", 24.5, 88200000},                 // 1 day and 30 minutes
    {"HalfMinuteRoundsToEvenZero", 0.5 / 60, 0},
    {"OneAndAHalfMinutesRoundToTwo", 1.5 / 60, 120000},
    {"TwoAndAHalfMinutesRoundToTwo", 2.5 / 60, 120000},
    {"NegativeTwoAndAHalfMinutes", -2.5 / 60, -120000},
    {"NotANumberIsNoOffset", std::numeric_limits<double>::quiet_NaN(), 0},
    {"InfinityIsNoOffset", kInf, 0},
};

INSTANTIATE_TEST_SUITE_P(Offsets, ClockOffsetToSpan, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ClockOffsetToSpanDay, TwentyFourAndAHalfHoursIsOneDayAndAHalfHour) {
    // The right side is rounded twice, in the division and in the sum, so it may differ in the
    // last bits; hence EXPECT_DOUBLE_EQ here.
    EXPECT_DOUBLE_EQ(Clock::OffsetToSpan(24.5), 1 + 1.0 / 48);
}

// The argument is a span in days: 1.0 / 1440 is one minute, the smallest step that counts among
// these cases.
TEST(ClockSavingInEffect, NeedsAnHourOrAMinute) {
    EXPECT_TRUE(Clock::SavingInEffect(1.0 / 24));
    EXPECT_TRUE(Clock::SavingInEffect(1.0 / 48));
    EXPECT_TRUE(Clock::SavingInEffect(1.0 / 1440));
    EXPECT_FALSE(Clock::SavingInEffect(0));
    EXPECT_FALSE(Clock::SavingInEffect(30 * 1000 / DateTime::kMsPerDay)); // seconds alone do not count
}

// ---- the formatter ----

Clock::FormatSettings GermanSettings() {
    // All four values differ from what the default settings print, so a separator or designator
    // fixed in the formatter would show up in the test.
    Clock::FormatSettings s;
    s.timeSeparator = ".";
    s.dateSeparator = "-";
    s.amDesignator = "vorm.";
    s.pmDesignator = "nachm.";
    return s;
}

struct FormatCase {
    const char* name;
    const char* format;
    double at;
    std::string expected;
    bool german = false; // separators "." and "-", designators vorm./nachm.
};
class ClockFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ClockFormat, Gives) {
    const FormatCase& c = GetParam();
    const Clock::FormatSettings settings = c.german ? GermanSettings() : Clock::FormatSettings{};
    EXPECT_EQ(Clock::FormatDateTime(c.format, c.at, settings), c.expected);
}

// Day, month, minute, second and millisecond are single digits, which makes padding visible, and
// hour 20 tells the 24-hour clock from the 12-hour one.
const double kEvening = At(2012, 7, 1, 20, 5, 7, 8); // a Sunday

// An am/pm, a/p or ampm outside quotes puts the hour on the 12-hour clock wherever it stands: 20
// becomes 8 and 0 becomes 12. Inside quotes it is plain text and the hour stays 20. The first two
// take their letters and case from the format, ampm takes the designators from the settings.
// Minutes are n; m is the month even after h, so "h:m" gives 20:7, and "am" without "/pm" gives
// the letter a and then the month, a7.
const FormatCase kFormatCases[] = {
    {"DefaultDate", "mm-dd-yyyy", kEvening, "07-01-2012"},
    {"DayFirstDate", "dd-mm-yyyy", kEvening, "01-07-2012"},
    {"UpperCaseCodes", "DD-MM-YYYY HH:NN", kEvening, "01-07-2012 20:05"},
    {"DefaultTimeEvening", "h:nn am/pm", kEvening, "8:05 pm"},
    {"UpperAmPm", "h:nn AM/PM", kEvening, "8:05 PM"},
    // Each letter of am/pm and a/p in the case the format writes it.
    {"AmPmCaseLetterByLetter", "h:nn Am/pM", kEvening, "8:05 pM"},
    {"AmPmCapitalisedMorning", "h Am/Pm", At(2012, 7, 1, 9), "9 Am"},
    {"AmPmCapitalisedEvening", "h Am/Pm", kEvening, "8 Pm"},
    {"AmPmSecondLetterUpperMorning", "h aM/pM", At(2012, 7, 1, 9), "9 aM"},
    {"AmPmSecondLetterUpperEvening", "h aM/pM", kEvening, "8 pM"},
    {"APUpperALowerPMorning", "h A/p", At(2012, 7, 1, 9), "9 A"},
    {"APUpperALowerPEvening", "h A/p", kEvening, "8 p"},
    {"APLowerAUpperPMorning", "h a/P", At(2012, 7, 1, 9), "9 a"},
    {"APLowerAUpperPEvening", "h a/P", kEvening, "8 P"},
    {"HalfPastMidnight", "h:nn am/pm", At(2012, 7, 1, 0, 30), "12:30 am"},
    {"Noon", "h:nn am/pm", At(2012, 7, 1, 12), "12:00 pm"},
    {"LastMsBeforeNoon", "h:nn:ss am/pm", At(2012, 7, 1, 11, 59, 59, 999), "11:59:59 am"},
    {"OnePm", "h:nn am/pm", At(2012, 7, 1, 13), "1:00 pm"},
    {"TwoDigitHour", "hh:nn", At(2012, 7, 1, 8, 5), "08:05"},
    {"TwentyFourHourWithoutAmPm", "h:nn", kEvening, "20:05"},
    {"TwoDigitHourOnTwelveHourClock", "hh:nn am/pm", kEvening, "08:05 pm"},
    {"AP", "h:nn a/p", kEvening, "8:05 p"},
    {"UpperAP", "h:nn A/P", At(2012, 7, 1, 9), "9:00 A"},
    {"AmPmDesignators", "h:nn ampm", kEvening, "8:05 PM"},
    {"SystemDesignatorsAndSeparators", "dd/mm/yyyy h:nn:ss AMPM", kEvening, "01-07-2012 8.05.07 nachm.", true},
    {"DefaultSeparators", "d/m/yy h:n:s", At(2012, 7, 1, 8, 5, 7), "1/7/12 8:5:7"},
    {"Milliseconds", "ss.zzz s.z", kEvening, "07.008 7.8"},
    {"YearLengths", "y yy yyy yyyy", kEvening, "12 12 2012 2012"},
    {"YearsPadded", "yy yyyy", At(5, 3, 1), "05 0005"},
    {"Names", "ddd dddd mmm mmmm", kEvening, "Sun Sunday Jul July"},
    {"QuotedLiterals", "'at' h \"o'clock\"", kEvening, "at 20 o'clock"},
    {"AmPmInQuotesKeepsTheTwentyFourHourClock", "h 'am/pm'", kEvening, "20 am/pm"},
    {"AmPmOutsideQuotesCounts", "'h' h am/pm", kEvening, "h 8 pm"},
    {"UnclosedQuoteRunsToTheEnd", "h 'past n", kEvening, "20 past n"},
    {"EmptyQuotes", "h''n", kEvening, "205"},
    {"LoneAIsCopied", "h a", kEvening, "20 a"},
    {"AmWithoutPmIsTheLetterAThenTheMonth", "h am", kEvening, "20 a7"},
    {"UnknownLettersAreCopied", "bqx-h t c!", kEvening, "bqx-20 t c!"},
    {"MAfterHIsStillTheMonth", "h:m", kEvening, "20:7"},
    {"ReadToTheNearestMillisecond", "h:nn:ss", At(2012, 7, 1, 20, 5, 59, 999) + 0.6 * kOneMs, "20:06:00"},
    {"EmptyFormat", "", kEvening, ""},
};

INSTANTIATE_TEST_SUITE_P(Codes, ClockFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the three clocks ----

class ClockComputeTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // ComputeClocks looks its rules up by name, so the rule table has to be built before a
        // test of this fixture computes a row.
        DLSRules::BuildDLSRuleTable();
    }
};

// Each is an offset in hours and a rule name. KTM with rule N stands for no saving and an empty
// hint; ADL has its saving across the new year, from October to April.
const Clock::ClockAirport SEA{-8, "US"}, JFK{-5, "US"}, LHR{0, "EU"}, KTM{5.75, "N"}, YYT{-3.5, "Canada"},
    ADL{9.5, "OZ-AS"};
const std::string US2012 = Hint("3-11-2012", "11-4-2012");
const std::string EU2012 = Hint("3-25-2012", "10-28-2012");

struct ComputeCase {
    const char* name;
    double moment;
    Clock::ClockAirport local, city1, city2;
    const char* dateFormat;
    const char* timeFormat;
    std::array<Clock::ClockRow, 3> rows;
};
// Takes WithParamInterface instead of TestWithParam because CoreTest already brings in
// ::testing::Test, and a second copy of that base would make the class ambiguous.
class ClockCompute : public ClockComputeTest, public ::testing::WithParamInterface<ComputeCase> {};

TEST_P(ClockCompute, Rows) {
    const ComputeCase& c = GetParam();
    // The PC is taken to be in the local airport's zone, so its offset comes from the same hours
    // as the local row.
    const double localOffset = Clock::OffsetToSpan(c.local.gmtOffsetHours);
    const auto rows =
        Clock::ComputeClocks(c.moment, localOffset, c.local, c.city1, c.city2, c.dateFormat, c.timeFormat);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k == 0 ? "local row" : k == 1 ? "first city" : "second city");
        const auto& got = rows[static_cast<std::size_t>(k)];
        const auto& want = c.rows[static_cast<std::size_t>(k)];
        EXPECT_EQ(got.date, want.date);
        EXPECT_EQ(got.time, want.time);
        EXPECT_EQ(got.bold, want.bold);
        EXPECT_EQ(got.hint, want.hint);
    }
    EXPECT_TRUE(shown.empty());
}

// SeattleInSummer, traced: 20:00 at -8 with an hour of saving is 3:00 UTC on 2 July. London adds 0
// and its own hour for 4:00 AM; Kathmandu adds 5:45 and no saving for 8:45 AM. In NewYorkInJanuary
// 23:30 is 4:30 UTC on the 16th, and Adelaide adds 9:30 and an hour of summer time for 3:00 PM.
// Bold marks the rows with saving in effect, while the hint is filled for a zone with a rule even
// outside its saving period.
const ComputeCase kComputeCases[] = {
    {"SeattleInSummer",
     At(2012, 7, 1, 20),
     SEA,
     LHR,
     KTM,
     "mm-dd-yyyy",
     "h:nn am/pm",
     {{{"07-01-2012", "8:00 PM", true, US2012},
       {"07-02-2012", "4:00 AM", true, EU2012},
       {"07-02-2012", "8:45 AM", false, ""}}}},
    {"NewYorkInJanuary",
     At(2012, 1, 15, 23, 30),
     JFK,
     YYT,
     ADL,
     "mm-dd-yyyy",
     "h:nn am/pm",
     {{{"01-15-2012", "11:30 PM", false, US2012},
       {"01-16-2012", "1:00 AM", false, US2012},
       {"01-16-2012", "3:00 PM", true, Hint("10-7-2012", "4-1-2012")}}}},
    // London's summer time follows the PC's own calendar: it begins with T at 1:59:59.999.
    {"EUBeginsByThePCsClock",
     At(2012, 3, 25, 1, 59, 59, 999),
     JFK,
     LHR,
     SEA,
     "mm-dd-yyyy",
     "h:nn:ss.zzz am/pm",
     {{{"03-25-2012", "1:59:59.999 AM", true, US2012},
       {"03-25-2012", "6:59:59.999 AM", true, EU2012},
       {"03-24-2012", "10:59:59.999 PM", true, US2012}}}},
    {"EUOneMsEarlier",
     At(2012, 3, 25, 1, 59, 59, 998),
     JFK,
     LHR,
     SEA,
     "mm-dd-yyyy",
     "h:nn:ss.zzz am/pm",
     {{{"03-25-2012", "1:59:59.998 AM", true, US2012},
       {"03-25-2012", "5:59:59.998 AM", false, EU2012},
       {"03-24-2012", "10:59:59.998 PM", true, US2012}}}},
    {"TwoDigitTwentyFourHourFormat",
     At(2012, 7, 1, 8, 5),
     SEA,
     LHR,
     KTM,
     "dd-mm-yyyy",
     "hh:nn",
     {{{"01-07-2012", "08:05", true, US2012},
       {"01-07-2012", "16:05", true, EU2012},
       {"01-07-2012", "20:50", false, ""}}}},
    {"DefaultFormatsEvening",
     At(2012, 7, 1, 20, 5),
     SEA,
     SEA,
     SEA,
     "mm-dd-yyyy",
     "h:nn am/pm",
     {{{"07-01-2012", "8:05 PM", true, US2012},
       {"07-01-2012", "8:05 PM", true, US2012},
       {"07-01-2012", "8:05 PM", true, US2012}}}},
    {"DefaultFormatsHalfPastMidnight",
     At(2012, 7, 1, 0, 30),
     LHR,
     KTM,
     SEA,
     "mm-dd-yyyy",
     "h:nn am/pm",
     {{{"07-01-2012", "12:30 AM", true, EU2012},
       {"07-01-2012", "5:15 AM", false, ""},
       {"06-30-2012", "4:30 PM", true, US2012}}}},
    // Only the time is upper-cased.
    {"DateTextKeepsItsCase",
     At(2012, 7, 1, 20, 5),
     KTM,
     KTM,
     KTM,
     "d mmm yyyy",
     "h:nn 'h' am/pm",
     {{{"1 Jul 2012", "8:05 H PM", false, ""},
       {"1 Jul 2012", "8:05 H PM", false, ""},
       {"1 Jul 2012", "8:05 H PM", false, ""}}}},
};

INSTANTIATE_TEST_SUITE_P(Examples, ClockCompute, ::testing::ValuesIn(kComputeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ClockComputeTest, MissingRuleCountsAsNoSavingAndTheRefreshGoesOn) {
    const Clock::ClockAirport misspelt{1, "eux"};
    const auto rows = Clock::ComputeClocks(At(2012, 7, 1, 20), Clock::OffsetToSpan(-8), SEA, misspelt, LHR,
                                           "mm-dd-yyyy", "h:nn am/pm");
    // One message, with the rule's name in upper case. The row falls back to its bare offset, and
    // the row after it is still worked out in full.
    EXPECT_EQ(shown, std::vector<std::string>{"DLS Rule EUX not found"});
    EXPECT_EQ(rows[1].time, "4:00 AM"); // UTC 3:00 plus one hour, no saving
    EXPECT_FALSE(rows[1].bold);
    EXPECT_EQ(rows[1].hint, "");
    EXPECT_EQ(rows[2].time, "4:00 AM");
    EXPECT_TRUE(rows[2].bold);
}

TEST_F(ClockComputeTest, UnreadableTimeFormatDoesNotFail) {
    // The lone a is copied and the open quote runs to the end, giving "a b", which is then
    // upper-cased. An empty date format gives an empty text.
    const auto rows = Clock::ComputeClocks(At(2012, 7, 1, 20), Clock::OffsetToSpan(-8), SEA, LHR, KTM, "", "a 'b");
    EXPECT_EQ(rows[0].time, "A B");
    EXPECT_EQ(rows[0].date, "");
    EXPECT_TRUE(rows[0].bold);
}

// ---- the time shifter ----

struct ShiftBaseCase {
    const char* name;
    double now;
    double base;
};
class ClockShiftBase : public ::testing::TestWithParam<ShiftBaseCase> {};

TEST_P(ClockShiftBase, RoundsTheHourByItsMinutes) { EXPECT_EQ(Clock::ShiftBaseFrom(GetParam().now), GetParam().base); }

// Minutes alone decide: 14:29:59.999 goes back to 14:00 and 14:30 goes on to 15:00. The base then
// stands one second past the hour. Rounding up may change the day, month or year: 23:45 on 31
// December 2012 gives 0:00:01 on 1 January 2013.
const ShiftBaseCase kShiftBaseCases[] = {
    {"SecondsDoNotRoundUp", At(2012, 7, 1, 14, 29, 59, 999), At(2012, 7, 1, 14, 0, 1)},
    {"HalfPastRoundsUp", At(2012, 7, 1, 14, 30), At(2012, 7, 1, 15, 0, 1)},
    {"TenPastSix", At(2012, 7, 1, 18, 10), At(2012, 7, 1, 18, 0, 1)},
    {"Midnight", At(2012, 7, 1), At(2012, 7, 1, 0, 0, 1)},
    {"CarriesIntoTheNextYear", At(2012, 12, 31, 23, 45), At(2013, 1, 1, 0, 0, 1)},
    {"CarriesIntoTheLeapDay", At(2012, 2, 28, 23, 30), At(2012, 2, 29, 0, 0, 1)},
};

INSTANTIATE_TEST_SUITE_P(Times, ClockShiftBase, ::testing::ValuesIn(kShiftBaseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ClockShiftLabel, SignDaysAndHours) {
    // Days and hours come from the size of the position and the sign is put in front: 30 is 1 * 24
    // + 6, so "+1D6H". The sign can't be left to the day number, since -1 has zero days and must
    // still read "-0D1H". Zero takes the plus.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "+0D0H"},    {5, "+0D5H"},  {30, "+1D6H"}, {-30, "-1D6H"}, {168, "+7D0H"},
        {-168, "-7D0H"}, {24, "+1D0H"}, {-1, "-0D1H"}, {23, "+0D23H"},
    };
    for (const auto& [position, label] : cases)
        EXPECT_EQ(Clock::ShiftLabel(position), label) << position;
}

struct ShiftedCase {
    const char* name;
    double now;
    int position;
    const char* format;
    const char* expected;
};
class ClockShifted : public ::testing::TestWithParam<ShiftedCase> {};

TEST_P(ClockShifted, MovesTheBaseByWholeHours) {
    const ShiftedCase& c = GetParam();
    // The position counts hours from the rounded base, not from now: 18:10 gives the base
    // 18:00:01, and 4 hours on show as 10:00 pm.
    const double moment = Clock::ShiftedMoment(Clock::ShiftBaseFrom(c.now), c.position);
    EXPECT_EQ(Clock::FormatDateTime(c.format, moment), c.expected);
}

// BackAcrossTheNewYear first rounds 23:45 up to 0:00:01 on 1 January 2013; one hour back is then
// 23:00:01 on 31 December, earlier than now.
const ShiftedCase kShiftedCases[] = {
    {"AtTheBase", At(2012, 7, 1, 18, 10), 0, "h:nn am/pm", "6:00 pm"},
    {"FourHoursOn", At(2012, 7, 1, 18, 10), 4, "h:nn am/pm", "10:00 pm"},
    {"SecondsShowOne", At(2012, 7, 1, 14, 29, 59), 0, "h:nn:ss am/pm", "2:00:01 pm"},
    {"AWeekBack", At(2012, 7, 1, 18, 10), -168, "mm-dd-yyyy hh:nn:ss", "06-24-2012 18:00:01"},
    {"AWeekOn", At(2012, 7, 1, 18, 10), 168, "mm-dd-yyyy hh:nn:ss", "07-08-2012 18:00:01"},
    {"BackAcrossTheNewYear", At(2012, 12, 31, 23, 45), -1, "mm-dd-yyyy hh:nn:ss", "12-31-2012 23:00:01"},
};

INSTANTIATE_TEST_SUITE_P(Positions, ClockShifted, ::testing::ValuesIn(kShiftedCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A shift across the turn of the year shows the other year's dates.
TEST_F(ClockComputeTest, ShiftAcrossTheYearTakesTheOtherYearsRule) {
    // 20:10 gives the base 20:00:01, and five hours on are 1:00:01 on 1 January 2013.
    const double moment = Clock::ShiftedMoment(Clock::ShiftBaseFrom(At(2012, 12, 31, 20, 10)), 5);
    const auto rows =
        Clock::ComputeClocks(moment, Clock::OffsetToSpan(-5), JFK, LHR, KTM, "mm-dd-yyyy", "h:nn:ss am/pm");
    EXPECT_EQ(rows[0].date, "01-01-2013");
    EXPECT_EQ(rows[0].time, "1:00:01 AM");
    // The hint's dates follow the year of the shifted moment, 2013, although now lies in 2012. The
    // same holds for the first city's row.
    EXPECT_EQ(rows[0].hint, Hint("3-10-2013", "11-3-2013"));
    EXPECT_EQ(rows[1].hint, Hint("3-31-2013", "10-27-2013"));
}

} // namespace
