// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// What sun times cost: one airport-day's dawn, sunrise, sunset and dusk (the span alone, and
// the local date on the airport's clock by its rule and by its zone), and the light at one
// instant, which a day planner asks for every hour of every row. Each iteration takes the next
// date of 2026-2029 and the next airport, from the equator to the midnight sun.
#include "airports/AirportData.h"
#include "dls/DLSRules.h"
#include "flight/FlightTimes.h"
#include "sun/AirportPositions.h"
#include "sun/SunTimes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

namespace {

using namespace std::chrono;

// The n-th date from 2026 on, over four years.
sys_days DateNumber(long n) { return sys_days{2026y / January / 1} + days{n % 1461}; }

constexpr std::array<const char*, 6> kCodes = {"UIO", "SIN", "LHR", "HEL", "TOS", "SYD"};

std::vector<SunTimes::Position> Positions() {
    std::vector<SunTimes::Position> out;
    out.reserve(kCodes.size());
    for (const char* code : kCodes)
        out.push_back(*AirportPositions::PositionForCode(code));
    return out;
}

// The events of one UTC day, without a clock.
void BM_SunEventsOneDay(benchmark::State& state) {
    const std::vector<SunTimes::Position> places = Positions();
    long n = 0;
    for (auto _ : state) {
        const SunTimes::Instant begin{DateNumber(n)};
        benchmark::DoNotOptimize(
            SunTimes::EventsBetween(places[static_cast<std::size_t>(n) % places.size()], begin, begin + days{1}));
        ++n;
    }
}
BENCHMARK(BM_SunEventsOneDay);

// One local date on the airport's clock: its span (midnight to midnight on that clock), then
// the events. exact: the clock of its zone in the PC's database, as meridel-cli --sun uses it.
void BM_SunLocalDay(benchmark::State& state, bool exact) {
    AirportData::BuildAirportTable();
    DLSRules::BuildDLSRuleTable();
    std::vector<SunTimes::Position> places;
    std::vector<FlightTimes::PlaceClock> clocks;
    for (const char* code : kCodes) {
        const int pos = AirportData::FindAirport(code);
        places.push_back(*AirportPositions::PositionAt(pos));
        clocks.push_back(
            FlightTimes::AirportClock(pos, exact ? FlightTimes::ClockSource::Zones : FlightTimes::ClockSource::Rules));
    }
    long n = 0;
    for (auto _ : state) {
        const std::size_t k = static_cast<std::size_t>(n) % places.size();
        benchmark::DoNotOptimize(SunTimes::LocalDay(places[k], year_month_day{DateNumber(n)}, clocks[k]));
        ++n;
    }
}
BENCHMARK_CAPTURE(BM_SunLocalDay, ByRule, false);
BENCHMARK_CAPTURE(BM_SunLocalDay, ByZone, true);

void BM_SunLightAt(benchmark::State& state) {
    const std::vector<SunTimes::Position> places = Positions();
    SunTimes::Instant at{sys_days{2026y / January / 1}};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunTimes::LightAt(places[k], at));
        k = (k + 1) % places.size();
        at += minutes{61};
    }
}
BENCHMARK(BM_SunLightAt);

} // namespace
