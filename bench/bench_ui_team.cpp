// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team window's first show with 100 members, what a user waits for after choosing "Team": the
// window created, its controls built, placed, the section read, every row's clock worked out and
// the list painted once. TeamFirstShowCold is the one show of a fresh process (registered first,
// one iteration: the background picture parsed, the fonts' glyphs cached); TeamFirstShow a new
// window each iteration in a process that has shown one before. TeamWindowMinute is the minute's update
// of the 100 rows in a window already shown. Closing and deleting it is not timed.
#include "windows/TeamFrmUnit.h"

#include <QApplication>
#include <QTreeWidget>

#include "ui_program.h"

#include <benchmark/benchmark.h>

namespace {

// A hundred members over the built-in airports, some with their own hours and days.
QByteArray HundredMembers() {
    static const char* const kCodes[] = {"JFK", "LHR", "TLV", "DXB", "BLR", "SYD", "HNL", "NRT", "GRU", "JNB"};
    QByteArray section = "[team]\r\n";
    for (int i = 0; i < 100; ++i) {
        section += "=" + QByteArray(kCodes[i % 10]) + ",Member " + QByteArray::number(i);
        if (i % 3 == 0)
            section += ",08:00-16:30,Sun-Thu";
        section += "\r\n";
    }
    return section;
}

void EnsureProgram() {
    StartProgramOn("bench_ui_team", "[Settings]\r\nLocalCity=SEA\r\nCity1=LHR\r\nCity2=BLR\r\n" + HundredMembers());
    QCoreApplication::processEvents();
}

void TeamFirstShow(benchmark::State& state) {
    EnsureProgram();
    for (auto _ : state) {
        auto* w = new TeamFrmUnit::TTeamFrm(nullptr);
        w->show();
        w->repaint(); // painted, as the user sees it
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (w->Controls().TeamList->topLevelItemCount() != 100)
            state.SkipWithError("not 100 rows");
        w->hide();
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(TeamFirstShow)->Name("TeamFirstShowCold")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TeamFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void TeamWindowMinute(benchmark::State& state) {
    EnsureProgram();
    TeamFrmUnit::TTeamFrm w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        w.Refresh();
    w.hide();
}
BENCHMARK(TeamWindowMinute)->Unit(benchmark::kMicrosecond);

} // namespace
