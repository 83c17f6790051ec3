#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# Start-up to the first filled clocks and peak memory, Meridel against plain Qt windows with
# the same widgets and pictures, measured side by side: the variants are started in turn, RUNS
# times each, as whole processes (loading, QApplication, windows, first refresh, first paint,
# exit), under /usr/bin/time. All are child modes of bench_ui_startup, so they load the same
# binary and libraries; only what they build differs.
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build-ship, 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
runs=${2:-21}
exe="$build/bench/bench_ui_startup"
[ -x "$exe" ] || { echo "startup.sh: build bench_ui_startup in $build first" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox"
chmod 700 "$sandbox"

measure() { # variant -> "milliseconds maxrss_kb"
    local t0 t1 rss
    t0=$EPOCHREALTIME
    rss=$(MERIDEL_BENCH_CHILD=$1 /usr/bin/time -f '%M' "$exe" 2>&1 >/dev/null | tail -1)
    t1=$EPOCHREALTIME
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) * 1000 }') $rss"
}

variants=(meridel plain-all meridel-main plain)
for v in "${variants[@]}"; do
    : >"$sandbox/$v"
    measure "$v" >/dev/null # page cache warm for all
done
for ((i = 0; i < runs; i++)); do
    for v in "${variants[@]}"; do
        measure "$v" >>"$sandbox/$v"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A ms kb
for v in "${variants[@]}"; do
    ms[$v]=$(cut -d' ' -f1 "$sandbox/$v" | median)
    kb[$v]=$(cut -d' ' -f2 "$sandbox/$v" | median)
done
echo "start-up to first filled clocks, whole processes, $runs runs each in turn, medians (QT_QPA_PLATFORM=$QT_QPA_PLATFORM):"
printf '  %-44s %9s ms %9s kB peak RSS\n' \
    "Meridel: main window + 3 hidden windows" "${ms[meridel]}" "${kb[meridel]}" \
    "plain Qt, the same four windows' widgets" "${ms[plain-all]}" "${kb[plain-all]}" \
    "Meridel: main window only" "${ms[meridel-main]}" "${kb[meridel-main]}" \
    "plain Qt, the main window's widgets" "${ms[plain]}" "${kb[plain]}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
echo "  ratio, same widgets:     time $(ratio "${ms[meridel]}" "${ms[plain-all]}")x (target 1.15x)," \
    "peak RSS $(ratio "${kb[meridel]}" "${kb[plain-all]}")x (target 1.10x)"
echo "  ratio, main window only: time $(ratio "${ms[meridel-main]}" "${ms[plain]}")x," \
    "peak RSS $(ratio "${kb[meridel-main]}" "${kb[plain]}")x"
echo "  Meridel with 4 windows against the plain main window alone: time" \
    "$(ratio "${ms[meridel]}" "${ms[plain]}")x, peak RSS $(ratio "${kb[meridel]}" "${kb[plain]}")x"
