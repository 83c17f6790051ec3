// What one clock refresh costs: the rule engine for a northern and a southern rule (it walks
// the rule table and computes both instants afresh on every call) and the full three-clock
// computation with the default formats.
#include "clock/Clock.h"
#include "dls/DLSRules.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_GetDLSOffsetForRule(benchmark::State& state, const char* rule) {
    DLSRules::BuildDLSRuleTable();
    const double moment = Clock::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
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
    double moment = Clock::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
    for (auto _ : state) {
        auto rows = Clock::ComputeClocks(moment, localOffset, sea, lhr, adl, "mm-dd-yyyy", "h:nn am/pm");
        benchmark::DoNotOptimize(rows);
        moment += 0.25 / 86400; // a tick later
    }
}
BENCHMARK(BM_ComputeClocks);

void BM_FormatDateTime(benchmark::State& state) {
    const double moment = Clock::EncodeDateTime(2012, 7, 1, 20, 5, 7, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Clock::FormatDateTime("h:nn am/pm", moment));
}
BENCHMARK(BM_FormatDateTime);

} // namespace
