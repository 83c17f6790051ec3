#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPU of idle ticking: the real meridel program, started on a private settings folder
# (offscreen, or under Xvfb with --xvfb), left alone; its CPU time (user + system, from the
# scheduler's nanosecond count in /proc/PID/schedstat) is read over SECONDS after a settling
# pause and extrapolated to an hour. Wake-ups are counted too: each tick and each blink of the
# text cursor is one.
# With --floor, the same measurement of a plain Qt window with the same widgets whose timer
# writes the six date and time labels (bench_ui_startup's plain-idle mode): what Qt itself costs.
#   bench/idle.sh [BUILD_DIR] [SECONDS] [--xvfb] [--floor]     (default build-ship, 120)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
seconds=${2:-120}
exe="$build/src/app/meridel"
[ -x "$exe" ] || { echo "idle.sh: build meridel in $build first" >&2; exit 1; }

sandbox=$(mktemp -d)
pid= xvfb=
cleanup() {
    for p in $pid $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox/config/meridel"
chmod 700 "$sandbox"
printf '[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=ADL\r\n' >"$sandbox/config/meridel/meridel.ini"
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox"

platform=offscreen floor=
for opt in "${@:3}"; do
    case $opt in
    --xvfb) platform=xcb ;;
    --floor) floor=1 ;;
    *) echo "idle.sh: unknown option $opt" >&2; exit 2 ;;
    esac
done
what=meridel
if [ -n "$floor" ]; then
    exe="$build/bench/bench_ui_startup"
    export MERIDEL_BENCH_CHILD=plain-idle
    what="plain Qt floor"
fi
if [ "$platform" = xcb ]; then
    Xvfb :77 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=:77
fi
QT_QPA_PLATFORM=$platform "$exe" &
pid=$!
sleep 5 # start-up and the first paints out of the way

cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
c0=$(cpu_ns) w0=$(wakeups) t0=$EPOCHREALTIME
sleep "$seconds"
c1=$(cpu_ns) w1=$(wakeups) t1=$EPOCHREALTIME
awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v a="$t0" -v b="$t1" -v p="$what, $platform" 'BEGIN {
    cpu = c / 1e9; wall = b - a
    printf "idle ticking (%s), %.0f s: %.3f s CPU = %.4f %% of one core = %.1f s CPU per hour (target < 0.05 %%); %.1f wake-ups/s, %.0f us each\n",
        p, wall, cpu, 100 * cpu / wall, 3600 * cpu / wall, w / wall, w ? 1e6 * cpu / w : 0 }'
