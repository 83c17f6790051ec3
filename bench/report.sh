#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# The figures of bench/README.md in one run: builds a Release tree (build-ship by default) and
# runs start-up and memory, idle ticking, the search refilter, table assembly, sun times, the day
# planner, the soak and the leak check, one after another, on this machine as it stands.
#   bench/report.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target meridel bench_ui_startup bench_ui_search bench_ui_soak \
    bench_ui_lifecycle bench_ui_planner bench_airports bench_clock bench_sun bench_planner baseline_window xmapwait \
    meridel-cli

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
chmod 700 "$sandbox"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$sandbox"
quiet() { grep -v -e 'does not support raise' -e 'XDG_RUNTIME_DIR' -e 'built as DEBUG' || true; }

echo "== machine: $(nproc) cores, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== start-up under Xvfb and resident memory, against a plain window with the main window's widgets"
"$root/bench/xstart.sh" "$build" 25 2>&1 | quiet
echo "== start-up and peak memory"
"$root/bench/startup.sh" "$build" 21 2>&1 | quiet
echo "== idle ticking"
"$root/bench/idle.sh" "$build" 120 2>&1 | quiet
"$root/bench/idle.sh" "$build" 120 --xvfb 2>&1 | quiet
echo "== one tick in-process, the clock computation alone"
"$build/bench/bench_ui_startup" --benchmark_filter='^Tick$' 2>&1 | quiet | grep -E '^Tick'
"$build/bench/bench_clock" --benchmark_filter=ComputeClocks 2>&1 | quiet | grep -E '^BM_'
echo "== the terminal companion's one clock, exact against rules, whole process"
"$root/bench/cli-clock.sh" "$build" 500 2>&1 | grep -E '^cli-clock:'
echo "== the team: meridel-cli --team --json with 100 members against one clock, whole process"
"$root/bench/cli-team.sh" "$build" 500 2>&1 | grep -E '^cli-team:'
echo "== the team: a minute's update of 100 members, reading a [team] of 10 000 lines"
"$build/bench/bench_team" 2>&1 | quiet | grep -E '^BM_'
echo "== search refilter per keystroke"
"$build/bench/bench_ui_search" 2>&1 | quiet | grep -E '^(FillCityList|Typing)'
echo "== table assembly"
"$build/bench/bench_airports" --benchmark_filter=BuildAirportTable 2>&1 | quiet | grep -E '^BM_'
echo "== sun times: one airport-day, and the light at one instant"
"$build/bench/bench_sun" 2>&1 | quiet | grep -E '^BM_'
echo "== day planner: one day for three airports and UTC, and the window's first show"
"$build/bench/bench_planner" 2>&1 | quiet | grep -E '^BM_'
"$build/bench/bench_ui_planner" 2>&1 | quiet | grep -E '^PlannerFirstShow'
echo "== soak: one million refreshes"
"$build/bench/bench_ui_soak" 2>&1 | quiet | grep -E '^Soak'
echo "== leaks: start-up, 100 ticks, a search, shutdown (valgrind memcheck)"
"$root/bench/leaks.sh" "$build" 2>&1 | quiet | grep -E 'lifecycle:|lost:|reachable:|ERROR SUMMARY'
