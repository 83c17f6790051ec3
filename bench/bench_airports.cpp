// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The airport table: assembly at start-up, the type-ahead search at every key, and the search
// window's filter over every list line.
#include "airports/AirportData.h"
#include "platform.h"
#include "settings/INIUnit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Entries in the forms the help text shows: new codes spread through the table, a few
// replacing built-in rows, quoted and plain cities.
std::vector<std::string> UserLines(int n) {
    std::vector<std::string> lines;
    if (n >= 2) {
        lines.push_back("SEA, Seattle Test, US, -8, US");
        lines.push_back("lhr, \"London, Heathrow\", United Kingdom, 0, EU");
    }
    for (int k = 0; static_cast<int>(lines.size()) < n; ++k) {
        const std::string code{char('A' + k * 7 % 26), char('0' + k % 10), char('A' + k / 10)};
        if (k % 3 == 0)
            lines.push_back(code + ", \"Town " + std::to_string(k) + ", ST\", United States, -8, US");
        else
            lines.push_back(code + ",Town " + std::to_string(k) + ",'Some Land'," + std::to_string(k % 12) + ".5,EU");
    }
    return lines;
}

void BM_BuildAirportTable(benchmark::State& state) {
    const std::vector<std::string> lines = UserLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        AirportData::ResetForTests();
        INIUnit::Settings.UserAirportsPresent = !lines.empty();
        if (!lines.empty())
            INIUnit::Settings.UserAirportLines = lines;
        state.ResumeTiming();
        AirportData::BuildAirportTable();
    }
    state.counters["rows"] = AirportData::AirportCount();
}
BENCHMARK(BM_BuildAirportTable)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BuildBuiltInOnly() {
    AirportData::ResetForTests();
    INIUnit::Settings.UserAirportsPresent = false;
    INIUnit::Settings.UserAirportLines.reset();
    AirportData::BuildAirportTable();
}

// No code matches, so every row is looked at.
void BM_FindAirportNoMatch(benchmark::State& state) {
    BuildBuiltInOnly();
    for (auto _ : state)
        benchmark::DoNotOptimize(AirportData::FindAirport("ZZ9"));
}
BENCHMARK(BM_FindAirportNoMatch)->Unit(benchmark::kMicrosecond);

// What the search window does per keystroke when the filter matches little: every list line,
// upper-cased, searched for the filter.
void BM_SearchFilterPass(benchmark::State& state) {
    BuildBuiltInOnly();
    const std::string filter = AirportData::AsciiUpper("sea");
    for (auto _ : state) {
        int matches = 0;
        for (int p = 1; p <= AirportData::AirportCount(); ++p)
            matches += AirportData::ListLineContains(p, filter);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_SearchFilterPass)->Unit(benchmark::kMicrosecond);

} // namespace
