// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team: the [team] line grammar, hostile lines, lines written for members, each member's
// clock, work and sun at an instant, and the texts the window, tray and CLI show.
#include "zone_fixture.h"

#include "airports/AirportData.h"
#include "flight/FlightTimes.h"
#include "settings/INIUnit.h"
#include "team/Team.h"
#include "week/WorkWeek.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::string_literals;
using FlightTimes::UtcTime;
using std::chrono::minutes;

namespace {

UtcTime U(const char* text) { return UtcTime{FlightTimes::ParseLocal(text)->time_since_epoch()}; }

WorkWeek::Days DaysOf(const char* text) { return *WorkWeek::ParseDays(text); }

class TeamTest : public ZoneTest {
  protected:
    void SetUp() override {
        ZoneTest::SetUp();
        // One airport of the user's own beside the built-in rows.
        INIUnit::Settings.UserAirportsPresent = true;
        INIUnit::Settings.UserAirportLines = std::vector<std::string>{"ZZZ,Testville,Nowhere,-8,US"};
        AirportData::BuildAirportTable();
    }
    static std::string CodeOf(const Team::Member& m) { return AirportData::AirportCode(m.index); }
};

// Good lines: what each says.
TEST_F(TeamTest, GoodLinesReadAsTheirMembers) {
    struct Case {
        std::string text, code, label;
        int start, end; // minutes of the day
        bool ownHours, ownDays;
        const char* days; // nullptr: the country's, not checked here
    };
    const Case cases[] = {
        {"JFK,Alice", "JFK", "Alice", 540, 1020, false, false, nullptr},
        {"jfk,Bob,08:00-16:00", "JFK", "Bob", 480, 960, true, false, nullptr},
        {"TLV,Dana,09:00-18:00,Sun-Thu", "TLV", "Dana", 540, 1080, true, true, "Sun-Thu"},
        {"DXB,\"Ops, night desk\",,Mon-Fri", "DXB", "Ops, night desk", 540, 1020, false, true, "Mon-Fri"},
        {"SYD,On call,07:00-15:30,Mon Tue Thu", "SYD", "On call", 420, 930, true, true, "Mon Tue Thu"},
        // Blanks around fields, a one-digit hour, the whole day, days in any case, a wrapping range.
        {"  LHR ,  Ops team  , 9:30-17:45 , mon-FRI ", "LHR", "Ops team", 570, 1065, true, true, "Mon-Fri"},
        {"LHR,All day,00:00-24:00", "LHR", "All day", 0, 1440, true, false, nullptr},
        {"LHR,Weekenders,,Fri-Mon", "LHR", "Weekenders", 540, 1020, false, true, "Fri Sat Sun Mon"},
        // Empty optional fields keep the defaults.
        {"LHR,Blank fields,,", "LHR", "Blank fields", 540, 1020, false, false, nullptr},
        // A four-letter ICAO code names the same airport.
        {"egll,Tower", "LHR", "Tower", 540, 1020, false, false, nullptr},
        // The [airports] quoting: either quote, a doubled quote inside, an apostrophe unquoted.
        {"LHR,'Ops, \"night\" desk'", "LHR", "Ops, \"night\" desk", 540, 1020, false, false, nullptr},
        {"LHR,\"Say \"\"hi\"\", Bob\"", "LHR", "Say \"hi\", Bob", 540, 1020, false, false, nullptr},
        {"LHR,Bob's desk", "LHR", "Bob's desk", 540, 1020, false, false, nullptr},
        // The user's own airport, and any UTF-8 in the label.
        {"zzz,Zoë 東京 שלום", "ZZZ", "Zoë 東京 שלום", 540, 1020, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const Team::Line line = Team::ReadLine(c.text);
        ASSERT_TRUE(line.member) << c.text << ": " << line.error;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.error, "") << c.text;
        const Team::Member& m = *line.member;
        EXPECT_EQ(CodeOf(m), c.code) << c.text;
        EXPECT_EQ(m.label, c.label) << c.text;
        EXPECT_EQ(m.start, minutes{c.start}) << c.text;
        EXPECT_EQ(m.end, minutes{c.end}) << c.text;
        EXPECT_EQ(m.ownHours, c.ownHours) << c.text;
        EXPECT_EQ(m.ownDays, c.ownDays) << c.text;
        if (c.days)
            EXPECT_EQ(m.days, DaysOf(c.days)) << c.text;
        else
            EXPECT_EQ(m.days, WorkWeek::AirportWorkDays(m.index)) << c.text;
    }
}

// Bad lines: not read, kept as they are, and the reason names the bad part.
TEST_F(TeamTest, BadLinesSayWhatIsWrong) {
    const std::pair<std::string, std::string> cases[] = {
        {"XYZ,Alice", "unknown airport code \"XYZ\""},
        {"JFKX,Alice", "unknown airport code \"JFKX\""},
        {"ZZZZ,Alice", "unknown airport code \"ZZZZ\""},
        {"JF,Alice", "unknown airport code \"JF\""},
        {"\xF0\x9F\x98\x80,Alice", "unknown airport code \"\xF0\x9F\x98\x80\""}, // 4 bytes of UTF-8
        {"JFK", "no label after the airport code \"JFK\""},
        {"JFK,", "no label after the airport code \"JFK\""},
        {"JFK,\"\",09:00-17:00", "no label after the airport code \"JFK\""},
        {"", "the line is empty: a line is CODE,Label,HH:MM-HH:MM,DAYS"},
        {",,,,", "no airport code at the start: a line is CODE,Label,HH:MM-HH:MM,DAYS"},
        {"JFK,Alice,17:00-09:00", "working hours \"17:00-09:00\": the start must come before the end"},
        {"JFK,Alice,09:00-09:00", "working hours \"09:00-09:00\": the start must come before the end"},
        {"JFK,Alice,25:00-26:00", "working hours \"25:00-26:00\": \"25:00\" is no time of day (00:00 to 24:00)"},
        {"JFK,Alice,09:00-17:60", "working hours \"09:00-17:60\": \"17:60\" is no time of day (00:00 to 24:00)"},
        {"JFK,Alice,24:00-24:30", "working hours \"24:00-24:30\": \"24:30\" is no time of day (00:00 to 24:00)"},
        {"JFK,Alice,9-5", "working hours \"9-5\": expected HH:MM-HH:MM, such as 09:00-17:00 (a label that holds a "
                          "comma is written in quotes)"},
        {"JFK,Ops, night desk", "working hours \"night desk\": expected HH:MM-HH:MM, such as 09:00-17:00 (a label "
                                "that holds a comma is written in quotes)"},
        {"JFK,Alice,,Xyz", "unknown day \"Xyz\": days are written Sun, Mon, Tue, Wed, Thu, Fri, Sat"},
        {"JFK,Alice,,Mon Tue Xyz", "unknown day \"Xyz\": days are written Sun, Mon, Tue, Wed, Thu, Fri, Sat"},
        {"JFK,Alice,,Monday-Friday", "unknown day \"Monday\": days are written Sun, Mon, Tue, Wed, Thu, Fri, Sat"},
        {"JFK,Alice,,Mon-Wed-Fri", "days \"Mon-Wed-Fri\": expected a range such as Mon-Fri or days separated by "
                                   "spaces such as Mon Tue Thu"},
        {"JFK,Alice,09:00-17:00,Mon-Fri,extra", "too many fields: a line is CODE,Label,HH:MM-HH:MM,DAYS (a label "
                                                "that holds a comma is written in quotes)"},
        {"JFK,\"Alice", "the label \"\"Alice\" opens a quote that does not close"},
        {"JFK,\"Alice\" Smith", "after the quoted label comes \"Smith\" where a comma or the end should be"},
    };
    for (const auto& [text, error] : cases) {
        const Team::Line line = Team::ReadLine(text);
        EXPECT_FALSE(line.member) << text;
        EXPECT_EQ(line.error, error) << text;
        EXPECT_EQ(line.text, text);
    }
}

// Nothing a file can hold crashes, hangs or loses a byte; long parts are not echoed whole.
TEST_F(TeamTest, HostileLinesAreKeptWhole) {
    const std::string big(1 << 20, 'x');
    const Team::Line long1 = Team::ReadLine("JFK," + big);
    ASSERT_TRUE(long1.member);
    EXPECT_EQ(long1.member->label, big);
    EXPECT_EQ(Team::ShownLabel(long1.member->label), std::string(63, 'x') + "\xE2\x80\xA6");

    const Team::Line longCode = Team::ReadLine(big + ",Alice");
    EXPECT_EQ(longCode.error, "unknown airport code \"" + std::string(40, 'x') + "...\"");
    EXPECT_EQ(longCode.text.size(), big.size() + 6);
    const Team::Line longHours = Team::ReadLine("JFK,Alice," + big);
    EXPECT_LT(longHours.error.size(), 200u);

    // NUL and control bytes, right-to-left and combining text stay in the label.
    const std::string controls = "A\0B\x01\x1B[31m\x7F"s;
    const Team::Line c = Team::ReadLine("JFK," + controls);
    ASSERT_TRUE(c.member);
    EXPECT_EQ(c.member->label, controls);
    // NOLINTNEXTLINE(misc-misleading-bidirectional): a right-to-left override is the input under test
    const std::string rtl = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\xAE"
                            "abc e\xCC\x81\xCC\x81";
    const Team::Line r = Team::ReadLine("TLV," + rtl + ",08:00-17:00");
    ASSERT_TRUE(r.member);
    EXPECT_EQ(r.member->label, rtl);

    // Quotes nested past what the [airports] reader follows, and a quoted 1 MB label.
    std::string nested;
    for (int k = 0; k < 20; ++k)
        nested += "\"'";
    EXPECT_FALSE(Team::ReadLine("JFK," + nested + ",x" + nested).member);
    const Team::Line quoted = Team::ReadLine("JFK,\"" + big + ", y\"");
    ASSERT_TRUE(quoted.member);
    EXPECT_EQ(quoted.member->label.size(), big.size() + 3);
}

// The roster keeps every line in order; the first 100 readable are the members.
TEST_F(TeamTest, RosterUsesTheFirstHundredMembersAndKeepsEveryLine) {
    std::vector<std::string> lines;
    lines.reserve(10000);
    for (int k = 0; k < 10000; ++k)
        lines.push_back(k % 3 == 1 ? "XYZ,Nobody " + std::to_string(k) : "LHR,Member " + std::to_string(k));
    const Team::Roster roster = Team::ReadRoster(lines);
    ASSERT_EQ(roster.lines.size(), lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        ASSERT_EQ(roster.lines[k].text, lines[k]);
    const std::vector<const Team::Member*> members = roster.Members();
    ASSERT_EQ(members.size(), Team::kMostMembers);
    EXPECT_EQ(members.front()->label, "Member 0");
    EXPECT_EQ(members.back()->label, "Member 149"); // 100 readable among the first 150 lines
    EXPECT_EQ(roster.leftOut, 6667u - 100u);

    const Team::Roster small = Team::ReadRoster({"XYZ,a", "JFK,b"});
    EXPECT_EQ(small.Members().size(), 1u);
    EXPECT_EQ(small.leftOut, 0u);
    EXPECT_TRUE(Team::ReadRoster({}).Members().empty());
}

// A member written by the program reads back as the same member, however odd its label.
TEST_F(TeamTest, WrittenLinesReadBackAsTheirMembers) {
    const auto member = [](const char* code, std::string label) {
        Team::Member m;
        m.index = AirportData::ExactAirport(code);
        m.label = std::move(label);
        m.days = WorkWeek::AirportWorkDays(m.index);
        return m;
    };
    Team::Member alice = member("JFK", "Alice");
    EXPECT_EQ(Team::LineText(alice), "JFK,Alice");
    Team::Member dana = member("TLV", "Dana");
    dana.start = minutes{9 * 60};
    dana.end = minutes{18 * 60};
    dana.ownHours = dana.ownDays = true;
    dana.days = DaysOf("Sun-Thu");
    EXPECT_EQ(Team::LineText(dana), "TLV,Dana,09:00-18:00,Sun-Thu");
    Team::Member ops = member("DXB", "Ops, night desk");
    ops.ownDays = true;
    ops.days = DaysOf("Mon-Fri");
    EXPECT_EQ(Team::LineText(ops), "DXB,\"Ops, night desk\",,Mon-Fri");
    Team::Member late = member("SYD", "Late");
    late.start = minutes{0};
    late.end = minutes{24 * 60};
    late.ownHours = true;
    EXPECT_EQ(Team::LineText(late), "SYD,Late,00:00-24:00");

    for (const std::string& label :
         {"Ops, night desk"s, "\"Quoted\""s, "'Nick' on call"s, "  spaced  "s, "Say \"hi\", Bob"s,
          "Bob's desk, 2nd floor"s, "a,\"b\",'c'"s, "x=y; z"s, "A\0B"s, "\xD7\xA9\xD7\x9C, e\xCC\x81"s}) {
        EXPECT_EQ(Team::LabelError(label), "") << label;
        for (Team::Member m : {alice, dana, ops}) {
            m.label = label;
            const Team::Line back = Team::ReadLine(Team::LineText(m));
            ASSERT_TRUE(back.member) << Team::LineText(m) << ": " << back.error;
            EXPECT_EQ(back.member->label, label);
            EXPECT_EQ(back.member->index, m.index);
            EXPECT_EQ(back.member->start, m.start);
            EXPECT_EQ(back.member->end, m.end);
            EXPECT_EQ(back.member->days, m.days);
            EXPECT_EQ(back.member->ownHours, m.ownHours);
            EXPECT_EQ(back.member->ownDays, m.ownDays);
        }
    }
    // What no line can carry is said before it is written.
    EXPECT_NE(Team::LabelError(""), "");
    EXPECT_NE(Team::LabelError("   "), "");
    EXPECT_NE(Team::LabelError("two\nlines"), "");
    EXPECT_NE(Team::LabelError("Bob's \"desk, 2"), "");
}

// Each member's clock, date, work and sun at an instant, against the PC's clock at UTC+1.
TEST_F(TeamTest, NowFollowsTheZoneTheHoursAndTheDays) {
    const minutes pc{60};
    const auto read = [](const char* text) { return *Team::ReadLine(text).member; };
    const Team::Member alice = read("JFK,Alice");

    // Tuesday 14 July 2026, 13:14 UTC: 09:14 in New York, daylight saving time.
    Team::Now now = Team::At(alice, U("2026-07-14 13:14"), pc);
    EXPECT_EQ(FlightTimes::LocalText(now.local), "2026-07-14 09:14");
    EXPECT_TRUE(now.dst);
    EXPECT_EQ(now.utcOffset, minutes{-240});
    EXPECT_EQ(now.fromYou, minutes{-300});
    EXPECT_EQ(now.dateShift, 0);
    EXPECT_EQ(now.work, Team::Work::AtWork);
    EXPECT_EQ(now.sun, SunTimes::Light::Day);
    EXPECT_EQ(now.zone, "America/New_York");
    EXPECT_EQ(now.why, "");
    EXPECT_EQ(Team::SpokenText(alice, now, "9:14 AM"),
              "Alice, New York JFK, 9:14 AM Tuesday, at work, 5 hours behind you");

    // The hours: the start included, the end not; the days: Saturday is off work.
    const std::pair<const char*, Team::Work> works[] = {{"2026-07-14 12:59", Team::Work::Off},
                                                        {"2026-07-14 13:00", Team::Work::AtWork},
                                                        {"2026-07-14 20:59", Team::Work::AtWork},
                                                        {"2026-07-14 21:00", Team::Work::Off},
                                                        {"2026-07-18 14:00", Team::Work::Weekend}};
    for (const auto& [utc, work] : works)
        EXPECT_EQ(Team::At(alice, U(utc), pc).work, work) << utc;
    // A member's own hours and days.
    const Team::Member bob = read("JFK,Bob,06:00-10:00,Sat");
    EXPECT_EQ(Team::At(bob, U("2026-07-18 13:00"), pc).work, Team::Work::AtWork);
    EXPECT_EQ(Team::At(bob, U("2026-07-18 14:00"), pc).work, Team::Work::Off);
    EXPECT_EQ(Team::At(bob, U("2026-07-14 13:00"), pc).work, Team::Work::Weekend);

    // Sydney is already on Wednesday, at night, in standard time.
    const Team::Member syd = read("SYD,On call");
    now = Team::At(syd, U("2026-07-14 16:00"), pc);
    EXPECT_EQ(FlightTimes::LocalText(now.local), "2026-07-15 02:00");
    EXPECT_EQ(now.dateShift, 1);
    EXPECT_FALSE(now.dst);
    EXPECT_EQ(now.fromYou, minutes{9 * 60});
    EXPECT_EQ(now.sun, SunTimes::Light::Night);
    EXPECT_EQ(Team::SpokenText(syd, now, "2:00 AM"),
              "On call, Sydney SYD, 2:00 AM Wednesday, off, 9 hours ahead of you");
    // Half an hour: Delhi; the PC's own offset.
    const Team::Member del = read("DEL,Build");
    now = Team::At(del, U("2026-07-14 06:00"), pc);
    EXPECT_EQ(now.fromYou, minutes{270});
    EXPECT_EQ(Team::SpokenText(del, now, "11:30 AM"),
              "Build, Delhi DEL, 11:30 AM Tuesday, at work, 4 hours 30 minutes ahead of you");
    now = Team::At(del, U("2026-07-14 06:00"), minutes{330});
    EXPECT_EQ(Team::SpokenText(del, now, "11:30 AM"),
              "Build, Delhi DEL, 11:30 AM Tuesday, at work, the same time as you");

    // The user's own airport follows its rule and says why; it has no sun.
    const Team::Member own = read("ZZZ,Far away");
    now = Team::At(own, U("2026-07-14 13:14"), pc);
    EXPECT_EQ(FlightTimes::LocalText(now.local), "2026-07-14 06:14");
    EXPECT_EQ(now.sun, std::nullopt);
    EXPECT_EQ(now.zone, "");
    EXPECT_EQ(now.why, "ZZZ is your own airport: it follows its rule (US).");
    // Asked for the rules, New York follows its rule without a word.
    now = Team::At(alice, U("2026-07-14 13:14"), pc, FlightTimes::ClockSource::Rules);
    EXPECT_EQ(now.zone, "");
    EXPECT_EQ(now.why, "");
    EXPECT_TRUE(now.dst);
}

// The working week of each airport's country, from the week data; a member's own days beat it.
TEST_F(TeamTest, EachCountryKeepsItsOwnWorkingWeek) {
    const minutes pc{0};
    const auto workAt = [&](const char* line, const char* utc) {
        return Team::At(*Team::ReadLine(line).member, U(utc), pc).work;
    };
    // Friday 17, Saturday 18 and Sunday 19 July 2026, at noon there.
    const struct {
        const char* line;
        const char* utc;
        Team::Work work;
    } cases[] = {
        {"TLV,Dana", "2026-07-19 09:00", Team::Work::AtWork},  // Israel works Sunday
        {"TLV,Dana", "2026-07-17 09:00", Team::Work::Weekend}, // and not Friday
        {"DXB,Sara", "2026-07-17 08:00", Team::Work::AtWork},  // the UAE since 2022: Saturday-Sunday off
        {"DXB,Sara", "2026-07-19 08:00", Team::Work::Weekend},
        {"DEL,Build", "2026-07-18 06:30", Team::Work::AtWork},  // India works Saturday
        {"DEL,Build", "2026-07-19 06:30", Team::Work::Weekend}, // not Sunday
        {"JFK,Alice", "2026-07-17 16:00", Team::Work::AtWork},
        {"JFK,Alice", "2026-07-19 16:00", Team::Work::Weekend},
        {"TLV,Dana,,Mon-Fri", "2026-07-17 09:00", Team::Work::AtWork}, // her own days
        {"TLV,Dana,,Mon-Fri", "2026-07-19 09:00", Team::Work::Weekend},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workAt(c.line, c.utc), c.work) << c.line << " at " << c.utc;
    EXPECT_EQ(WorkWeek::DaysText(Team::ReadLine("TLV,Dana").member->days), "Sun-Thu");
}

TEST_F(TeamTest, ShownLabelCutsBetweenCharacters) {
    const std::string e = "e\xCC\x81";                           // e and a combining acute: one character
    const std::string flag = "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB1"; // a flag: two code points, one character
    const std::string ellipsis = "\xE2\x80\xA6";
    const auto times = [](const std::string& s, int n) {
        std::string out;
        for (int k = 0; k < n; ++k)
            out += s;
        return out;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Alice", "Alice"},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::string(63, 'a') + ellipsis},
        {times("\xE6\x9D\xB1", 64), times("\xE6\x9D\xB1", 64)},
        {times("\xE6\x9D\xB1", 65), times("\xE6\x9D\xB1", 63) + ellipsis},
        {times(e, 64), times(e, 64)},
        {times(e, 70), times(e, 63) + ellipsis},
        {times(flag, 70), times(flag, 63) + ellipsis},
        // Bytes that start no UTF-8 sequence are a character each, and never split one.
        {std::string(70, '\xFF'), std::string(63, '\xFF') + ellipsis},
        {std::string(62, 'a') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         std::string(62, 'a') + "\xF0\x9F\x98\x80" + ellipsis},
    };
    for (const auto& [label, cut] : cases)
        EXPECT_EQ(Team::ShownLabel(label), cut) << label;
}

TEST_F(TeamTest, OffsetsAreWrittenShort) {
    const std::pair<int, const char*> cases[] = {{480, "+8 h"}, {-300, "-5 h"}, {-330, "-5:30"}, {345, "+5:45"},
                                                 {0, "0 h"},    {30, "+0:30"},  {-45, "-0:45"},  {-1440, "-24 h"}};
    for (const auto& [m, text] : cases)
        EXPECT_EQ(Team::FromYouText(minutes{m}), text) << m;
}

} // namespace
