// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Settings file: load + save of a file with 200 user airports, and the pure reader/writer alone.
#include "platform.h"
#include "settings/INIUnit.h"
#include "settings/IniFile.h"

#include "settings_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The trailing Z and the two counting letters keep all 200 codes distinct, since 26 x 26 pairs are
// available.
std::string TwoHundredAirports() {
    std::string file = "[Settings]\r\nMainTop=120\r\nMainLeft=80\r\nLocalCity=SEA\r\nCity1=NRT\r\nCity2=SYD\r\n"
                       "\r\n[airports]\r\n; my airports\r\n";
    for (int i = 0; i < 200; ++i) {
        // The second letter turns fastest: i = 27 gives "BBZ" with offset -3, and the last, i =
        // 199, gives "HRZ" with offset -7.
        const char code[] = {static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 'Z', '\0'};
        file += "=" + std::string(code) + ",Some City " + std::to_string(i) + ",Country,-" + std::to_string(i % 12) +
                ",US\r\n";
    }
    return file + "\r\n[dlsrules]\r\nrule=1\r\n";
}

void BM_LoadSaveSettings(benchmark::State& state) {
    const BenchSettingsFolder settings;
    if (!settings.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = settings.Folder();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the first load; binary mode keeps the CRLF line ends as built.
    std::ofstream(folder + "meridel.ini", std::ios::binary) << TwoHundredAirports();

    // The file is generated only once, so later passes load whatever SaveSettings has left there.
    for (auto _ : state) {
        INIUnit::LoadSettings();
        benchmark::DoNotOptimize(INIUnit::Settings.UserAirportLines);
        if (!INIUnit::SaveSettings()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_LoadSaveSettings)->Unit(benchmark::kMicrosecond);

void BM_ParseSerialize(benchmark::State& state) {
    const std::string bytes = TwoHundredAirports();
    for (auto _ : state) {
        const INIUnit::IniFile ini = INIUnit::IniFile::Parse(bytes);
        std::string out = ini.Serialize();
        benchmark::DoNotOptimize(out);
    }
    // Counts the input text once per iteration, although each pass both parses and writes it.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseSerialize);

} // namespace
