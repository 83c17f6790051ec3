#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# Start-up and resident memory measured from outside, under Xvfb: the real meridel against the
# plain baseline window (baseline_window.cpp), started in turn RUNS times each. Per run, xmapwait
# times exec to the first mapped top-level window, then reads VmRSS and RssAnon from
# /proc/PID/status and Pss and private memory from /proc/PID/smaps_rollup two seconds later.
# Medians. MERIDEL_PROGRAM names another meridel to measure against this build's baseline
# (an older build, to compare before and after a change).
#   bench/xstart.sh [BUILD_DIR] [RUNS]     (default build-ship, 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
runs=${2:-9}
for exe in src/app/meridel bench/baseline_window bench/xmapwait; do
    [ -x "$build/$exe" ] || { echo "xstart.sh: build $(basename "$exe") in $build first" >&2; exit 1; }
done

sandbox=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$sandbox"; }
trap cleanup EXIT
chmod 700 "$sandbox"
mkdir -p "$sandbox/config/meridel"
printf '[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=NRT\r\n' >"$sandbox/config/meridel/meridel.ini"
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox"
unset QT_QPA_PLATFORM

# A display of our own; -displayfd tells us its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$sandbox/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 400); do [ -s "$sandbox/display" ] && break; sleep 0.05; done
[ -s "$sandbox/display" ] || { echo "xstart.sh: Xvfb did not start within 20 s" >&2; exit 2; }
export DISPLAY=":$(head -1 "$sandbox/display")"

declare -A cmd=([meridel]="${MERIDEL_PROGRAM:-$build/src/app/meridel}" [baseline]="$build/bench/baseline_window")
variants=(meridel baseline)
for v in "${variants[@]}"; do
    : >"$sandbox/$v.txt"
    "$build/bench/xmapwait" ${cmd[$v]} >/dev/null 2>&1 || true # page cache warm for both
done
for ((i = 0; i < runs; i++)); do
    for v in "${variants[@]}"; do
        "$build/bench/xmapwait" ${cmd[$v]} 2>/dev/null >>"$sandbox/$v.txt"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A ms rss anon pss priv
for v in "${variants[@]}"; do
    ms[$v]=$(cut -d' ' -f1 "$sandbox/$v.txt" | median)
    rss[$v]=$(cut -d' ' -f2 "$sandbox/$v.txt" | median)
    anon[$v]=$(cut -d' ' -f3 "$sandbox/$v.txt" | median)
    pss[$v]=$(cut -d' ' -f4 "$sandbox/$v.txt" | median)
    priv[$v]=$(cut -d' ' -f5 "$sandbox/$v.txt" | median)
done
echo "exec to main window mapped, and memory 2 s later, Xvfb, $runs runs each in turn, medians:"
printf '  %-40s %8s ms %8s kB VmRSS %8s kB RssAnon %8s kB Pss %8s kB private\n' \
    "meridel" "${ms[meridel]}" "${rss[meridel]}" "${anon[meridel]}" "${pss[meridel]}" "${priv[meridel]}" \
    "plain Qt window, main window's widgets" "${ms[baseline]}" "${rss[baseline]}" "${anon[baseline]}" \
    "${pss[baseline]}" "${priv[baseline]}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ok() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "NOT met" }'; }
r_ms=$(ratio "${ms[meridel]}" "${ms[baseline]}")
r_rss=$(ratio "${rss[meridel]}" "${rss[baseline]}")
d_anon=$(awk -v a="${anon[meridel]}" -v b="${anon[baseline]}" 'BEGIN { printf "%.2f", (a - b) / 1024 }')
echo "  start-up ${r_ms}x (target <= 1.15x, $(ok "$r_ms" 1.15)), VmRSS ${r_rss}x (target <= 1.10x," \
    "$(ok "$r_rss" 1.10)), RssAnon +${d_anon} MB (target <= +1.5 MB, $(ok "$d_anon" 1.5))"
echo "  Pss $(ratio "${pss[meridel]}" "${pss[baseline]}")x, private memory $(ratio "${priv[meridel]}" "${priv[baseline]}")x"
