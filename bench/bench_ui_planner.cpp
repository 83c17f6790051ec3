// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The day planner window's first show, what a user waits for after choosing "Day planner": the
// window created, its controls built, placed, the day planned for its four rows and painted once.
// PlannerFirstShowCold is the one show of a fresh process (registered first, one iteration: the
// background picture parsed, the fonts' glyphs cached); PlannerFirstShow a new window each
// iteration in a process that has shown one before. Closing and deleting it is not timed.
#include "windows/PlannerFrmUnit.h"

#include <QApplication>

#include "ui_program.h"

#include <benchmark/benchmark.h>

namespace {

// The program's windows once, on a private settings folder, with the planner's three airports.
void EnsureProgram() {
    StartProgramOn("bench_ui_planner", "[Settings]\r\nLocalCity=SEA\r\nCity1=LHR\r\nCity2=BLR\r\n");
    QCoreApplication::processEvents();
}

void PlannerFirstShow(benchmark::State& state) {
    EnsureProgram();
    for (auto _ : state) {
        auto* w = new PlannerFrmUnit::TPlanFrm(nullptr);
        w->show();
        w->repaint(); // painted, as the user sees it
        QCoreApplication::processEvents();
        state.PauseTiming();
        benchmark::DoNotOptimize(w->Plan().columns.size());
        w->hide();
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(PlannerFirstShow)->Name("PlannerFirstShowCold")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlannerFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
