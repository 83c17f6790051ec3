// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Soak: one million clock refreshes on the real main window (offscreen), the computation and
// the label writes, with the window repainted every hundred refreshes. Memory is read before
// and after: the process's resident set and the heap in use. A window that runs for months
// must not grow.
//
// Counters: rss_before_kb, rss_after_kb, rss_growth_kb, heap_before_kb, heap_after_kb,
// heap_growth_kb, and the growth over the second half alone (*_growth_2nd_half_kb): what is
// cached once (glyphs, fonts) shows in the first half only, a leak in both. The time per
// iteration is one refresh (repaints amortised).
#include "app/MeridelFrmUnit.h"
#include "clock/Clock.h"
#include "platform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <string>

namespace {

long StatusKb(const char* field) {
    long kb = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::string prefix = std::string(field) + ":";
        while (std::fgets(line, sizeof line, f))
            if (std::string(line).rfind(prefix, 0) == 0) {
                std::sscanf(line + prefix.size(), "%ld", &kb);
                break;
            }
        std::fclose(f);
    }
    return kb;
}

long HeapInUseKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

void Soak_RefreshClocks(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_ui_soak";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MeridelFrmUnit::LoadFonts();

    // A private settings folder: three airports with rules that change in the run (US, EU and
    // the southern OZ-AS), so fonts and hints flip too.
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("meridel.ini")));
        f.open(QIODevice::WriteOnly);
        f.write("[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=ADL\r\n");
    }
    Platform::Seams seams;
    const std::string folder = dir.path().toStdString() + "/";
    seams.settingsFolder = [folder] { return folder; };
    Platform::Install(std::move(seams));
    MeridelFrmUnit::CreateWindows();

    // Four ticks a second from 9 March 2012 noon: a million of them cover about 2.9 days, so
    // minutes and dates roll over and New York goes to summer time; every 100th tick paints.
    double moment = DateTime::EncodeDateTime(2012, 3, 9, 12, 0, 0, 0);
    const double tick = 0.25 / 86400.0;
    auto refresh = [&](long n) {
        MeridelFrmUnit::RefreshClocks(moment);
        moment += tick;
        if (n % 100 == 0)
            QCoreApplication::processEvents();
    };
    for (long n = 1; n <= 20000; ++n) // warm-up: caches, glyphs, the first of each label text
        refresh(n);
    QCoreApplication::processEvents();
    const long rssBefore = StatusKb("VmRSS"), heapBefore = HeapInUseKb();

    long n = 0, rssMid = 0, heapMid = 0;
    const long half = static_cast<long>(state.max_iterations / 2);
    for (auto _ : state) {
        refresh(++n);
        if (n == half) {
            rssMid = StatusKb("VmRSS");
            heapMid = HeapInUseKb();
        }
    }

    QCoreApplication::processEvents();
    const long rssAfter = StatusKb("VmRSS"), heapAfter = HeapInUseKb();
    state.counters["rss_before_kb"] = static_cast<double>(rssBefore);
    state.counters["rss_after_kb"] = static_cast<double>(rssAfter);
    state.counters["rss_growth_kb"] = static_cast<double>(rssAfter - rssBefore);
    state.counters["heap_before_kb"] = static_cast<double>(heapBefore);
    state.counters["heap_after_kb"] = static_cast<double>(heapAfter);
    state.counters["heap_growth_kb"] = static_cast<double>(heapAfter - heapBefore);
    state.counters["rss_growth_2nd_half_kb"] = static_cast<double>(rssAfter - rssMid);
    state.counters["heap_growth_2nd_half_kb"] = static_cast<double>(heapAfter - heapMid);
    MeridelFrmUnit::DestroyWindows();
}
BENCHMARK(Soak_RefreshClocks)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
