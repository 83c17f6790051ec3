// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team: a minute's update of 100 members (each one's clock, work and sun), and reading a
// [team] section of 10 000 lines from the settings file into the roster.
#include "airports/AirportData.h"
#include "dls/DLSRules.h"
#include "flight/FlightTimes.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "team/Team.h"

#include "settings_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Codes across the world's zones, rules and hemispheres, repeated as teams repeat them.
constexpr const char* kCodes[] = {"JFK", "LHR", "TLV", "DXB", "BLR", "SYD", "SEA", "NRT", "GRU", "JNB",
                                  "KTM", "AKL", "HNL", "YYT", "ADL", "CAI", "SIN", "ORD", "CDG", "DEL"};

std::vector<std::string> TeamLines(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < count; ++k) {
        std::string line = std::string(kCodes[k % std::size(kCodes)]) + ",Member " + std::to_string(k);
        if (k % 3 == 1 || k % 5 == 2)
            line += k % 3 == 1 ? ",08:00-16:30" : ",";
        if (k % 5 == 2)
            line += ",Sun-Thu";
        lines.push_back(std::move(line));
    }
    return lines;
}

void Prepare() {
    INIUnit::ResetForTests();
    AirportData::BuildAirportTable();
    DLSRules::BuildDLSRuleTable();
}

// What the team window does on the minute: every member's clock, date, work and sun.
void BM_TeamMinute(benchmark::State& state) {
    Prepare();
    const Team::Roster roster = Team::ReadRoster(TeamLines(100));
    const std::vector<const Team::Member*> members = roster.Members();
    FlightTimes::UtcTime utc = FlightTimes::UtcNowToTheMinute();
    for (auto _ : state) {
        utc += std::chrono::minutes{1};
        for (const Team::Member* m : members)
            benchmark::DoNotOptimize(Team::At(*m, utc, std::chrono::minutes{60}));
    }
    state.SetLabel(std::to_string(members.size()) + " members");
}
BENCHMARK(BM_TeamMinute)->Unit(benchmark::kMicrosecond);

// The settings file with [team] of 10 000 lines read, and its lines read into the roster.
void BM_ReadTeam10000(benchmark::State& state) {
    const BenchSettingsFolder settings;
    if (!settings.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = settings.Folder();
    Prepare();
    std::string file = "[Settings]\r\nLocalCity=LHR\r\nCity1=JFK\r\nCity2=SYD\r\n\r\n[team]\r\n";
    for (const std::string& line : TeamLines(10000))
        file += "=" + line + "\r\n";
    std::ofstream(folder + "meridel.ini", std::ios::binary) << file;

    for (auto _ : state) {
        INIUnit::LoadSettings();
        Team::Roster roster = Team::ReadRoster(*INIUnit::Settings.TeamLines);
        benchmark::DoNotOptimize(roster);
    }
}
BENCHMARK(BM_ReadTeam10000)->Unit(benchmark::kMillisecond);

} // namespace
