#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# CPU of idle ticking: the real meridel program, started on a private settings folder
# (offscreen, or under Xvfb with --xvfb), left alone; its CPU time (user + system, from the
# scheduler's nanosecond count in /proc/PID/schedstat) is read over SECONDS after a settling
# pause and extrapolated to an hour. Wake-ups are counted too: each tick and each blink of the
# text cursor is one.
# With --floor, the same measurement of a plain Qt window with the same widgets whose timer
# writes the six date and time labels (bench_ui_startup's plain-idle mode): what Qt itself costs.
# With --tray (under Xvfb, with trayer's XEmbed tray), three measurements in one run: "Keep in
# the tray" off, on with the window shown, and on with the window hidden in the tray.
#   bench/idle.sh [BUILD_DIR] [SECONDS] [--xvfb] [--floor] [--tray]     (default build-ship, 120)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
seconds=${2:-120}
exe="$build/src/app/meridel"
[ -x "$exe" ] || { echo "idle.sh: build meridel in $build first" >&2; exit 1; }

sandbox=$(mktemp -d)
pid= xvfb= trayer=
cleanup() {
    for p in $pid $trayer $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox/config/meridel"
chmod 700 "$sandbox"
ini="$sandbox/config/meridel/meridel.ini"
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox"

platform=offscreen floor= tray=
for opt in "${@:3}"; do
    case $opt in
    --xvfb) platform=xcb ;;
    --floor) floor=1 ;;
    --tray) tray=1 platform=xcb ;;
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
if [ -n "$tray" ]; then
    command -v trayer >/dev/null || { echo "idle.sh: --tray needs trayer (scripts/setup test)" >&2; exit 1; }
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    trayer=$!
    sleep 1
    # No StatusNotifierItem watcher on the user's own bus: the tray is trayer's.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
fi

cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }

# measure LABEL SETTINGS [hide]: one run of the program on those [Settings] lines.
measure() {
    local label=$1 settings=$2 hide=${3:-}
    printf '[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=ADL\r\n%s' "$settings" >"$ini"
    QT_QPA_PLATFORM=$platform "$exe" &
    pid=$!
    sleep 5 # start-up and the first paints out of the way
    if [ -n "$hide" ]; then
        # A click on the program's icon hides the window: the icon is its window that the tray
        # took in (whose parent is not the root window).
        local w icon= root parent
        root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
        for w in $(xdotool search --pid "$pid"); do
            parent=$(xwininfo -id "$w" -children | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
            [ "$parent" != "$root" ] && icon=$w
        done
        [ -n "$icon" ] || { echo "idle.sh: the icon did not dock" >&2; exit 1; }
        xdotool mousemove --window "$icon" 5 5 click 1
        sleep 2
    fi
    local c0 w0 t0 c1 w1 t1
    c0=$(cpu_ns) w0=$(wakeups) t0=$EPOCHREALTIME
    sleep "$seconds"
    c1=$(cpu_ns) w1=$(wakeups) t1=$EPOCHREALTIME
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v a="$t0" -v b="$t1" -v p="$label" 'BEGIN {
        cpu = c / 1e9; wall = b - a
        printf "idle ticking (%s), %.0f s: %.3f s CPU = %.4f %% of one core = %.1f s CPU per hour (target < 0.05 %%); %.1f wake-ups/s, %.0f us each\n",
            p, wall, cpu, 100 * cpu / wall, 3600 * cpu / wall, w / wall, w ? 1e6 * cpu / w : 0 }'
}

if [ -n "$tray" ]; then
    measure "$what, $platform, tray off" ""
    measure "$what, $platform, tray on, window shown" $'TrayIcon=1\r\n'
    measure "$what, $platform, tray on, window hidden in the tray" $'TrayIcon=1\r\n' hide
else
    measure "$what, $platform" ""
fi
