// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The airport module: the entry grammar and its helpers, the assembly of the working table from
// the built-in rows and the user's lines, and the lookups. Kept independent of the built-in
// data's content (test_builtin_table covers that): expectations use codes the user lines add.
#include "airports/AirportData.h"
#include "core_fixture.h"
#include "platform.h"
#include "settings/INIUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace AirportData::detail {
// The record block compiled into the program (tools/airports-block).
extern const unsigned char kAirportBlock[];
// Size of the block in bytes, not rows: dividing it by kRecordSize gives the number of built-in
// airports.
extern const std::size_t kAirportBlockSize;
} // namespace AirportData::detail

using namespace AirportData;

namespace {

using Lines = std::vector<std::string>;

// Cast to int because table positions and AirportCount() are int, so the sums and comparisons in
// the tests stay signed.
int BuiltInCount() { return static_cast<int>(BuiltInAirports().size()); }

// Tells whether a user line replaces a row or adds one, which decides the table count a test
// expects.
bool IsBuiltInCode(std::string_view code) {
    const auto& rows = BuiltInAirports();
    return std::any_of(rows.begin(), rows.end(), [&](const AirportRec& r) { return r.airportCode.view() == code; });
}

// Recording seams, a clean end request and an empty, not-ready table for every test.
class AirportsTest : public CoreTest {
  protected:
    // The lines as LoadSettings hands them over.
    void Build(const std::vector<std::string>& lines) {
        // An empty vector stands for a settings file without the section: the flag goes false and
        // the optional list is left unset rather than set to an empty list.
        INIUnit::Settings.UserAirportsPresent = !lines.empty();
        if (!lines.empty())
            INIUnit::Settings.UserAirportLines = lines;
        // Runs the real assembly, so sorting, parsing, merging and the messages are all exercised.
        // A test may call Build more than once; each call starts the table over.
        BuildAirportTable();
    }

    // Position of the exact code, 0 when absent; a plain scan so it never sounds.
    static int PositionOf(std::string_view code) {
        // Positions count from 1 to AirportCount() inclusive. FindAirport would not do here: it
        // accepts a prefix, and on a miss it plays the asterisk and answers 1, which looks like a
        // real position.
        for (int p = 1; p <= AirportCount(); ++p)
            if (AirportCode(p) == code)
                return p;
        // 0 is free to mean "absent" because the first row is at position 1. Callers assert p > 0
        // before they use the result.
        return 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Entry texts through the whole assembly: accepted with this record, or the exact message.

struct Expected {
    // The record after parsing, not the text typed: the code is upper-cased, quotes are removed
    // and overlong fields are already cut to their room.
    std::string code, city, country;
    double offset;
    std::string rule;
};

// One line of the settings section and its outcome. Either `accepted` holds the record and
// `message` is empty, or `accepted` is nullopt and `message` is the whole text of the fatal box.
struct EntryCase {
    std::string name;
    // Used only in the failure trace; the table is built from `handed`, so a difference between
    // the two does not fail a test.
    std::string fileLine; // the line as it stands in the section `airports`
    std::string handed;   // the text LoadSettings hands over for it
    std::optional<Expected> accepted;
    std::string message; // when rejected
};

// Lets GoogleTest print the case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

// WithParamInterface rather than TestWithParam, because CoreTest already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
class EntryTest : public AirportsTest, public ::testing::WithParamInterface<EntryCase> {};

// Feeds a single line through the assembly and checks both outcomes. A rejected line must give
// exactly one message, request the end and leave the built-in row count; an accepted one must be
// readable through every field accessor and sit in code order.
TEST_P(EntryTest, AssemblesOrRejects) {
    const EntryCase& c = GetParam();
    SCOPED_TRACE("file line: " + c.fileLine);
    Build({c.handed});

    // Checked before the outcomes split: a bad line requests the end of the program, yet the table
    // is still completed and marked ready.
    EXPECT_TRUE(AirportsReady());
    EXPECT_FALSE(INIUnit::Settings.UserAirportLines.has_value()) << "the list is released";
    if (!c.accepted) {
        EXPECT_EQ(shown, (Lines{c.message}));
        EXPECT_TRUE(Platform::EndRequested());
        EXPECT_EQ(AirportCount(), BuiltInCount());
        return;
    }
    const Expected& e = *c.accepted;
    EXPECT_EQ(shown, Lines{});
    EXPECT_FALSE(Platform::EndRequested());
    // A code that is already built in takes over that row, so SEA leaves the count alone while ZZZ
    // raises it by one.
    EXPECT_EQ(AirportCount(), BuiltInCount() + (IsBuiltInCode(e.code) ? 0 : 1));
    const int p = PositionOf(e.code);
    ASSERT_GT(p, 0) << e.code << " not in the table";
    EXPECT_EQ(AirportCode(p), e.code);
    // The short name ends before the first comma or opening parenthesis, whichever comes first:
    // "Auburn, WA" gives "Auburn". When neither occurs both finds return npos, and substr then
    // keeps the whole city.
    EXPECT_EQ(ShortCityName(p), e.city.substr(0, std::min(e.city.find(','), e.city.find('('))));
    EXPECT_EQ(AirportListLine(p), e.code + "-" + e.city + ", " + e.country);
    // Exact comparison of doubles works here because the offsets used, such as -8 and 5.75, have
    // exact binary forms.
    EXPECT_EQ(AirportGMTOffset(p), e.offset);
    EXPECT_EQ(AirportDLSRule(p), e.rule);
    // Still in code order around the new row.
    if (p > 1) {
        // The neighbour checks are strict, so they also show that no second row with the same code
        // stayed beside the new one.
        EXPECT_LT(AirportCode(p - 1), AirportCode(p));
    }
    if (p < AirportCount()) {
        EXPECT_LT(AirportCode(p), AirportCode(p + 1));
    }
}

// The two prefixes differ in the case of their first letter, "in" here and "In" below, and the
// tests compare whole messages, so both spellings must stay as they are.
const std::string kBadLine = "in INI file, bad line: ";
const std::string kBadCode = "In INI file, bad airport code: ";

// In these cases a line with an empty key is handed over without its leading "=", and a line with
// no "=" gains one at the end, so "; my airports" arrives as "; my airports=" and is judged as an
// entry like any other. A key stays in the text, which makes "X=ZZZ" the code and fails the length
// check. The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryTest,
    ::testing::
        Values(
            EntryCase{"LowerCaseCodeReplacesBuiltIn", "=sea, Seattle Test, US, -8, US", "sea, Seattle Test, US, -8, US",
                      Expected{"SEA", "Seattle Test", "US", -8, "US"}, ""},
            EntryCase{"NewCodeAfterTheLast", "=ZZZ,Test,US,-8,US", "ZZZ,Test,US,-8,US",
                      Expected{"ZZZ", "Test", "US", -8, "US"}, ""},
            EntryCase{"HelpExampleQuotedCity", "=S50, \"Auburn, WA\", US, -8, US", "S50, \"Auburn, WA\", US, -8, US",
                      Expected{"S50", "Auburn, WA", "US", -8, "US"}, ""},
            EntryCase{"TwoLetterCode", "=AB, City, X, 1, N", "AB, City, X, 1, N", std::nullopt,
                      kBadCode + "AB, City, X, 1, N"},
            EntryCase{"FourLetterCode", "=ABCD, City, X, 1, N", "ABCD, City, X, 1, N", std::nullopt,
                      kBadCode + "ABCD, City, X, 1, N"},
            EntryCase{"KeyBecomesPartOfTheCode", "X=ZZZ,Test,US,-8,US", "X=ZZZ,Test,US,-8,US", std::nullopt,
                      kBadCode + "X=ZZZ,Test,US,-8,US"},
            EntryCase{"CommentWithoutComma", "; my airports", "; my airports=", std::nullopt,
                      kBadLine + "; my airports="},
            EntryCase{"CommentWithComma", "; old: SEA, Seattle", "; old: SEA, Seattle=", std::nullopt,
                      kBadCode + "; old: SEA, Seattle="},
            EntryCase{"NothingAfterTheCode", "=ZZY,", "ZZY,", std::nullopt, kBadLine + "ZZY,"},
            EntryCase{"NoRuleField", "=ZZY,Test,US,-8", "ZZY,Test,US,-8", std::nullopt, kBadLine + "ZZY,Test,US,-8"},
            EntryCase{"ExtraField", "=ZZX,Test,US,-8,US,extra", "ZZX,Test,US,-8,US,extra", std::nullopt,
                      kBadLine + "ZZX,Test,US,-8,US,extra"},
            EntryCase{"EmptyRule", "=ZZW,Test,US,-8,", "ZZW,Test,US,-8,", Expected{"ZZW", "Test", "US", -8, ""}, ""},
            EntryCase{"SignInsideOffsetGivesZero", "=ZZV,Test,US,1-2,N", "ZZV,Test,US,1-2,N",
                      Expected{"ZZV", "Test", "US", 0, "N"}, ""},
            EntryCase{"LettersInOffset", "=ZZV,Test,US,UTC,N", "ZZV,Test,US,UTC,N", std::nullopt,
                      kBadLine + "ZZV,Test,US,UTC,N"},
            EntryCase{"QuotedCityKeepsItsComma", "=ZZT, \"Town, ST\", US, -6, US", "ZZT, \"Town, ST\", US, -6, US",
                      Expected{"ZZT", "Town, ST", "US", -6, "US"}, ""},
            EntryCase{"BlankBeforeQuotedCountryMakesItPlain", "=ZZT, \"Town, ST\", \"US\", -6, US",
                      "ZZT, \"Town, ST\", \"US\", -6, US", Expected{"ZZT", "Town, ST", "\"US\"", -6, "US"}, ""},
            EntryCase{"QuotedCountryIsUpperCased", "=ZZT, \"Town, ST\",\"us\", -6, US",
                      "ZZT, \"Town, ST\",\"us\", -6, US", Expected{"ZZT", "Town, ST", "US", -6, "US"}, ""},
            EntryCase{"ApostropheInsideQuotesNeverCloses", "=ZZS, \"O'Hare\", US, -6, US",
                      "ZZS, \"O'Hare\", US, -6, US", std::nullopt, kBadLine + "ZZS, \"O'Hare\", US, -6, US"},
            EntryCase{"ApostropheInPlainCity", "=ZZS, O'Hare, US, -6, US", "ZZS, O'Hare, US, -6, US",
                      Expected{"ZZS", "O'Hare", "US", -6, "US"}, ""},
            EntryCase{"DoubledQuoteInCity", "=ZZQ, \"Joe\"\"s\", US, 1, N", "ZZQ, \"Joe\"\"s\", US, 1, N",
                      Expected{"ZZQ", "Joe\"s", "US", 1, "N"}, ""},
            EntryCase{"TextBetweenQuotedCityAndComma", "=ZZQ, \"Town\" x, US, 1, N", "ZZQ, \"Town\" x, US, 1, N",
                      std::nullopt, kBadLine + "ZZQ, \"Town\" x, US, 1, N"},
            EntryCase{"QuotedCityLastField", "=ZZQ, \"Town\"", "ZZQ, \"Town\"", std::nullopt,
                      kBadLine + "ZZQ, \"Town\""},
            EntryCase{"EmptyText", "=", "", std::nullopt, kBadLine},
            EntryCase{"CommaFirst", "=,City,X,1,N", ",City,X,1,N", std::nullopt, kBadLine + ",City,X,1,N"},
            EntryCase{"EmptyCityField", "=ZZQ,,X,1,N", "ZZQ,,X,1,N", std::nullopt, kBadLine + "ZZQ,,X,1,N"},
            // After a quoted field the comma goes without trimming, so a blank offset is still seen.
            EntryCase{"BlankOffsetAfterQuotedCountry", "=ZZQ,Test,\"US\", ,N", "ZZQ,Test,\"US\", ,N",
                      Expected{"ZZQ", "Test", "US", 0, "N"}, ""},
            EntryCase{"BlankOffsetAfterPlainCountry", "=ZZQ,Test,US, ,N", "ZZQ,Test,US, ,N", std::nullopt,
                      kBadLine + "ZZQ,Test,US, ,N"},
            EntryCase{"OffsetRightAfterComma", "=ZZQ,Test,US,,N", "ZZQ,Test,US,,N", std::nullopt,
                      kBadLine + "ZZQ,Test,US,,N"},
            EntryCase{"FractionalOffsetAndBlanks", "=  zzq  ,  Some City  ,  Some Land  ,  +5.75  ,  EU  ",
                      "zzq  ,  Some City  ,  Some Land  ,  +5.75  ,  EU",
                      Expected{"ZZQ", "Some City", "Some Land", 5.75, "EU"}, ""},
            EntryCase{"OnlyBlanksAreTrimmed", "=ZZQ,\tTab,US,1,N", "ZZQ,\tTab,US,1,N",
                      Expected{"ZZQ", "\tTab", "US", 1, "N"}, ""},
            EntryCase{"LongFieldsAreCut", "=ZZQ,<45 x>,\"<40 y>\",1,NewZealandX",
                      "ZZQ," + std::string(45, 'x') + ",\"" + std::string(40, 'y') + "\",1,NewZealandX",
                      Expected{"ZZQ", std::string(39, 'x'), std::string(32, 'Y'), 1, "NewZealand"}, ""},
            EntryCase{
                "CutCountsBytes", "=ZZQ,<20 x e-acute>,Land,1,N",
                "ZZQ," +
                    [] {
                        // Twenty two-byte characters make 40 bytes, one more than the 39 the city
                        // field holds, although a count of characters would fit easily.
                        std::string s;
                        for (int k = 0; k < 20; ++k)
                            s += "\xc3\xa9";
                        return s;
                    }() +
                    ",Land,1,N",
                Expected{
                    "ZZQ",
                    [] {
                        std::string s;
                        for (int k = 0; k < 20; ++k)
                            s += "\xc3\xa9";
                        // The cut falls inside the last character: 19 whole ones take 38 bytes and
                        // the 39th byte is the first half of the twentieth. The expected value is
                        // therefore not valid UTF-8, on purpose.
                        return s.substr(0, 39);
                    }(),
                    "Land", 1, "N"},
                ""}),
    [](const ::testing::TestParamInfo<EntryCase>& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------------
// Assembly: several lines, their order, the messages, the room of the table.

TEST_F(AirportsTest, NoSectionGivesTheBuiltInTable) {
    // With no user lines the table must be the built-in rows in their own order, so position p
    // corresponds to index p - 1 of BuiltInAirports().
    Build({});
    EXPECT_TRUE(AirportsReady());
    EXPECT_EQ(AirportCount(), BuiltInCount());
    const auto& rows = BuiltInAirports();
    for (int p = 1; p <= AirportCount(); ++p)
        ASSERT_EQ(AirportListLine(p), std::string(rows[static_cast<std::size_t>(p - 1)].airportCode.view()) + "-" +
                                          rows[static_cast<std::size_t>(p - 1)].cityName.str() + ", " +
                                          rows[static_cast<std::size_t>(p - 1)].country.str());
    EXPECT_EQ(shown, Lines{});
}

// The assembly decodes the built-in rows straight from the record block into their slots: each
// position holds its record exactly, offset and rule included.
TEST_F(AirportsTest, TableHoldsEachRecordOfTheBlock) {
    // Compares the table with the raw block instead of BuiltInAirports(), so a decoding slip
    // shared by the table and that list's row order would still have to agree with the record at
    // each byte offset.
    Build({});
    ASSERT_EQ(AirportCount(), static_cast<int>(detail::kAirportBlockSize / kRecordSize));
    for (int p = 1; p <= AirportCount(); ++p) {
        // Position 1 is the record at byte 0, position 2 the one at byte kRecordSize, and so on;
        // this holds only while no user row has been merged in.
        const AirportRec r = DecodeRecord(detail::kAirportBlock + static_cast<std::size_t>(p - 1) * kRecordSize);
        ASSERT_EQ(AirportListLine(p), r.airportCode.str() + "-" + r.cityName.str() + ", " + r.country.str()) << p;
        ASSERT_EQ(AirportGMTOffset(p), r.GMTOffset) << p;
        ASSERT_EQ(AirportDLSRule(p), r.DLSRule.str()) << p;
    }
}

// The lines are sorted before they are merged, ignoring case, so "ZZT,A" goes ahead of "zzt,B"
// although it was given second. Two user lines with one code do not replace each other: both stay,
// side by side.
TEST_F(AirportsTest, SameCodeTwiceKeepsBothNextToEachOther) {
    Build({"zzt,B,US,2,N", "ZZT,A,US,1,N"});
    const int p = PositionOf("ZZT");
    ASSERT_GT(p, 0);
    EXPECT_EQ(AirportListLine(p), "ZZT-A, US");
    EXPECT_EQ(AirportListLine(p + 1), "ZZT-B, US");
    // If ZZT were a built-in code the first line would take that row over and only the second
    // would add one; the expression covers both situations.
    EXPECT_EQ(AirportCount(), BuiltInCount() + (IsBuiltInCode("ZZT") ? 1 : 2));
    // A lookup by a code held twice lands on the first of the two rows.
    EXPECT_EQ(FindAirport("zzt"), p);
}

TEST_F(AirportsTest, SecondOfTwoEqualCodesFollowsTheReplacedRow) {
    // After sorting, "SEA,First" comes first and takes over the built-in row; "SEA,Second" then
    // finds that row already replaced and is inserted behind it. Two lines thus add one row.
    Build({"SEA,Second,US,-8,US", "SEA,First,US,-8,US"});
    const int p = PositionOf("SEA");
    ASSERT_GT(p, 0);
    EXPECT_EQ(AirportCount(), BuiltInCount() + 1);
    EXPECT_EQ(AirportListLine(p), "SEA-First, US");
    EXPECT_EQ(AirportListLine(p + 1), "SEA-Second, US");
    EXPECT_EQ(FindAirport("SEA"), p);
}

TEST_F(AirportsTest, EveryBadLineIsToldInSortedOrderAndTheRestIsMerged) {
    // Sorted without regard to case the lines run ab, zzx, ZZY, ZZZ, and the messages come out in
    // that order, not in the order given. One bad line does not stop the work: each of the three
    // is reported, and the good ZZZ line is still merged.
    Build({"ZZY,", "ZZZ,Good,US,-8,US", "ab, City, X, 1, N", "zzx,Test,US,UTC,N"});
    EXPECT_EQ(shown, (Lines{kBadCode + "ab, City, X, 1, N", kBadLine + "zzx,Test,US,UTC,N", kBadLine + "ZZY,"}));
    EXPECT_TRUE(Platform::EndRequested());
    EXPECT_TRUE(AirportsReady());
    EXPECT_EQ(AirportCount(), BuiltInCount() + 1);
    // ZZZ sorts behind the built-in rows, so the good entry is expected at the last position.
    EXPECT_EQ(AirportListLine(AirportCount()), "ZZZ-Good, US");
    EXPECT_FALSE(INIUnit::Settings.UserAirportLines.has_value());
}

TEST_F(AirportsTest, SortUsesTheCollationSeamAndKeepsEqualLinesInOrder) {
    // Starts from a copy of the installed seams so that the fixture's recorders stay in place when
    // the changed set is installed; a fresh Seams object would lose them.
    Platform::Seams seams = Platform::Current();
    // Calls every pair of lines equal, so the order that comes out can only be the order that went
    // in, and only a stable sort guarantees that.
    seams.compareNoCase = [](const std::string&, const std::string&) { return 0; };
    Platform::Install(seams);
    std::vector<std::string> lines; // enough lines that an unstable sort would move some
    // The cities count down from 40 to 1, so neither a text sort nor a numeric one could produce
    // the expected sequence by accident.
    for (int k = 40; k > 0; --k)
        lines.push_back("ZZT," + std::to_string(k) + ",US,1,N");
    Build(lines);
    const int p = PositionOf("ZZT");
    ASSERT_GT(p, 0);
    // Row p + k must hold city 40 - k: the first ZZT row is "40" and the last, at p + 39, is "1".
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(AirportListLine(p + k), "ZZT-" + std::to_string(40 - k) + ", US")
            << "equal under the seam: order kept";

    // Back to a table that is not ready before the second half, so that nothing of the forty rows
    // carries over.
    AirportData::ResetForTests();
    // Swapping the operands turns the order round, so B sorts before A. Both lines share the code
    // ZZT, so the reversal shows in their order without disturbing the code order of the table.
    seams.compareNoCase = [](const std::string& a, const std::string& b) { return b.compare(a); };
    Platform::Install(seams);
    Build({"ZZT,A,US,1,N", "ZZT,B,US,2,N"});
    // p from the first build is still right, because the rows in front of ZZT are the same
    // built-in rows in both builds.
    EXPECT_EQ(AirportListLine(p), "ZZT-B, US") << "reversed by the seam";
    EXPECT_EQ(AirportListLine(p + 1), "ZZT-A, US");
}

TEST_F(AirportsTest, DefaultSortIgnoresLetterCase) {
    // A plain byte comparison would put both upper-case lines first and give A, c, b. Getting A,
    // b, c shows that case is ignored.
    Build({"zzt,b,US,2,N", "ZZT,A,US,1,N", "ZZT,c,US,3,N"});
    const int p = PositionOf("ZZT");
    ASSERT_GT(p, 0);
    EXPECT_EQ(AirportListLine(p), "ZZT-A, US");
    EXPECT_EQ(AirportListLine(p + 1), "ZZT-b, US");
    EXPECT_EQ(AirportListLine(p + 2), "ZZT-c, US");
}

TEST_F(AirportsTest, AHundredEntriesAllLoad) {
    std::vector<std::string> lines;
    lines.reserve(100);
    // Builds a hundred different codes: k = 60 gives '1', 'K', 'C', so "1KC". They are not
    // generated in sorted order (k = 1 is "0BA", k = 25 is "0AB"), so the sort has real work to
    // do.
    for (int k = 0; k < 100; ++k)
        lines.push_back(std::string{"01"[k / 50], char('A' + k % 25), char('A' + k / 25)} + ",City,Land,1,N");
    Build(lines);
    EXPECT_EQ(shown, Lines{});
    EXPECT_EQ(AirportCount(), BuiltInCount() + 100);
    // Starts at 2 because each row is compared with the one before it. The strict comparison also
    // rules out duplicate codes.
    for (int p = 2; p <= AirportCount(); ++p)
        ASSERT_LT(AirportCode(p - 1), AirportCode(p)) << "at " << p;
}

// More entries than the table holds: those that fit load, a replacement needs no room, the
// first refused line is named once, and no built-in row is lost.
TEST_F(AirportsTest, EntriesBeyondTheRoomAreRefusedWithOneMessage) {
    // The number of rows that can be added before the table is full. It is computed, so the test
    // follows changes to the capacity or to the built-in data.
    const int room = kTableCapacity - BuiltInCount();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(room) + 3);
    // Counts like an odometer: k = 700 gives "1AY". The codes rise with k, so sorting keeps this
    // order and the line at index `room` is the first one without a place. The first character is
    // a digit only while k stays below 6760.
    for (int k = 0; k < room + 3; ++k) // digit-first codes sort before every built-in row
        lines.push_back(std::string{char('0' + k / 676), char('A' + k / 26 % 26), char('A' + k % 26)} + ",C,L,1,N");
    const std::string firstRefused = lines[static_cast<std::size_t>(room)];
    const std::string lastBuiltIn(BuiltInAirports().back().airportCode.view());
    // Sorts after the digit-first codes, so it is handled when the table is already full. It must
    // still be accepted, since it overwrites a row instead of adding one.
    lines.push_back(lastBuiltIn + ",Replaced,L,1,N");
    Build(lines);

    // Three lines are refused, but the box appears once and names the first of them.
    EXPECT_EQ(shown, (Lines{"in INI file, too many airports; first line not loaded: " + firstRefused}));
    EXPECT_TRUE(Platform::EndRequested());
    EXPECT_EQ(AirportCount(), kTableCapacity);
    EXPECT_EQ(AirportCode(room), lines[static_cast<std::size_t>(room - 1)].substr(0, 3));
    // The added rows take positions 1 to room, which moves the first built-in row to room + 1.
    EXPECT_EQ(AirportCode(room + 1), std::string(BuiltInAirports().front().airportCode.view()));
    EXPECT_EQ(AirportListLine(kTableCapacity), lastBuiltIn + "-Replaced, L");
    // The refused line must be absent altogether, not squeezed in at the cost of another row.
    EXPECT_EQ(PositionOf(firstRefused.substr(0, 3)), 0);
}

// The second build follows without a reset in between, so it must itself clear what the longer
// table left behind. Otherwise the two slots past the new count would still hold old rows.
TEST_F(AirportsTest, RebuildingStartsAfresh) {
    Build({"ZZZ,Test,US,-8,US", "ZZY,Test,US,-8,US"});
    ASSERT_EQ(AirportCount(), BuiltInCount() + 2);
    Build({});
    EXPECT_EQ(AirportCount(), BuiltInCount());
    EXPECT_EQ(AirportCode(BuiltInCount() + 1), "") << "slots beyond the count hold empty records";
    EXPECT_EQ(AirportCode(BuiltInCount() + 2), "");
}

// ---------------------------------------------------------------------------------------------
// The entry's pieces.

TEST(FmtErr, PrefixesAndSortedLineText) {
    const std::vector<std::string> lines{"AB, x", "ZZY,"};
    EXPECT_EQ(fmterr(2, 1, lines), "In INI file, bad airport code: AB, x");
    EXPECT_EQ(fmterr(1, 2, lines), "in INI file, bad line: ZZY,");
}

TEST(ParseAirportEntry, StopsAtTheFirstFailedCheck) {
    // The code check fails before the offset is looked at: code 2, not 1.
    EXPECT_EQ(ParseAirportEntry("ABCD,x,y,UTC,N").error, EntryError::BadCode);
    // The same entry with a three-letter code passes the code check, so now the offset "UTC" is
    // what fails.
    EXPECT_EQ(ParseAirportEntry("ABC,x,y,UTC,N").error, EntryError::BadLine);
    // Blanks around the fields go, the code is upper-cased, and the quoted city keeps its comma
    // and parentheses.
    const ParsedEntry ok = ParseAirportEntry(" dr1 , \"Spokane, WA (DRHA)\", US, -8, US ");
    ASSERT_EQ(ok.error, EntryError::None);
    EXPECT_EQ(ok.rec.airportCode.view(), "DR1");
    EXPECT_EQ(ok.rec.cityName.view(), "Spokane, WA (DRHA)");
    EXPECT_EQ(ok.rec.country.view(), "US");
    EXPECT_EQ(ok.rec.GMTOffset, -8);
    EXPECT_EQ(ok.rec.DLSRule.view(), "US");
}

// Only the blank character counts as space. In the last case the tabs are the outermost
// characters, so the blanks next to them stay as well.
TEST(TrimSpaces, OnlyBlanks) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("\t a \t"), "\t a \t");
}

struct OffsetCase {
    std::string text;
    double value;
};

// The quotes make an empty text or a leading blank visible in a failure message.
std::ostream& operator<<(std::ostream& os, const OffsetCase& c) { return os << '"' << c.text << '"'; }

class OffsetValueTest : public ::testing::TestWithParam<OffsetCase> {};

// A text that is not a plain decimal number gives 0 rather than an error, so the caller cannot
// tell "1-2" from "0" by the result.
TEST_P(OffsetValueTest, Value) {
    const double v = OffsetValue(GetParam().text);
    EXPECT_EQ(v, GetParam().value) << '"' << GetParam().text << '"';
    // Needs its own check because -0.0 == 0.0 is true, so the comparison above would let it
    // through. A negative zero would be printed with a minus sign.
    EXPECT_FALSE(std::signbit(v) && v == 0) << "no negative zero";
}

// Accepted are an optional single sign, digits and at most one point, with digits needed on only
// one side of it. A sign elsewhere, a second point, a lone sign or point, an exponent and an
// untrimmed blank all give 0.
INSTANTIATE_TEST_SUITE_P(Offsets, OffsetValueTest,
                         ::testing::Values(OffsetCase{"-8", -8}, OffsetCase{"5.75", 5.75}, OffsetCase{".5", 0.5},
                                           OffsetCase{"5.", 5}, OffsetCase{"+3", 3}, OffsetCase{"-.5", -0.5},
                                           OffsetCase{"007", 7}, OffsetCase{"-9.50", -9.5}, OffsetCase{"-0", 0},
                                           OffsetCase{"", 0}, OffsetCase{"+", 0}, OffsetCase{"-", 0},
                                           OffsetCase{".", 0}, OffsetCase{"1-2", 0}, OffsetCase{"5.5.5", 0},
                                           OffsetCase{"--3", 0}, OffsetCase{"3+", 0}, OffsetCase{" 3", 0},
                                           OffsetCase{"1e2", 0}));

// `start` and `endPos` count from 1, and `endPos` is the position just after the closing quote. In
// "\"abc\",x" the quotes are at 1 and 5, so endPos is 6, the comma.
struct QuotedCase {
    std::string name;
    std::string text;
    int start;
    std::string value;
    QuoteError error;
    int endPos; // checked when there is no error
};

std::ostream& operator<<(std::ostream& os, const QuotedCase& c) { return os << c.name; }

class ReadQuotedFieldTest : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(ReadQuotedFieldTest, Reads) {
    const QuotedCase& c = GetParam();
    const QuotedField q = ReadQuotedField(c.text, c.start);
    EXPECT_EQ(q.error, c.error);
    EXPECT_EQ(q.value, c.value);
    // After an error the end position is not part of the contract being tested; the 0 in those
    // cases is a filler.
    if (c.error == QuoteError::None) {
        EXPECT_EQ(q.endPos, c.endPos);
    }
}

// n alternating quote characters open n quotations; closing them in reverse ends the field.
std::string Nested(int n) {
    // For n = 2 the text is "'x'" followed by ,rest: the double quote opens first and closes last.
    std::string open, close;
    for (int k = 0; k < n; ++k) {
        const char q = k % 2 ? '\'' : '"';
        open += q;
        // Inserted at the front so the closing quotes come out in the reverse order of the opening
        // ones, as nesting requires.
        close.insert(close.begin(), q);
    }
    return open + "x" + close + ",rest";
}

// A doubled quote stands for one only at the outermost level; inside a nested quotation both
// characters stay. The other kind of quote opens a nested quotation that must be closed too, which
// is why O'Hare in double quotes is unterminated. Nested(32) has 65 characters before the comma,
// so the field ends at 66 and its value is the 63 characters between the outer quotes. One level
// more exceeds the depth limit and is reported as unterminated.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadQuotedFieldTest,
    ::testing::Values(QuotedCase{"Double", "\"abc\",x", 1, "abc", QuoteError::None, 6},
                      QuotedCase{"ApostropheAfterBlanks", "  'a b',x", 1, "a b", QuoteError::None, 8},
                      QuotedCase{"FromAPosition", "ab \"cd\" e", 3, "cd", QuoteError::None, 8},
                      QuotedCase{"Empty", "\"\",x", 1, "", QuoteError::None, 3},
                      QuotedCase{"NestedStaysInValue", "\"a'b'c\"", 1, "a'b'c", QuoteError::None, 8},
                      QuotedCase{"DoubledQuote", "\"say \"\"hi\"\"\"", 1, "say \"hi\"", QuoteError::None, 13},
                      QuotedCase{"DoubledApostrophe", "''''", 1, "'", QuoteError::None, 5},
                      QuotedCase{"NoDoublingInsideNested", "\"a'b''c'd\"", 1, "a'b''c'd", QuoteError::None, 11},
                      QuotedCase{"UnclosedNested", "\"O'Hare\", US", 1, "", QuoteError::Unterminated, 0},
                      QuotedCase{"Unclosed", "\"abc", 1, "", QuoteError::Unterminated, 0},
                      QuotedCase{"LoneQuote", "\"", 1, "", QuoteError::Unterminated, 0},
                      QuotedCase{"NoQuote", "x\"a\"", 1, "", QuoteError::NoQuote, 0},
                      QuotedCase{"EmptyText", "", 1, "", QuoteError::NoQuote, 0},
                      QuotedCase{"OnlyBlanks", "   ", 1, "", QuoteError::NoQuote, 0},
                      QuotedCase{"ThirtyTwoDeep", Nested(32), 1, Nested(32).substr(1, 63), QuoteError::None, 66},
                      QuotedCase{"ThirtyThreeDeep", Nested(33), 1, "", QuoteError::Unterminated, 0}),
    [](const ::testing::TestParamInfo<QuotedCase>& p) { return p.param.name; });

// `start` counts from 1: deleting 2 characters from position 3 of "abcdef" takes out "cd" and
// leaves "abef".
struct DeleteCase {
    std::string s;
    int start, count;
    std::string result;
};

std::ostream& operator<<(std::ostream& os, const DeleteCase& c) {
    return os << '"' << c.s << "\" " << c.start << ' ' << c.count;
}

class StrDeleteTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(StrDeleteTest, Deletes) {
    const DeleteCase& c = GetParam();
    EXPECT_EQ(str_delete(c.s, c.start, c.count), c.result);
}

// A count that runs past the end is cut to what is left, so 99 from position 4 removes "def". A
// count of 0 with a valid start is allowed and changes nothing.
INSTANTIATE_TEST_SUITE_P(Ranges, StrDeleteTest,
                         ::testing::Values(DeleteCase{"abcdef", 1, 2, "cdef"}, DeleteCase{"abcdef", 3, 2, "abef"},
                                           DeleteCase{"abcdef", 6, 1, "abcde"}, DeleteCase{"abcdef", 4, 99, "abc"},
                                           DeleteCase{"abcdef", 2, 0, "abcdef"}, DeleteCase{"abcdef", 1, 6, ""}));

// Arguments that end the program, with the full text printed before it exits.
struct BoundsCase {
    std::string s;
    int start, count;
    std::string report;
};

std::ostream& operator<<(std::ostream& os, const BoundsCase& c) {
    return os << '"' << c.s << "\" " << c.start << ' ' << c.count;
}

class StrDeleteBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// The report goes to standard output; the child sends it to stderr, where the death test reads.
TEST_P(StrDeleteBoundsTest, ReportsOnStdoutAndExitsWithOne) {
    const BoundsCase& c = GetParam();
    // The statement runs in a child process, since str_delete ends the process here. Flushing
    // before the redirect keeps output already buffered from earlier out of the captured text,
    // which Eq compares as a whole.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            str_delete(c.s, c.start, c.count);
        },
        ::testing::ExitedWithCode(1), ::testing::Eq(c.report));
}

// The third parameter is reported after it has been cut to the characters left: from position 4 of
// "abc" that is 3 - 4 + 1 = 0, so a count of 1 is printed as 0. A negative count is printed
// unchanged. An empty string has no valid start, not even 1.
INSTANTIATE_TEST_SUITE_P(
    OutOfBounds, StrDeleteBoundsTest,
    ::testing::Values(
        BoundsCase{"abc", 0, 1, "str_delete: bounds problem.\nparm 1   : abc\nparm 2   : 0\nparm 3   : 1\n"},
        BoundsCase{"abc", 4, 1, "str_delete: bounds problem.\nparm 1   : abc\nparm 2   : 4\nparm 3   : 0\n"},
        BoundsCase{"abc", 2, -1, "str_delete: bounds problem.\nparm 1   : abc\nparm 2   : 2\nparm 3   : -1\n"},
        BoundsCase{"", 1, 1, "str_delete: bounds problem.\nparm 1   : \nparm 2   : 1\nparm 3   : 0\n"}));

TEST(DecodeRecord, ReadsTheLayoutAndKeepsLengthsInsideTheirFields) {
    // The extra 16 bytes belong to the array, so a decoder that trusted a bad length would read
    // '#' characters and fail the comparison instead of running out of bounds.
    std::array<unsigned char, kRecordSize + 16> block{}; // trailing bytes a bad length could reach
    block.fill('#');
    unsigned char* r = block.data();
    // Clears the record alone and leaves the '#' filler behind it.
    std::memset(r, 0, kRecordSize);
    // Each text field is a length byte followed by its characters: the code's length is at 0 and
    // its text from 1, the city's length at 4, the country's at 44 and the rule's at 88.
    r[0] = 3;
    std::memcpy(r + 1, "KTM", 3);
    r[4] = 200; // beyond the city's room
    std::memset(r + 5, 'c', 39);
    r[44] = 5;
    std::memcpy(r + 45, "Nepal", 5);
    const unsigned char offset575[8] = {0, 0, 0, 0, 0, 0, 0x17, 0x40}; // 5.75, little-endian
    std::memcpy(r + 80, offset575, 8);
    // Largest value a length byte can hold, against a field of 10 characters. The rule is the last
    // field filled here, so an unchecked length would run on towards the filler.
    r[88] = 255;
    std::memset(r + 89, 'R', 10);
    const AirportRec rec = DecodeRecord(r);
    EXPECT_EQ(rec.airportCode.view(), "KTM");
    // Cut to the 39 bytes of the field. Taking the stored 200 would have drawn in the country and
    // the bytes after it.
    EXPECT_EQ(rec.cityName.view(), std::string(39, 'c'));
    EXPECT_EQ(rec.country.view(), "Nepal");
    EXPECT_EQ(rec.GMTOffset, 5.75);
    EXPECT_EQ(rec.DLSRule.view(), std::string(10, 'R'));
}

// '@', '`' and '{' are the direct neighbours of the letter ranges in ASCII and would change if a
// range limit were off by one. Bytes above 127 pass through, so UTF-8 letters such as ü stay
// intact.
TEST(AsciiUpper, OnlyAToZ) {
    EXPECT_EQ(AsciiUpper("sea-Zürich, {x}@`z"), "SEA-ZüRICH, {X}@`Z");
    EXPECT_EQ(AsciiUpper("\xc3\xa9"), "\xc3\xa9");
}

// ---------------------------------------------------------------------------------------------
// Lookups over a table with rows of our own (digit-first codes sort before every built-in).

class LookupTest : public AirportsTest {
  protected:
    // The base SetUp must run first: it installs the recorders and resets the modules, which would
    // wipe a table built earlier. The codes are listed in ascending order and sort before the
    // built-in rows, so line n is at position n, and the tests below use those numbers directly.
    void SetUp() override {
        AirportsTest::SetUp();
        Build({"0A1, \"Seattle, WA\", United States, -8, US", "0A2, London(Heathrow), United Kingdom, 0, EU",
               "0A3, \"Pilot Point, AK(Ugashnik Bay)\", United States, -9, Us", "0B1, Anaa, French Polynesia, -10, N",
               "0B2, \", starts with a comma\", X, 14, N", "0B3, Mumbai (Bombay), India, 5.5, N",
               "0C1, \"(Paren), then comma\", X, 5.75, N", "0C2, Big, X, 1234.5, N", "0C3, Mid, X, 123.456, N",
               "0C4, Zero, X, -0, N", "0C5, Kathmandu, Nepal, 5.75, N"});
        // Stops here if a line was rejected, since one missing row would shift the positions the
        // tests rely on.
        ASSERT_EQ(shown, Lines{});
        ASSERT_EQ(AirportCode(1), "0A1");
    }
};

TEST_F(LookupTest, FindAirportFirstMatchIgnoringCase) {
    struct Case {
        std::string text;
        int position;
        int sounds;
    };
    // The text is matched as a prefix of the code and the first match wins, so "0b" finds 0B1 at
    // 4. The empty text matches the first row silently. A miss also returns 1 but plays the
    // asterisk once; "0A1X" and "0a1 " miss because they are longer than any code they begin with.
    const std::vector<Case> cases{
        {"", 1, 0},   {"0a1", 1, 0},  {"0A3", 3, 0}, {"0b", 4, 0},   {"0", 1, 0},
        {"0C", 7, 0}, {"0A1X", 1, 1}, {"0D", 1, 1},  {"0a1 ", 1, 1}, {"0Z", 1, 1},
    };
    for (const Case& c : cases) {
        // Reset for each case, so the count belongs to this lookup alone.
        asterisks = 0;
        EXPECT_EQ(FindAirport(c.text), c.position) << '"' << c.text << '"';
        EXPECT_EQ(asterisks, c.sounds) << '"' << c.text << '"';
    }
    EXPECT_EQ(shown, Lines{});
}

// The cut leaves the text before it untouched, so "Mumbai (Bombay)" keeps its trailing blank, and
// a city that begins with a comma or parenthesis gives an empty name.
TEST_F(LookupTest, ShortCityName) {
    EXPECT_EQ(ShortCityName(1), "Seattle");
    EXPECT_EQ(ShortCityName(2), "London");
    EXPECT_EQ(ShortCityName(3), "Pilot Point");
    EXPECT_EQ(ShortCityName(4), "Anaa");
    EXPECT_EQ(ShortCityName(5), "");
    EXPECT_EQ(ShortCityName(6), "Mumbai ");
    EXPECT_EQ(ShortCityName(7), "");
}

TEST_F(LookupTest, ListLineAndHint) {
    EXPECT_EQ(AirportListLine(1), "0A1-Seattle, WA, United States");
    // The hint is the list line, a semicolon and a blank, the offset with two decimals
    // right-aligned in six columns, and the rule in brackets. -8 becomes " -8.00"; 1234.5 needs
    // seven columns and widens the text instead of being cut. 123.456 is rounded to 123.46, and
    // the offset given as -0 shows no sign.
    const std::vector<std::pair<int, std::string>> hints{
        {1, "0A1-Seattle, WA, United States;  -8.00[US]"},
        {2, "0A2-London(Heathrow), United Kingdom;   0.00[EU]"},
        {4, "0B1-Anaa, French Polynesia; -10.00[N]"},
        {5, "0B2-, starts with a comma, X;  14.00[N]"},
        {6, "0B3-Mumbai (Bombay), India;   5.50[N]"},
        {8, "0C2-Big, X; 1234.50[N]"},
        {9, "0C3-Mid, X; 123.46[N]"},
        {10, "0C4-Zero, X;   0.00[N]"},
        {11, "0C5-Kathmandu, Nepal;   5.75[N]"},
    };
    for (const auto& [pos, hint] : hints)
        EXPECT_EQ(AirportHint(pos), hint);
}

TEST_F(LookupTest, FieldAccessors) {
    EXPECT_EQ(AirportGMTOffset(7), 5.75);
    // The rule keeps the case in which it was typed, unlike the code.
    EXPECT_EQ(AirportDLSRule(3), "Us");
    // The added rows all sort in front, so the last position still belongs to the last built-in
    // row.
    EXPECT_EQ(AirportCode(AirportCount()), std::string(BuiltInAirports().back().airportCode.view()));
}

// Stepping past either end goes to the other end. Positions outside the table lead to an end too:
// Next gives the first row, Previous the last.
TEST_F(LookupTest, NavigationWrapsAround) {
    const int last = AirportCount();
    EXPECT_EQ(NextAirport(1), 2);
    EXPECT_EQ(NextAirport(last - 1), last);
    EXPECT_EQ(NextAirport(last), 1);
    EXPECT_EQ(PreviousAirport(2), 1);
    EXPECT_EQ(PreviousAirport(1), last);
    EXPECT_EQ(PreviousAirport(last), last - 1);
    // Positions no caller passes still lead back into the table.
    EXPECT_EQ(NextAirport(0), 1);
    EXPECT_EQ(NextAirport(last + 5), 1);
    EXPECT_EQ(PreviousAirport(0), last);
    EXPECT_EQ(PreviousAirport(last + 5), last);
}

TEST_F(LookupTest, PositionsOutsideTheTableGiveTheEmptyRecord) {
    // The two int limits guard the position arithmetic: pos - 1 would overflow for INT_MIN, so the
    // range must be checked before any index is computed.
    for (int pos : {0, -1, INT_MIN, AirportCount() + 1, kTableCapacity, kTableCapacity + 1, INT_MAX}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(AirportCode(pos), "");
        EXPECT_EQ(ShortCityName(pos), "");
        // An empty record still goes through the normal formatting, so the separators remain. A
        // table that was never built gives an empty string instead.
        EXPECT_EQ(AirportListLine(pos), "-, ");
        EXPECT_EQ(AirportHint(pos), "-, ;   0.00[]");
        EXPECT_EQ(AirportGMTOffset(pos), 0);
        EXPECT_EQ(AirportDLSRule(pos), "");
    }
    EXPECT_EQ(shown, Lines{});
}

TEST_F(AirportsTest, UninitializedTableReportsAndCarriesOnEmpty) {
    // The fixture's reset leaves the table not ready, and this test does not call Build.
    ASSERT_FALSE(AirportsReady());
    // This first lookup triggers the report and the end request; the calls that follow only have
    // to return harmless values.
    EXPECT_EQ(AirportCount(), 0);
    ASSERT_EQ(shown, (Lines{"airports table uninitialized"}));
    EXPECT_TRUE(Platform::EndRequested());

    // Still 1, as for any miss, although there is no row 1. The accessors must therefore accept
    // position 1 on an empty table.
    EXPECT_EQ(FindAirport(""), 1);
    EXPECT_EQ(asterisks, 1) << "nothing to match, even for the empty text";
    EXPECT_EQ(AirportCode(1), "");
    EXPECT_EQ(ShortCityName(1), "");
    EXPECT_EQ(AirportListLine(1), "");
    EXPECT_EQ(AirportHint(1), "");
    EXPECT_EQ(AirportGMTOffset(1), 0);
    EXPECT_EQ(AirportDLSRule(1), "");
    EXPECT_EQ(NextAirport(1), 1);
    EXPECT_EQ(PreviousAirport(1), 1);
    EXPECT_EQ(shown.size(), 1u) << "the same failure is told once";

    // Every lookup makes the check, not only the first.
    for (const auto& lookup : std::vector<std::function<void()>>{
             [] { FindAirport("A"); }, [] { AirportCount(); }, [] { AirportCode(1); }, [] { ShortCityName(1); },
             [] { AirportListLine(1); }, [] { AirportHint(1); }, [] { AirportGMTOffset(1); }, [] { AirportDLSRule(1); },
             [] { NextAirport(1); }, [] { PreviousAirport(1); }}) {
        // A failure is told once until the request is reset, so without this line the later
        // lookups would stay silent and the check would prove nothing about them.
        Platform::ResetEndRequest();
        shown.clear();
        lookup();
        EXPECT_EQ(shown, (Lines{"airports table uninitialized"}));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ICAO codes: a four-letter code in any case names its built-in row wherever the working table
// holds it, and nothing else does.
TEST_F(AirportsTest, IcaoCodesNameTheirBuiltInRow) {
    // A user entry sorted first moves every built-in row one position down.
    Build({"0A1, Mine, X, 1, N"});
    // Confirms that the user row really sorted first; without the shift the test could not tell a
    // built-in row number from a table position.
    ASSERT_EQ(AirportCode(1), "0A1");
    struct Case {
        std::string text;
        std::string code; // "" where no airport has it
    };
    // The misses cover an unknown code, wrong lengths, a digit among the letters, the empty text,
    // a three-letter airport code, and such a code padded to four characters with a blank.
    const std::vector<Case> cases{
        {"KSEA", "SEA"}, {"egll", "LHR"}, {"VHHH", "HKG"}, {"YSSY", "SYD"}, {"kJfK", "JFK"}, {"ZZZZ", ""},
        {"EGL", ""},     {"EGLLX", ""},   {"EG1L", ""},    {"", ""},        {"SEA", ""},     {"LHR ", ""},
    };
    for (const Case& c : cases) {
        const int pos = FindIcao(c.text);
        // PositionOf supplies the place in the working table, so an answer that ignored the row
        // added in front would be off by one.
        EXPECT_EQ(pos, c.code.empty() ? 0 : PositionOf(c.code)) << '"' << c.text << '"';
        if (pos != 0) {
            // The way back from position to code gives upper case, whatever case was searched for.
            EXPECT_EQ(IcaoCode(pos), AsciiUpper(c.text));
        }
    }
    // City codes, the Greenwich Mean Time clock and the user's own airports have none.
    for (const char* code : {"LON", "NYC", "GMT", "DR1", "0A1"})
        EXPECT_EQ(IcaoCode(PositionOf(code)), "") << code;
    // BuiltInIcao takes a row number of the built-in list, counted from 1, and gives an empty text
    // on either side of that range.
    EXPECT_EQ(BuiltInIcao(0), "");
    EXPECT_EQ(BuiltInIcao(BuiltInCount() + 1), "");
    // Both calls work on built-in row numbers, so the user row that shifts the working table has
    // no effect here.
    EXPECT_EQ(BuiltInIcao(BuiltInRowOfCode("LHR")), "EGLL");
    EXPECT_EQ(shown, Lines{});
}

TEST_F(AirportsTest, AUserRowInPlaceOfABuiltInOneHasNoIcaoCode) {
    // It carries nothing of the built-in row, so its ICAO code names no airport.
    Build({"LHR, My Heathrow, United Kingdom, 0, EU"});
    EXPECT_EQ(IcaoCode(PositionOf("LHR")), "");
    // The built-in data still has EGLL, but the row that carried it is gone from the working
    // table, so the search must answer 0 rather than point at the user's row.
    EXPECT_EQ(FindIcao("EGLL"), 0);
    EXPECT_EQ(FindIcao("KSEA"), PositionOf("SEA"));
}

TEST_F(AirportsTest, SearchFindsAWholeIcaoCodeBesideTheListLines) {
    Build({});
    // The search text must already be in upper case, as the parameter's name says. The codes are
    // collected in table order, so a whole list can be compared at once.
    const auto matches = [](std::string_view upper) {
        std::vector<std::string> codes;
        for (int p = 1; p <= AirportCount(); ++p)
            if (SearchMatches(p, upper))
                codes.push_back(AirportCode(p));
        return codes;
    };
    EXPECT_EQ(matches("EGLL"), Lines{"LHR"});
    EXPECT_EQ(matches("VHHH"), Lines{"HKG"});
    // A part of a code finds only what the list lines hold: "sea" keeps its nine lines.
    EXPECT_EQ(matches("EGL"), Lines{});
    // KSEA contains "SEA", but a partial ICAO code does not count as a match. The number depends
    // on the built-in rows and has to be adjusted if rows containing "sea" are added or removed.
    EXPECT_EQ(matches("SEA").size(), 9u);
    const std::vector<std::string> heathrow = matches("HEATHROW");
    // Checks only that LHR is among the results, since other rows may hold the word as well.
    EXPECT_NE(std::find(heathrow.begin(), heathrow.end(), "LHR"), heathrow.end());
}
