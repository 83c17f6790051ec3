// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The built-in airport rows as shipped: their count, order, extremes, distributions and the
// rows other parts of the program rely on by name.
#include "airports/AirportData.h"
#include "core_fixture.h"
#include "platform.h"
#include "settings/INIUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace AirportData;

namespace {

using Lines = std::vector<std::string>;

// A table row copied into plain strings and a number, so a test can write the row it expects in
// braces and compare all five fields in one EXPECT_EQ.
struct Row {
    std::string code, city, country;
    double offset;
    std::string rule;
};

// googletest finds this operator through Row's namespace and prints both rows when a comparison
// fails, as in SEA|Seattle, WA|United States|-8|US.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.code << '|' << r.city << '|' << r.country << '|' << r.offset << '|' << r.rule;
}

// Fills the fields by position. Four of the five are strings, so a swapped pair would still
// compile; keep the order of Row's members.
Row RowOf(const AirportRec& r) {
    return {r.airportCode.str(), r.cityName.str(), r.country.str(), r.GMTOffset, r.DLSRule.str()};
}

// Exact comparison of the offset works because the table holds whole, half and quarter hours,
// which a double stores exactly. The strings are compared with case and blanks, so the rules Us
// and US differ.
bool operator==(const Row& a, const Row& b) {
    return a.code == b.code && a.city == b.city && a.country == b.country && a.offset == b.offset && a.rule == b.rule;
}

// The cast matters where plain char is signed: byte 0xC3 would be negative there and pass as below
// 0x80.
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Well-formed UTF-8: shortest forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    // Each turn consumes one whole character. The lead byte sets n, the number of bytes that
    // follow it, and the top bits of cp; each following byte then adds six bits.
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // Starts at 0xC2 because 0xC0 and 0xC1 could encode nothing above 0x7F, so the
            // shortest-form check further down needs no case for n == 1. Example: C3 BC gives 3 <<
            // 6 | 0x3C = 0xFC.
            n = 1, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3, cp = b & 0x07;
        } else {
            // Reached by a continuation byte without a lead, by 0xC0 and 0xC1, and by 0xF5 and
            // above, which would lie past U+10FFFF.
            return false;
        }
        // i + n is the index of the character's last byte. A lone C3 gives 0 + 1 >= 1 and is
        // refused before s[i + k] can read past the end.
        if (i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Can be judged once all the bits are in: E0 80 80 decodes to 0, below 0x800; ED A0 80 to
        // 0xD800, the first surrogate; F4 90 80 80 would give 0x110000.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

class BuiltInTable : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        BuildAirportTable();
    }

    // The raw rows, counted from 0. The lookups work on the built table and count positions from
    // 1.
    static const std::vector<AirportRec>& Rows() { return BuiltInAirports(); }

    // The row with exactly this code, through the lookups the windows use.
    Row Lookup(const std::string& code) {
        // FindAirport answers 1 on a miss, which is also the position of AAA, so a miss is
        // recognised by the rise in asterisks.
        const int before = asterisks;
        const int p = FindAirport(code);
        EXPECT_EQ(asterisks, before) << code << " not found";
        // The beginning of a code is enough for FindAirport, so the full code is checked as well.
        EXPECT_EQ(AirportCode(p), code);
        // Position p matches row p - 1 while the table holds the built-in rows alone. With user
        // airports merged in, positions shift, so HelpExamples reads the table through AirportCode
        // and AirportListLine instead.
        return RowOf(BuiltInAirports()[static_cast<std::size_t>(p - 1)]);
    }
};

TEST_F(BuiltInTable, CountFirstAndLast) {
    EXPECT_EQ(Rows().size(), 5522u);
    EXPECT_EQ(AirportCount(), 5522);
    EXPECT_EQ(RowOf(Rows().front()), (Row{"AAA", "Anaa", "French Polynesia", -10, "N"}));
    EXPECT_EQ(RowOf(Rows().back()), (Row{"ZZU", "Mzuzu", "Malawi", 2, "N"}));
    EXPECT_EQ(AirportListLine(1), "AAA-Anaa, French Polynesia");
    EXPECT_EQ(AirportCode(5522), "ZZU");
    EXPECT_EQ(shown, Lines{});
}

TEST_F(BuiltInTable, CodesStrictlyAscendingThreeCharactersOneWithADigit) {
    std::vector<std::string> notLetters;
    for (std::size_t k = 0; k < Rows().size(); ++k) {
        const std::string_view code = Rows()[k].airportCode.view();
        ASSERT_EQ(code.size(), 3u) << "row " << k + 1;
        if (k > 0) {
            // Strictly less proves the codes unique as well as sorted. A digit sorts before the
            // letters, so DR1 comes ahead of a code such as DRA would.
            ASSERT_LT(Rows()[k - 1].airportCode.view(), code) << "row " << k + 1;
        }
        if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            notLetters.emplace_back(code);
    }
    EXPECT_EQ(notLetters, (Lines{"DR1"}));
    EXPECT_EQ(Lookup("DR1"), (Row{"DR1", "Spokane", "United States", -8, "US"}));
}

TEST_F(BuiltInTable, LongestFields) {
    std::size_t city = 0, country = 0, rule = 0;
    std::string longestRule;
    for (const AirportRec& r : Rows()) {
        city = std::max(city, r.cityName.size());
        country = std::max(country, r.country.size());
        if (r.DLSRule.size() > rule)
            rule = r.DLSRule.size(), longestRule = r.DLSRule.str();
    }
    EXPECT_EQ(city, 39u);
    EXPECT_EQ(country, 32u);
    EXPECT_EQ(rule, 10u);
    EXPECT_EQ(longestRule, "NewZealand");
}

TEST_F(BuiltInTable, OffsetCounts) {
    // Each row is counted once, so the numbers add up to 5522, and moving a row to another offset
    // changes two of them.
    const std::map<double, int> expected{
        {-11, 9},  {-10, 58}, {-9.5, 3}, {-9, 256},  {-8, 200},  {-7, 212}, {-6, 483}, {-5, 662}, {-4, 236},
        {-3.5, 1}, {-3, 254}, {-2, 4},   {-1, 18},   {0, 240},   {1, 731},  {2, 374},  {3, 208},  {3.5, 41},
        {4, 101},  {4.5, 12}, {5, 71},   {5.5, 106}, {5.75, 32}, {6, 46},   {6.5, 29}, {7, 126},  {8, 356},
        {9, 172},  {9.5, 37}, {10, 243}, {11, 78},   {11.5, 1},  {12, 113}, {13, 8},   {14, 1},
    };
    std::map<double, int> actual;
    for (const AirportRec& r : Rows())
        ++actual[r.GMTOffset];
    EXPECT_EQ(actual, expected);
    // Guards the list above: a map silently drops a second entry with the same key, which would
    // leave fewer than 35.
    EXPECT_EQ(expected.size(), 35u);
}

TEST_F(BuiltInTable, RuleCounts) {
    // These also add up to 5522. Keys keep their case, so the single Us row, UGB, is counted apart
    // from US.
    const std::map<std::string, int> expected{
        {"N", 2384},     {"US", 1168},   {"EU", 975},        {"Canada", 367},  {"Russia", 133}, {"Brazil", 105},
        {"Mexico", 77},  {"OZ-AN", 44},  {"NewZealand", 40}, {"Pakistan", 38}, {"U", 32},       {"Chile", 25},
        {"Egypt", 20},   {"Cuba", 19},   {"Fiji", 18},       {"Namibia", 15},  {"OZ-AS", 14},   {"OZ-AV", 12},
        {"Tunisia", 10}, {"Uruguay", 6}, {"EUAsia", 5},      {"Jordan", 4},    {"OZ-AT", 4},    {"Paraguay", 3},
        {"Falk", 2},     {"Lebanon", 1}, {"Us", 1},
    };
    std::map<std::string, int> actual;
    for (const AirportRec& r : Rows())
        ++actual[r.DLSRule.str()];
    EXPECT_EQ(actual, expected);
}

TEST_F(BuiltInTable, CountriesAsSupplied) {
    int withBlank = 0, without = 0;
    for (const AirportRec& r : Rows()) {
        // The trailing blank is part of the data. Trimming the rows would bring this count to 0
        // and fail the test.
        withBlank += r.country.view() == "Australia ";
        without += r.country.view() == "Australia";
    }
    EXPECT_EQ(withBlank, 105);
    EXPECT_GT(without, 0);
    const Row adl = Lookup("ADL");
    EXPECT_EQ(adl.country, "Australia");
}

TEST_F(BuiltInTable, TellingRows) {
    // By the counts above, some of these rows are the sole holder of their value: YYT of -3.5, NLK
    // of 11.5, CXI of 14, UGB of the rule Us. The counts show that such a row exists, this list
    // which one it is.
    const std::vector<Row> rows{
        {"AAA", "Anaa", "French Polynesia", -10, "N"},
        {"AUQ", "Atuona", "French Polynesia", -9.5, "N"},
        {"YYT", "Saint Johns, NL", "Canada", -3.5, "Canada"},
        {"SEA", "Seattle, WA", "United States", -8, "US"},
        {"LHR", "London(Heathrow)", "United Kingdom", 0, "EU"},
        {"KTM", "Kathmandu", "Nepal", 5.75, "N"},
        {"ADL", "Adelaide, SA", "Australia", 9.5, "OZ-AS"},
        {"NLK", "Norfolk Island", "Norfolk Island", 11.5, "N"},
        {"CXI", "Christmas Island", "Kiribati", 14, "N"},
        {"TLV", "Tel Aviv", "Israel", 2, "U"},
        {"ZZU", "Mzuzu", "Malawi", 2, "N"},
        {"UGB", "Pilot Point, AK(Ugashnik Bay)", "United States", -9, "Us"},
    };
    for (const Row& want : rows)
        EXPECT_EQ(Lookup(want.code), want);
    EXPECT_EQ(Lookup("BOM").city, "Mumbai (Bombay)");
    EXPECT_EQ(Lookup("ZRH").city, "Zurich");
    EXPECT_EQ(Lookup("ZRH").country, "Switzerland");
    EXPECT_EQ(Lookup("JFK").offset, -5);
    EXPECT_EQ(Lookup("JFK").rule, "US");
    EXPECT_EQ(Lookup("GMT").offset, 0);
    EXPECT_EQ(Lookup("GMT").rule, "N");
}

TEST_F(BuiltInTable, LookupsOverTheRealRows) {
    // A partial code finds the first code that begins with it; lower case is accepted too.
    EXPECT_EQ(AirportCode(FindAirport("S")), "SAA");
    EXPECT_EQ(AirportCode(FindAirport("sea")), "SEA");
    EXPECT_EQ(FindAirport("SEA"), FindAirport("sea"));
    EXPECT_EQ(AirportCode(FindAirport("dr1")), "DR1");
    EXPECT_EQ(asterisks, 0);
    for (const char* miss : {"XX", "SEAT"}) {
        // Reset so that each miss is seen to add exactly one. No code begins with XX, and SEAT is
        // longer than a code.
        asterisks = 0;
        EXPECT_EQ(FindAirport(miss), 1) << miss;
        EXPECT_EQ(asterisks, 1) << miss;
    }
    EXPECT_TRUE(std::none_of(Rows().begin(), Rows().end(),
                             [](const AirportRec& r) { return r.airportCode.view().substr(0, 2) == "XX"; }));

    EXPECT_EQ(NextAirport(5522), 1);
    EXPECT_EQ(PreviousAirport(1), 5522);

    // The short name stops at the first comma or opening parenthesis. A blank before the
    // parenthesis stays, hence "Mumbai " from "Mumbai (Bombay)".
    EXPECT_EQ(ShortCityName(FindAirport("SEA")), "Seattle");
    EXPECT_EQ(ShortCityName(FindAirport("LHR")), "London");
    EXPECT_EQ(ShortCityName(FindAirport("UGB")), "Pilot Point");
    EXPECT_EQ(ShortCityName(FindAirport("AAA")), "Anaa");
    EXPECT_EQ(ShortCityName(FindAirport("BOM")), "Mumbai ");

    // The offset has two decimals and is right-aligned in the seven characters after the
    // semicolon, so -10.00 follows one blank and 5.75 three.
    EXPECT_EQ(AirportHint(FindAirport("SEA")), "SEA-Seattle, WA, United States;  -8.00[US]");
    EXPECT_EQ(AirportHint(FindAirport("KTM")), "KTM-Kathmandu, Nepal;   5.75[N]");
    EXPECT_EQ(AirportHint(FindAirport("LHR")), "LHR-London(Heathrow), United Kingdom;   0.00[EU]");
    EXPECT_EQ(AirportHint(1), "AAA-Anaa, French Polynesia; -10.00[N]");
    EXPECT_EQ(AirportHint(FindAirport("CXI")), "CXI-Christmas Island, Kiribati;  14.00[N]");
}

TEST_F(BuiltInTable, SearchListLines) {
    EXPECT_EQ(AirportListLine(101), "AGU-Aguascalientes, Mexico");
    EXPECT_EQ(AirportListLine(FindAirport("ZRH")), "ZRH-Zurich, Switzerland");

    std::vector<std::string> found;
    for (int p = 1; p <= AirportCount(); ++p) {
        // The search ignores case and matches inside words, hence Vunisea and Swansea. Walking the
        // positions upwards gives the matches in code order.
        if (ListLineContains(p, "SEA"))
            found.push_back(AirportListLine(p));
    }
    EXPECT_EQ(found,
              (Lines{"BFI-Seattle, United States", "ESH-Shoreham By Sea, United Kingdom", "KDV-Vunisea, Fiji",
                     "LKE-Seattle, WA (Lake Union SPB), United States", "MPB-Miami, FL(Sea Plane Base), United States",
                     "PUD-Puerto Deseado, SC, Argentina", "SEA-Seattle, WA, United States",
                     "SWS-Swansea, United Kingdom", "SYB-Seal Bay, United States"}));
}

// The fixed counts force some rows onto an offset or rule of an earlier year; the busiest
// places must not be among them. Mexico dropped daylight saving in 2022, Moscow left +4 in
// 2014, Cuba keeps the US and Canadian dates rather than its own rule's October end, and
// Morocco keeps +1 outside Ramadan.
TEST_F(BuiltInTable, MajorAirportsKeepTodaysOffsetAndRule) {
    // Two rows with the same offset could swap rules without upsetting RuleCounts or OffsetCounts;
    // naming the rows here catches that.
    const std::vector<Row> rows{
        {"MEX", "Mexico City(Benito Juarez)", "Mexico", -6, "N"},
        {"GDL", "Guadalajara", "Mexico", -6, "N"},
        {"MTY", "Monterrey(General Mariano Escobedo)", "Mexico", -6, "N"},
        {"SJD", "San Jose Del Cabo", "Mexico", -7, "N"},
        {"PVR", "Puerto Vallarta", "Mexico", -6, "N"},
        {"BJX", "Del Bajio", "Mexico", -6, "N"},
        {"MID", "Merida", "Mexico", -6, "N"},
        {"CUL", "Culiacan", "Mexico", -7, "N"},
        {"CUN", "Cancun", "Mexico", -5, "N"},
        {"MOW", "Moscow", "Russia", 3, "Russia"},
        {"HAV", "Havana", "Cuba", -5, "Canada"},
        {"CMN", "Casablanca", "Morocco", 1, "N"},
        {"PRN", "Pristina", "Kosovo", 1, "EU"},
    };
    for (const Row& want : rows)
        EXPECT_EQ(Lookup(want.code), want);
}

TEST_F(BuiltInTable, NamesAsSpeltToday) {
    const std::vector<std::pair<std::string, std::string>> cities{
        {"CFN", "Dungloe"},
        {"PPP", "Proserpine, QLD"},
        {"TNF", "Toussus-le-Noble"},
        {"BYJ", "Beja"},
        {"FWM", "Fort William Heliport"},
        {"TER", "Lajes (Terceira Island)"},
        {"SMA", "Santa Maria (Island)"},
    };
    for (const auto& [code, city] : cities)
        EXPECT_EQ(Lookup(code).city, city);
    EXPECT_EQ(Lookup("RGN").country, "Myanmar");
    for (const AirportRec& r : Rows()) {
        const std::string_view country = r.country.view();
        // Whole names are compared, so a longer name that contains one of these passes. EXPECT
        // instead of ASSERT lets the loop report each offending row.
        EXPECT_TRUE(country != "Burma" && country != "Swaziland" && country != "Macedonia") << RowOf(r);
    }
}

TEST_F(BuiltInTable, FirstRunCodesExist) {
    for (const char* code : {"PPG", "HNL", "ANC", "SEA", "DEN", "ORD", "JFK", "YHZ", "BUE", "KUS", "FLW", "LHR", "BER",
                             "IST", "BGW", "DME", "LHE", "CGP", "JKT", "BJS", "TYO", "BNE", "KNQ", "AKL", "EAU", "CXI"})
        EXPECT_EQ(Lookup(code).code, code);
    EXPECT_EQ(Lookup("EAU").offset, -6);
}

TEST_F(BuiltInTable, OnlyTwoCityNamesAreNonAsciiAndBothAreUtf8) {
    std::vector<std::string> nonAscii;
    for (const AirportRec& r : Rows()) {
        EXPECT_TRUE(IsAscii(r.airportCode.view()) && IsAscii(r.country.view()) && IsAscii(r.DLSRule.view()))
            << RowOf(r);
        if (!IsAscii(r.cityName.view()))
            nonAscii.push_back(r.cityName.str());
    }
    ASSERT_EQ(nonAscii.size(), 2u);
    for (const std::string& city : nonAscii)
        EXPECT_TRUE(IsValidUtf8(city)) << city;
}

TEST(Utf8Check, TellsBadBytes) {
    EXPECT_TRUE(IsValidUtf8("Z\xc3\xbcrich"));
    EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("Z\xfcrich"));
    EXPECT_FALSE(IsValidUtf8("\xc3"));
    EXPECT_FALSE(IsValidUtf8("\xe0\x80\x80"));
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));
}

// The help text's examples over the real rows.
TEST_F(BuiltInTable, HelpExamples) {
    // SetUp has already built the table without the user lines, so it is cleared before the second
    // build.
    AirportData::ResetForTests();
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines = {"S50, \"Auburn, WA\", US, -8, US", "DR1, \"Spokane, WA (DRHA)\", US, -8, US",
                                          "ZZZ,Test,US,-8,US"};
    BuildAirportTable();
    EXPECT_EQ(shown, Lines{});
    // 5522 plus S50 and ZZZ. DR1 exists already, so the user's row replaces it and adds nothing to
    // the count.
    EXPECT_EQ(AirportCount(), 5524);
    EXPECT_EQ(AirportListLine(FindAirport("DR1")), "DR1-Spokane, WA (DRHA), US");
    const int s50 = FindAirport("S50");
    EXPECT_EQ(AirportCode(s50), "S50");
    EXPECT_LT(AirportCode(s50 - 1), "S50");
    EXPECT_LT("S50", AirportCode(s50 + 1));
    EXPECT_EQ(AirportCode(5524), "ZZZ");
    // Strict order over the merged table also shows that DR1 is not listed twice.
    for (int p = 2; p <= AirportCount(); ++p)
        ASSERT_LT(AirportCode(p - 1), AirportCode(p)) << "at " << p;
}

} // namespace
