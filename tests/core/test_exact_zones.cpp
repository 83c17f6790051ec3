// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Exact mode: the clocks from the PC's time-zone database and the built-in rows' zones, the
// local row from the PC's own zone, and every way a row falls back to its rule. The zones are the
// tests' own (zone_fixture.h), compiled from fixed rules.
#include "clock/Clock.h"
#include "tzdb/ExactZones.h"
#include "zone_fixture.h"
#include "zones/AirportZones.h"
#include "zones/ZoneAudit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace {

double At(int y, int m, int d, int h = 0, int mi = 0) { return DateTime::EncodeDateTime(y, m, d, h, mi, 0, 0); }

std::string Hint(const char* begins, const char* ends) {
    return std::string("Daylight Savings begins on ") + begins + ". Ends on " + ends + ". ";
}

class ExactTest : public ZoneTest {
  protected:
    // A built-in row as exact mode sees it: offset, rule and zone.
    static Clock::ClockAirport BuiltIn(const char* code) {
        for (const auto& r : AirportData::BuiltInAirports())
            if (r.airportCode.view() == code)
                return {r.GMTOffset, r.DLSRule.str(), std::string(AirportZones::ZoneForCode(code))};
        ADD_FAILURE() << "no built-in row " << code;
        return {};
    }
    // The city row for a UTC moment on a PC kept on UTC (so the PC's local time is UTC).
    static Clock::ClockRow CityAtUtc(const Clock::ClockAirport& city, double utc) {
        ScopedEnv tz("TZ", "UTC");
        const Clock::ClockAirport gmt{0, "N", ""};
        return Clock::ComputeClocks(utc, 0, gmt, city, gmt, "mm-dd-yyyy", "h:nn am/pm", {}, Clock::ClockMode::Exact)[1];
    }
};

struct ExactCase {
    const char* name;
    const char* code;
    double utc;
    const char* date;
    const char* time;
    bool bold;
    std::string hint;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class ExactCity : public ExactTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactCity, FollowsTheZone) {
    const ExactCase& c = GetParam();
    const Clock::ClockAirport city = BuiltIn(c.code);
    const Clock::ClockRow row = CityAtUtc(city, c.utc);
    EXPECT_EQ(row.date, c.date);
    EXPECT_EQ(row.time, c.time);
    EXPECT_EQ(row.bold, c.bold);
    EXPECT_EQ(row.hint, c.hint);
    EXPECT_FALSE(row.hintAlways);
    EXPECT_EQ(row.zone, city.zone);
    EXPECT_TRUE(shown.empty());
}

const std::string kMexico2021 = Hint("4-4-2021", "10-31-2021");
const std::string kCairo2026 = Hint("4-24-2026", "10-29-2026");
const std::string kDublin2026 = Hint("3-29-2026", "10-25-2026");
const std::string kSydney2026 = Hint("10-4-2026", "4-5-2026"); // begins later in the year than it ends
const std::string kCasablanca2026 = Hint("3-22-2026", "2-15-2026");

const ExactCase kExactCases[] = {
    // Mexico kept daylight saving in 2021 and dropped it in 2022; its rule still says April.
    {"MexicoCity2021Summer", "MEX", At(2021, 7, 1, 12), "07-01-2021", "7:00 AM", true, kMexico2021},
    {"MexicoCity2021Winter", "MEX", At(2021, 1, 15, 12), "01-15-2021", "6:00 AM", false, kMexico2021},
    {"MexicoCity2026Summer", "MEX", At(2026, 7, 1, 12), "07-01-2026", "6:00 AM", false, ""},
    // Egypt: Friday 24 April 0:00 skips to 1:00; Thursday 29 October 24:00 goes back to 23:00.
    {"CairoBeforeItsBegin", "CAI", At(2026, 4, 23, 21, 59), "04-23-2026", "11:59 PM", false, kCairo2026},
    {"CairoAtItsBegin", "CAI", At(2026, 4, 23, 22), "04-24-2026", "1:00 AM", true, kCairo2026},
    {"CairoBeforeItsEnd", "CAI", At(2026, 10, 29, 20, 59), "10-29-2026", "11:59 PM", true, kCairo2026},
    {"CairoAtItsEnd", "CAI", At(2026, 10, 29, 21), "10-29-2026", "11:00 PM", false, kCairo2026},
    // Dublin's winter time is the database's exception, but summer is what saves.
    {"DublinJuly", "DUB", At(2026, 7, 15, 12), "07-15-2026", "1:00 PM", true, kDublin2026},
    {"DublinJanuary", "DUB", At(2026, 1, 15, 12), "01-15-2026", "12:00 PM", false, kDublin2026},
    {"SydneyJanuary", "SYD", At(2026, 1, 15, 0), "01-15-2026", "11:00 AM", true, kSydney2026},
    {"SydneyJuly", "SYD", At(2026, 7, 15, 0), "07-15-2026", "10:00 AM", false, kSydney2026},
    // Morocco is an hour ahead except in Ramadan.
    {"CasablancaInRamadan", "CMN", At(2026, 3, 1, 12), "03-01-2026", "12:00 PM", false, kCasablanca2026},
    {"CasablancaAfterRamadan", "CMN", At(2026, 7, 1, 12), "07-01-2026", "1:00 PM", true, kCasablanca2026},
    {"CasablancaThreeChanges", "CMN", At(2029, 7, 1, 12), "07-01-2029", "1:00 PM", true,
     "Daylight Savings ends on 1-14-2029, begins on 2-18-2029 and ends on 12-30-2029. "},
    {"Kathmandu", "KTM", At(2026, 7, 1, 12), "07-01-2026", "5:45 PM", false, ""},
    {"Greenwich", "GMT", At(2026, 7, 1, 12), "07-01-2026", "12:00 PM", false, ""},
    // Past the changes the full files list (to 2037), the footer rule carries the zones on.
    {"NewYork2040", "JFK", At(2040, 7, 1, 12), "07-01-2040", "8:00 AM", true, Hint("3-11-2040", "11-4-2040")},
    {"NewYorkIn9999", "JFK", At(9999, 12, 31, 12), "12-31-9999", "7:00 AM", false, Hint("3-14-9999", "11-7-9999")},
    {"Dublin2050", "DUB", At(2050, 1, 15, 12), "01-15-2050", "12:00 PM", false, Hint("3-27-2050", "10-30-2050")},
    // Greenland's rule changes the clocks at -1:00 local time, the Saturday before the EU's Sunday.
    {"NuukBeforeItsChange2045", "GOH", At(2045, 3, 26, 0, 59), "03-25-2045", "10:59 PM", false,
     Hint("3-25-2045", "10-28-2045")},
    {"NuukAtItsChange2045", "GOH", At(2045, 3, 26, 1), "03-26-2045", "12:00 AM", true, Hint("3-25-2045", "10-28-2045")},
    // Norfolk Island: daylight saving from 2019 on, in the southern summer.
    {"NorfolkAcross2038", "NLK", At(2038, 1, 1, 12), "01-02-2038", "12:00 AM", true, Hint("10-3-2038", "4-4-2038")},
};

INSTANTIATE_TEST_SUITE_P(Zones, ExactCity, ::testing::ValuesIn(kExactCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Whether this PC's database has every one of them is checked against an independent reader
// (tests/cli/compare_zoneinfo.py); here, that every row names a zone a file can hold.
TEST_F(ExactTest, EveryBuiltInRowNamesAZone) {
    std::set<std::string> bad;
    const int rows = static_cast<int>(AirportData::BuiltInAirports().size());
    for (int row = 1; row <= rows; ++row) {
        const std::string zone(AirportZones::BuiltInZone(row));
        if (!ExactZones::IsZoneName(zone))
            bad.insert(AirportData::BuiltInAirports()[static_cast<std::size_t>(row - 1)].airportCode.str() + " " +
                       zone);
    }
    EXPECT_TRUE(bad.empty()) << bad.size() << " rows, first " << *bad.begin();
    EXPECT_EQ(AirportZones::ZoneForCode("gmt"), "Etc/GMT");
    EXPECT_EQ(AirportZones::ZoneForCode("MEX"), "America/Mexico_City");
    EXPECT_EQ(AirportZones::ZoneForCode("QQQ"), "");
    EXPECT_EQ(AirportZones::BuiltInZone(0), "");
    EXPECT_EQ(AirportZones::BuiltInZone(rows + 1), "");
}

// A user's entry replaces the built-in row and has no zone: its rule decides, also in exact mode.
TEST_F(ExactTest, UserAirportFollowsItsRule) {
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines =
        std::vector<std::string>{"MEX,Mexico City,Mexico,-6,Mexico", "ZZZ,Test,US,-8,US"};
    AirportData::BuildAirportTable();
    const int mex = AirportData::FindAirport("MEX"), zzz = AirportData::FindAirport("ZZZ"),
              cun = AirportData::FindAirport("CUN");
    EXPECT_EQ(AirportZones::ZoneAt(mex), "");
    EXPECT_EQ(AirportZones::ZoneAt(zzz), "");
    EXPECT_EQ(AirportZones::ZoneAt(cun), "America/Cancun"); // built-in rows after it keep theirs

    const Clock::ClockAirport user{AirportData::AirportGMTOffset(mex), AirportData::AirportDLSRule(mex),
                                   std::string(AirportZones::ZoneAt(mex))};
    const Clock::ClockRow row = CityAtUtc(user, At(2026, 7, 1, 12));
    EXPECT_EQ(row.time, "7:00 AM"); // rule Mexico still saves in July
    EXPECT_TRUE(row.bold);
    EXPECT_EQ(row.hint, Hint("4-5-2026", "11-29-2026"));
    EXPECT_FALSE(row.hintAlways);
    EXPECT_EQ(row.zone, "");
}

// The local row is the PC's own time, bold and hinted from the PC's zone; UTC comes from that
// zone, not from the local airport, so a wrong local airport no longer moves the cities.
TEST_F(ExactTest, LocalRowFollowsThePcsZone) {
    ScopedEnv tz("TZ", "America/New_York");
    const Clock::ClockAirport wrongLocal{9, "N", "Asia/Tokyo"};
    const Clock::ClockAirport lhr = BuiltIn("LHR"), ktm = BuiltIn("KTM");
    const auto rows = Clock::ComputeClocks(At(2026, 7, 1, 20), Clock::OffsetToSpan(9), wrongLocal, lhr, ktm,
                                           "mm-dd-yyyy", "h:nn am/pm", {}, Clock::ClockMode::Exact);
    EXPECT_EQ(rows[0].date, "07-01-2026");
    EXPECT_EQ(rows[0].time, "8:00 PM");
    EXPECT_TRUE(rows[0].bold);
    EXPECT_EQ(rows[0].hint, Hint("3-8-2026", "11-1-2026"));
    EXPECT_EQ(rows[0].zone, "America/New_York");
    EXPECT_EQ(rows[1].time, "1:00 AM"); // UTC is midnight
    EXPECT_EQ(rows[1].date, "07-02-2026");
    EXPECT_TRUE(rows[1].bold);
    EXPECT_EQ(rows[2].time, "5:45 AM");

    // In winter the PC's zone saves nothing, whatever the local airport's rule says.
    const auto winter = Clock::ComputeClocks(At(2026, 1, 15, 20), 0, Clock::ClockAirport{-8, "US", ""}, lhr, ktm,
                                             "mm-dd-yyyy", "h:nn am/pm", {}, Clock::ClockMode::Exact);
    EXPECT_FALSE(winter[0].bold);
    EXPECT_EQ(winter[1].time, "1:00 AM");
}

// 1:30 on 1 November 2026 happens twice in New York; the PC's clock tells which one it is.
TEST_F(ExactTest, RepeatedHourIsReadWithThePcsClock) {
    ScopedEnv tz("TZ", "America/New_York");
    const Clock::ClockAirport local{-5, "US", ""}, lhr = BuiltIn("LHR");
    const auto london = [&](std::optional<double> near) {
        return Clock::ComputeClocks(At(2026, 11, 1, 1, 30), 0, local, lhr, lhr, "mm-dd-yyyy", "h:nn am/pm", {},
                                    Clock::ClockMode::Exact, near)[1]
            .time;
    };
    EXPECT_EQ(london(std::nullopt), "5:30 AM"); // the first (daylight) 1:30
    EXPECT_EQ(london(At(2026, 11, 1, 5, 30)), "5:30 AM");
    EXPECT_EQ(london(At(2026, 11, 1, 6, 30)), "6:30 AM"); // the second (standard) 1:30
}

struct FallbackCase {
    const char* name;
    const char* tz;
    bool withoutDatabase;
    Clock::ClockAirport city;
    std::string cityNote;
    std::string localZone; // the local row's zone: "" when the C library's zone is not named
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class ExactFallback : public ExactTest, public ::testing::WithParamInterface<FallbackCase> {};

// A city row the database cannot answer follows its rule, as without exact mode, and says so
// even when plain. The local row is the C library's in every case: without the database's file
// of the PC's zone it has no hint and no zone, and it never follows the local airport's rule.
TEST_P(ExactFallback, RowFollowsItsRuleAndSaysSo) {
    const FallbackCase& c = GetParam();
    ScopedEnv tz("TZ", c.tz);
    ExactZones::ResetForTests(c.withoutDatabase);
    const Clock::ClockAirport sea{-8, "US", "America/Los_Angeles"};
    const double moment = At(2026, 7, 1, 20);
    const auto exact = Clock::ComputeClocks(moment, Clock::OffsetToSpan(-8), sea, c.city, c.city, "mm-dd-yyyy",
                                            "h:nn am/pm", {}, Clock::ClockMode::Exact);
    const auto rules =
        Clock::ComputeClocks(moment, Clock::OffsetToSpan(-8), sea, c.city, c.city, "mm-dd-yyyy", "h:nn am/pm");
    EXPECT_EQ(exact[1].time, rules[1].time);
    EXPECT_EQ(exact[1].bold, rules[1].bold);
    EXPECT_EQ(exact[1].hint, rules[1].hint + c.cityNote);
    EXPECT_TRUE(exact[1].hintAlways);
    EXPECT_EQ(exact[1].zone, "");
    EXPECT_EQ(exact[0].zone, c.localZone);
    EXPECT_FALSE(exact[0].hintAlways);
    EXPECT_EQ(exact[0].hint.empty(), c.localZone.empty());
    EXPECT_TRUE(exact[0].bold); // July: Pacific daylight time, by the zone or by the C library alone
    EXPECT_TRUE(shown.empty());
}

const FallbackCase kFallbackCases[] = {
    {"UnknownZone",
     "America/Los_Angeles",
     false,
     {-6, "Mexico", "Nowhere/Atlantis"},
     "This PC's time-zone database has no zone Nowhere/Atlantis: this clock follows the airport's rule (Mexico). ",
     "America/Los_Angeles"},
    {"NoDatabase",
     "America/Los_Angeles",
     true,
     {-6, "Mexico", "America/Mexico_City"},
     "This PC has no time-zone database: this clock follows the airport's rule (Mexico). ",
     ""},
    {"PcZoneNotInTheDatabase",
     "PST8PDT7,M3.2.0,M11.1.0",
     false,
     {0, "N", "Nowhere/Atlantis"},
     "This PC's time-zone database has no zone Nowhere/Atlantis: this clock follows the airport's rule (N). ",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Reasons, ExactFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The full files list the changes to 2037 and leave later years to their footer rule: the seam
// shows nothing, and a file without a footer still stops at its last listed year.
TEST_F(ExactTest, YearsPast2037FollowTheFooterRule) {
    for (const char* zone : {"America/New_York", "Europe/Dublin", "Australia/Sydney", "America/Nuuk"}) {
        for (int year = 2036; year <= 2039; ++year) {
            const ExactZones::YearSummary y = ExactZones::Year(zone, year);
            ASSERT_EQ(y.status, ExactZones::Status::Known) << zone << " " << year;
            EXPECT_EQ(y.changes.size(), 2u) << zone << " " << year;
            EXPECT_EQ(y.segments.size(), 3u) << zone << " " << year;
        }
    }
    EXPECT_EQ(CityAtUtc(BuiltIn("JFK"), At(2040, 7, 1, 12)).zone, "America/New_York");
    EXPECT_EQ(CityAtUtc(BuiltIn("NRT"), At(2040, 7, 1, 12)).time, "9:00 PM");
}

TEST_F(ExactTest, RulesModeIgnoresTheZones) {
    // Aguascalientes (America/Mexico_City) is a row that still carries rule Mexico.
    const Clock::ClockAirport sea{-8, "US", "America/Los_Angeles"}, agu = BuiltIn("AGU");
    const auto rows =
        Clock::ComputeClocks(At(2026, 7, 1, 20), Clock::OffsetToSpan(-8), sea, agu, agu, "mm-dd-yyyy", "h:nn am/pm");
    EXPECT_EQ(rows[1].time, "10:00 PM"); // rule Mexico: an hour off since 2022
    EXPECT_TRUE(rows[1].bold);
    EXPECT_EQ(rows[0].zone, "");
    EXPECT_EQ(rows[1].zone, "");
}

TEST(PlatformTzSource, ReadsTheWaysTzNamesAZone) {
    const std::string dir = "/zones";
    struct Row {
        const char* tz;
        std::string file, name;
    } rows[] = {
        {"", "/zones/Universal", "UTC"},
        {":", "", ""},
        {"Europe/Dublin", "/zones/Europe/Dublin", "Europe/Dublin"},
        {":Europe/Dublin", "/zones/Europe/Dublin", "Europe/Dublin"},
        {"/usr/share/zoneinfo/Asia/Kathmandu", "/usr/share/zoneinfo/Asia/Kathmandu", "Asia/Kathmandu"},
        {":/usr/share/zoneinfo/Asia/Kathmandu", "/usr/share/zoneinfo/Asia/Kathmandu", "Asia/Kathmandu"},
        {"/home/me/Tokyo", "/home/me/Tokyo", ""},
        // The C library reads a relative value inside the folder: not the zone after "zoneinfo/".
        {"zoneinfo/Asia/Tokyo", "/zones/zoneinfo/Asia/Tokyo", "zoneinfo/Asia/Tokyo"},
        {"EST5EDT,M3.2.0,M11.1.0", "/zones/EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0"},
    };
    for (const Row& r : rows) {
        const Platform::TzSource s = Platform::TzSourceOf(r.tz, dir, "ignored");
        EXPECT_EQ(s.file, r.file) << r.tz;
        EXPECT_EQ(s.name, r.name) << r.tz;
    }
    const Platform::TzSource unset = Platform::TzSourceOf(nullptr, dir, "Europe/Paris");
    EXPECT_EQ(unset.file, "/etc/localtime");
    EXPECT_EQ(unset.name, "Europe/Paris");
}

} // namespace

// ---- the audit of the built-in rows against the database ----

namespace {

struct DaysOffCase {
    const char* name;
    const char* zone;
    double offset;
    const char* rule;
    int daysOff;
};

class AuditDaysOff : public ExactTest, public ::testing::WithParamInterface<DaysOffCase> {};

TEST_P(AuditDaysOff, CountsTheNoonsThatShowAnotherClock) {
    const DaysOffCase& c = GetParam();
    EXPECT_EQ(ZoneAudit::DaysOff(c.zone, c.offset, c.rule, 2026), std::optional<int>(c.daysOff));
}

// The figures of 2026 by the tests' zone rules.
const DaysOffCase kDaysOffCases[] = {
    {"MexicoByItsOldRule", "America/Mexico_City", -6, "Mexico", 238}, // 5 April to 28 November
    {"MexicoWithoutSaving", "America/Mexico_City", -6, "N", 0},
    {"EgyptsDatesMoved", "Africa/Cairo", 2, "Egypt", 36},
    {"IsraelWithoutSaving", "Asia/Jerusalem", 2, "U", 212},
    {"MoscowAnHourFast", "Europe/Moscow", 4, "Russia", 365},
    {"DublinByEU", "Europe/Dublin", 0, "EU", 0},
    {"SydneyByItsRule", "Australia/Sydney", 10, "OZ-AN", 0},
    {"LordHoweSavesHalfAnHour", "Australia/Lord_Howe", 10.5, "OZ-LH", 0},
};

INSTANTIATE_TEST_SUITE_P(Zones, AuditDaysOff, ::testing::ValuesIn(kDaysOffCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Every line the audit offers reads back as the row it corrects, and makes it right all year.
TEST_F(ExactTest, AuditCorrectionsReadBackAndPutTheRowRight) {
    const ZoneAudit::AuditResult audit = ZoneAudit::AuditBuiltInTable(2026);
    EXPECT_EQ(audit.compared + audit.notCompared, AirportData::kBuiltInCount);
    EXPECT_GT(audit.compared, 100); // the rows of the tests' zones; the others are not in their folder
    ASSERT_FALSE(audit.rows.empty());
    int corrected = 0;
    bool sawTlv = false;
    for (const ZoneAudit::AuditRow& row : audit.rows) {
        const AirportData::AirportRec& rec =
            AirportData::BuiltInAirports()[static_cast<std::size_t>(row.builtInRow - 1)];
        EXPECT_EQ(row.code, rec.airportCode.str());
        EXPECT_GT(row.daysOff, 0) << row.code;
        if (row.code == "TLV") {
            sawTlv = true;
            EXPECT_EQ(row.daysOff, 212);
            EXPECT_EQ(row.correction, std::nullopt); // Israel's Friday begin is no rule of the table
        }
        if (!row.correction)
            continue;
        ++corrected;
        ASSERT_EQ(row.correction->front(), '=');
        const AirportData::ParsedEntry e = AirportData::ParseAirportEntry(row.correction->substr(1));
        ASSERT_EQ(e.error, AirportData::EntryError::None) << *row.correction;
        EXPECT_EQ(e.rec.airportCode, rec.airportCode) << *row.correction;
        EXPECT_EQ(e.rec.cityName, rec.cityName) << *row.correction;
        EXPECT_EQ(e.rec.country, rec.country) << *row.correction;
        EXPECT_EQ(ZoneAudit::DaysOff(row.zone, e.rec.GMTOffset, e.rec.DLSRule.str(), 2026), std::optional<int>(0))
            << *row.correction;
    }
    EXPECT_TRUE(sawTlv);
    EXPECT_GT(corrected, 0);
}

TEST(AuditEntryText, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(ZoneAudit::EntryText("GDL", "Guadalajara", "Mexico", -6, "N"), "GDL,Guadalajara,Mexico,-6,N");
    EXPECT_EQ(ZoneAudit::EntryText("S50", "Auburn, WA", "United States", -8, "US"),
              "S50,\"Auburn, WA\",United States,-8,US");
    // An apostrophe would open a quotation inside double quotes: the apostrophe quotes, doubled.
    EXPECT_EQ(ZoneAudit::EntryText("YYT", "St. John's, NL", "Canada", -3.5, "Canada"),
              "YYT,'St. John''s, NL',Canada,-3.5,Canada");
    EXPECT_EQ(ZoneAudit::EntryText("ABJ", "Abidjan", "Cote d'Ivoire", 0, "N"), "ABJ,Abidjan,Cote d'Ivoire,0,N");
    EXPECT_EQ(ZoneAudit::EntryText("KTM", "Kathmandu", "Nepal", 5.75, "N"), "KTM,Kathmandu,Nepal,5.75,N");
    // A quoted country comes back in capitals: no line that would change it.
    EXPECT_EQ(ZoneAudit::EntryText("ZZZ", "Town", "Korea, South", 9, "N"), std::nullopt);
    EXPECT_EQ(ZoneAudit::EntryText("ZZZ", "Both ' and \", here", "X", 0, "N"), std::nullopt);
}

} // namespace
