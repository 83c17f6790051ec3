// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// What one clock refresh costs: the rule engine for a northern and a southern rule (it walks
// the rule table and computes both instants afresh on every call) and the full three-clock
// computation with the default formats, by rules and in exact mode.
#include "clock/Clock.h"
#include "dls/DLSRules.h"
#include "platform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_GetDLSOffsetForRule(benchmark::State& state, const char* rule) {
    DLSRules::BuildDLSRuleTable();
    const double moment = DateTime::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
    std::string hint;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DLSRules::GetDLSOffsetForRule(rule, hint, moment));
        benchmark::DoNotOptimize(hint.data());
    }
}
BENCHMARK_CAPTURE(BM_GetDLSOffsetForRule, Northern_US, "US");
BENCHMARK_CAPTURE(BM_GetDLSOffsetForRule, Southern_Uruguay, "Uruguay"); // near the table's end

void BM_ComputeClocks(benchmark::State& state) {
    DLSRules::BuildDLSRuleTable();
    const Clock::ClockAirport sea{-8, "US"}, lhr{0, "EU"}, adl{9.5, "OZ-AS"};
    const double localOffset = Clock::OffsetToSpan(sea.gmtOffsetHours);
    double moment = DateTime::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
    for (auto _ : state) {
        auto rows = Clock::ComputeClocks(moment, localOffset, sea, lhr, adl, "mm-dd-yyyy", "h:nn am/pm");
        benchmark::DoNotOptimize(rows);
        moment += 0.25 / 86400; // a tick later
    }
}
BENCHMARK(BM_ComputeClocks);

// Exact mode: the PC's zone and two built-in rows' zones, as the window's tick computes them.
// The first call reads the zones and their year from the database; every later one is served
// from the cache, which is what runs four times a second.
void BM_ComputeClocksExact(benchmark::State& state) {
    DLSRules::BuildDLSRuleTable();
    Platform::Seams seams;
    seams.pcZone = [] { return std::string("America/Los_Angeles"); };
    Platform::Install(seams);
    const Clock::ClockAirport sea{-8, "US", "America/Los_Angeles"}, lhr{0, "EU", "Europe/London"},
        adl{9.5, "OZ-AS", "Australia/Adelaide"};
    const double localOffset = Clock::OffsetToSpan(sea.gmtOffsetHours);
    double moment = DateTime::EncodeDateTime(2026, 7, 1, 20, 5, 7, 8);
    const double near = moment + 7.0 / 24;
    for (auto _ : state) {
        auto rows = Clock::ComputeClocks(moment, localOffset, sea, lhr, adl, "mm-dd-yyyy", "h:nn am/pm", {},
                                         Clock::ClockMode::Exact, near);
        benchmark::DoNotOptimize(rows);
        moment += 0.25 / 86400; // a tick later
    }
    Platform::Install({});
}
BENCHMARK(BM_ComputeClocksExact);

void BM_FormatDateTime(benchmark::State& state) {
    const double moment = DateTime::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Clock::FormatDateTime("h:nn am/pm", moment));
}
BENCHMARK(BM_FormatDateTime);

} // namespace
