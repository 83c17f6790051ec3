// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// What the day planner costs: one local day at the local airport for three airports (SEA, LHR,
// BLR) and UTC, every hour's wall time, marks, sun and working hours, as the planner window and
// meridel-cli --plan compute it. exact: each airport's clock from its zone in the PC's database;
// else by its rule. Each iteration takes the next date of 2026-2029.
#include "airports/AirportData.h"
#include "dls/DLSRules.h"
#include "planner/DayPlanner.h"
#include "sun/AirportPositions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono;

void BM_PlanDay(benchmark::State& state, bool exact) {
    AirportData::BuildAirportTable();
    DLSRules::BuildDLSRuleTable();
    std::vector<DayPlanner::Place> places;
    const FlightTimes::UtcTime at{sys_days{2026y / June / 1}};
    for (const char* code : {"SEA", "LHR", "BLR"}) {
        const int pos = AirportData::FindAirport(code);
        places.push_back(
            {DayPlanner::AirportPlaceClock(pos, at, !exact).clock, AirportPositions::PositionAt(pos), true});
    }
    places.push_back({DayPlanner::UtcClock(), std::nullopt, false});
    long n = 0;
    for (auto _ : state) {
        const year_month_day date{sys_days{2026y / January / 1} + days{n % 1461}};
        benchmark::DoNotOptimize(DayPlanner::PlanDay(date, places));
        ++n;
    }
}
BENCHMARK_CAPTURE(BM_PlanDay, ByZone, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlanDay, ByRule, false)->Unit(benchmark::kMicrosecond);

} // namespace
