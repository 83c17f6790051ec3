// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The search window's refilter, what each keystroke in its field costs: FillCityList over the
// whole table (every list line upper-cased and searched), then the list refilled with up to 101
// lines. Filters that match many rows stop early; ones that match few walk the whole table.
// Typing_London is a user typing "london" and back into the shown window, one keystroke per
// iteration, paint included.
#include "airports/AirportData.h"
#include "windows/SearchFrmUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include "ui_program.h"

#include <benchmark/benchmark.h>

namespace {

// The program's windows once, on a private settings folder with 100 user airports, so the
// table has the size a user with a full [airports] section has.
void EnsureProgram() {
    QByteArray ini = "[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=ADL\r\n\r\n[airports]\r\n";
    for (int k = 0; k < 100; ++k)
        ini += "=Q" + QByteArray::number(k / 10) + QByteArray::number(k % 10) + ", \"Town " + QByteArray::number(k) +
               ", ST\", Someland, -5, US\r\n";
    StartProgramOn("bench_ui_search", ini);
}

void FillCityList(benchmark::State& state, const char* filter) {
    EnsureProgram();
    auto* search = SearchFrmUnit::SearchFrm;
    search->Controls(); // built outside the timing, as the first showing would
    SearchFrmUnit::SearchText = filter;
    for (auto _ : state)
        search->FillCityList();
    state.counters["lines"] = search->Controls().CityListBox->count();
    state.counters["table_rows"] = AirportData::AirportCount();
}
BENCHMARK_CAPTURE(FillCityList, Empty_First101, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FillCityList, S_Many, "s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FillCityList, Sea_Few, "sea")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FillCityList, London_Few, "london")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FillCityList, Qxz_None, "qxz")->Unit(benchmark::kMicrosecond);

void Typing_London(benchmark::State& state) {
    EnsureProgram();
    auto* search = SearchFrmUnit::SearchFrm;
    search->show();
    QCoreApplication::processEvents();
    static const char* const kTyped[] = {"l",     "lo",   "lon", "lond", "londo", "london",
                                         "londo", "lond", "lon", "lo",   "l",     ""};
    std::size_t k = 0;
    for (auto _ : state) {
        search->Controls().SearchF->setText(QString::fromLatin1(kTyped[k]));
        QCoreApplication::processEvents(); // the list repainted, as the user sees it
        k = (k + 1) % std::size(kTyped);
    }
    search->hide();
}
BENCHMARK(Typing_London)->Unit(benchmark::kMicrosecond);

} // namespace
