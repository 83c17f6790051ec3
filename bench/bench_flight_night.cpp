// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// What the night of a flight costs: 16 hours between two airports (Dallas to Sydney, Singapore to
// New York, over the pole from London to Anchorage, Hong Kong to Sydney) under each rule, the sun
// sampled along the great circle and every change narrowed to the second. Each iteration takes
// the next departure day of 2026-2029, a minute later each time, and the next route.
#include "sun/AirportPositions.h"
#include "sun/FlightNight.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono;

constexpr std::array<std::pair<const char*, const char*>, 4> kRoutes = {
    {{"DFW", "SYD"}, {"SIN", "JFK"}, {"LHR", "ANC"}, {"HKG", "SYD"}}};

void BM_NightOf16HourFlight(benchmark::State& state, FlightNight::Rule rule) {
    std::vector<std::pair<SunTimes::Position, SunTimes::Position>> routes;
    routes.reserve(kRoutes.size());
    for (const auto& [from, to] : kRoutes)
        routes.emplace_back(*AirportPositions::PositionForCode(from), *AirportPositions::PositionForCode(to));
    long n = 0;
    for (auto _ : state) {
        const auto& [from, to] = routes[static_cast<std::size_t>(n) % routes.size()];
        const SunTimes::Instant dep =
            SunTimes::Instant{sys_days{2026y / January / 1} + days{n % 1461}} + minutes{n % 1440};
        benchmark::DoNotOptimize(FlightNight::NightOfFlight(rule, from, to, dep, dep + hours{16}));
        ++n;
    }
}
BENCHMARK_CAPTURE(BM_NightOf16HourFlight, Faa, FlightNight::Rule::Faa)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NightOf16HourFlight, Uk, FlightNight::Rule::Uk)->Unit(benchmark::kMicrosecond);

} // namespace
