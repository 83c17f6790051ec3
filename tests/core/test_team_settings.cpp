// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The [team] section of meridel.ini through LoadSettings and SaveSettings: handed over line by
// line, left as it is unless the program changed the team, and then rewritten with every line it
// did not change as it was read.
#include "settings_folder_fixture.h"

#include "settings/INIUnit.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using INIUnit::IniFile;

namespace {

const std::string kSettings = "[Settings]\r\nLocalCity=LHR\r\nCity1=JFK\r\nCity2=SYD\r\n";
const std::string kTeam = "[team]\r\n"
                          "=JFK,Alice\r\n"
                          "; the night shift\r\n"
                          "=DXB,\"Ops, night desk\",,Mon-Fri\r\n"
                          "JFK,No equals sign\r\n"
                          "=XYZ,Unknown code\r\n"
                          "=  TLV , Dana ,09:00-18:00,Sun-Thu  \r\n"
                          "=\"JFK,Quoted whole\"\r\n"
                          "Key=Value\r\n";
const std::string kOthers = "[airports]\r\n=ZZZ,Test,US,-8,US\r\n\r\n[Extra]\r\nfoo = bar\r\n";

// A section of the file as the INI reader sees it; none when it is not there.
std::optional<INIUnit::IniSection> SectionOf(const std::string& bytes, const char* name) {
    const IniFile ini = IniFile::Parse(bytes);
    if (const INIUnit::IniSection* s = ini.FindSection(name))
        return *s;
    return std::nullopt;
}

class TeamSettings : public SettingsFolderTest {
  protected:
    // What the file holds beyond [Settings] after a save is what it held before.
    void ExpectOthersIntact(const std::string& before, const std::string& after) {
        for (const char* name : {"airports", "Extra"})
            EXPECT_EQ(SectionOf(after, name), SectionOf(before, name)) << name;
    }
};

TEST_F(TeamSettings, LinesAreHandedOverAndLeftAsTheyAreWhenUnchanged) {
    const std::string file = kSettings + "\r\n" + kTeam + "\r\n" + kOthers;
    WriteFile(file);
    ASSERT_TRUE(INIUnit::LoadSettings());
    const std::vector<std::string> expected = {
        "JFK,Alice",        "DXB,\"Ops, night desk\",,Mon-Fri", "JFK,No equals sign",
        "XYZ,Unknown code", "TLV , Dana ,09:00-18:00,Sun-Thu",  "JFK,Quoted whole",
        "Key=Value"};
    EXPECT_EQ(INIUnit::Settings.TeamLines, expected);
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string saved = ReadFile();
    // As the INI rules write what they read: a line without "=" gains one, the rest as it was.
    EXPECT_NE(saved.find("[team]\r\n=JFK,Alice\r\n; the night shift\r\n=DXB,\"Ops, night desk\",,Mon-Fri\r\n"
                         "=JFK,No equals sign\r\n=XYZ,Unknown code\r\n=TLV , Dana ,09:00-18:00,Sun-Thu\r\n"
                         "=\"JFK,Quoted whole\"\r\nKey=Value\r\n"),
              std::string::npos)
        << saved;
    ExpectOthersIntact(file, saved);
    INIUnit::ResetForTests();
    ASSERT_TRUE(INIUnit::LoadSettings());
    EXPECT_EQ(INIUnit::Settings.TeamLines, expected);
}

TEST_F(TeamSettings, ChangedTeamKeepsTheLinesItDidNotChange) {
    const std::string file = kSettings + "\r\n" + kTeam + "\r\n" + kOthers;
    WriteFile(file);
    ASSERT_TRUE(INIUnit::LoadSettings());
    // Added, moved, edited, removed, kept.
    const std::vector<std::string> team = {"SYD,New member",
                                           "XYZ,Unknown code",
                                           "JFK,Alice",
                                           "TLV , Dana ,09:00-18:00,Sun-Thu",
                                           "DXB,\"Ops, day desk\",,Mon-Fri",
                                           "JFK,Quoted whole",
                                           "Key=Value",
                                           " spaced ,\"x\""};
    INIUnit::Settings.TeamLines = team;
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string saved = ReadFile();
    // The comment above the edited line stays, after the lines.
    EXPECT_NE(saved.find("[team]\r\n=SYD,New member\r\n=XYZ,Unknown code\r\n=JFK,Alice\r\n"
                         "=TLV , Dana ,09:00-18:00,Sun-Thu\r\n=DXB,\"Ops, day desk\",,Mon-Fri\r\n"
                         "=\"JFK,Quoted whole\"\r\nKey=Value\r\n=\" spaced ,\"x\"\"\r\n; the night shift\r\n"),
              std::string::npos)
        << saved;
    ExpectOthersIntact(file, saved);
    INIUnit::ResetForTests();
    ASSERT_TRUE(INIUnit::LoadSettings());
    EXPECT_EQ(INIUnit::Settings.TeamLines, team);
    // A comment moves with the line under it.
    WriteFile(file);
    ASSERT_TRUE(INIUnit::LoadSettings());
    INIUnit::Settings.TeamLines = {"DXB,\"Ops, night desk\",,Mon-Fri", "JFK,Alice"};
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(SectionOf(ReadFile(), "team")->entries,
              (std::vector<INIUnit::IniEntry>{{true, "", "; the night shift"},
                                              {false, "", "DXB,\"Ops, night desk\",,Mon-Fri"},
                                              {false, "", "JFK,Alice"}}));
}

TEST_F(TeamSettings, TheSectionIsOnlyEverWrittenForATeam) {
    const std::string file = kSettings + "\r\n" + kOthers;
    WriteFile(file);
    ASSERT_TRUE(INIUnit::LoadSettings());
    EXPECT_EQ(INIUnit::Settings.TeamLines, std::nullopt);
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(ReadFile().find("[team]"), std::string::npos);
    // An empty team is no team.
    INIUnit::Settings.TeamLines.emplace();
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(ReadFile().find("[team]"), std::string::npos);
    // The first member adds the section at the end.
    INIUnit::Settings.TeamLines = {"JFK,Alice"};
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string saved = ReadFile();
    EXPECT_EQ(saved.substr(saved.size() - 22), "\r\n[team]\r\n=JFK,Alice\r\n");
    ExpectOthersIntact(file, saved);
    // A file with only comments there has no team, and keeps them.
    WriteFile(kSettings + "[team]\r\n; nobody yet\r\n");
    ASSERT_TRUE(INIUnit::LoadSettings());
    EXPECT_EQ(INIUnit::Settings.TeamLines, std::nullopt);
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_NE(ReadFile().find("[team]\r\n; nobody yet\r\n"), std::string::npos);
}

// 10 000 lines, a 1 MB label, NUL and control bytes, right-to-left text, lines of commas: read and
// written back intact, unchanged or with one line removed.
TEST_F(TeamSettings, HostileSectionsComeBackIntact) {
    std::string team = "[team]\r\n";
    for (int k = 0; k < 10000; ++k)
        team += "=LHR,Member " + std::to_string(k) + (k % 7 == 0 ? ",25:00-26:00" : "") + "\r\n";
    team += "=JFK," + std::string(1 << 20, 'x') + "\r\n";
    team += "=JFK,A\0B\x01\x1B[2J\x7F end\r\n"s;
    team += "=TLV,\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\xAE"
            "abc e\xCC\x81\r\n";
    team += "=,,,,\r\n=\r\n=\xF0\x9F\x98\x80,Alice\r\n";
    const std::string file = kSettings + "\r\n" + team + "\r\n" + kOthers;
    WriteFile(file);
    ASSERT_TRUE(INIUnit::LoadSettings());
    ASSERT_TRUE(INIUnit::Settings.TeamLines);
    const std::vector<std::string> read = *INIUnit::Settings.TeamLines;
    ASSERT_EQ(read.size(), 10006u);
    EXPECT_EQ(read[10000].size(), 4u + (1u << 20));
    EXPECT_EQ(read[10001], "JFK,A\0B\x01\x1B[2J\x7F end"s);

    ASSERT_TRUE(INIUnit::SaveSettings());
    std::string saved = ReadFile();
    EXPECT_NE(saved.find(team), std::string::npos);
    ExpectOthersIntact(file, saved);

    INIUnit::Settings.TeamLines->erase(INIUnit::Settings.TeamLines->begin());
    ASSERT_TRUE(INIUnit::SaveSettings());
    saved = ReadFile();
    EXPECT_NE(saved.find("[team]\r\n" + team.substr(team.find("=LHR,Member 1\r\n"))), std::string::npos);
    ExpectOthersIntact(file, saved);
    INIUnit::ResetForTests();
    ASSERT_TRUE(INIUnit::LoadSettings());
    EXPECT_EQ(INIUnit::Settings.TeamLines, std::vector<std::string>(read.begin() + 1, read.end()));
}

} // namespace
