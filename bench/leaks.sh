#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# Leaks over the program's life in small (bench_ui_lifecycle: start-up, a hundred ticks, a
# search, shutdown) under valgrind's memcheck, on the offscreen platform.
#   bench/leaks.sh [BUILD_DIR]      (default build-ship)
# Fails when valgrind finds memory definitely or indirectly lost, or any memory error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
exe="$build/bench/bench_ui_lifecycle"
[ -x "$exe" ] || { echo "leaks.sh: build bench_ui_lifecycle in $build first" >&2; exit 1; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
# The settings folder is named after the program file.
mkdir -p "$sandbox/config/bench_ui_lifecycle"
chmod 700 "$sandbox"
printf '[Settings]\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=ADL\r\n' >"$sandbox/config/bench_ui_lifecycle/meridel.ini"
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox"
export QT_QPA_PLATFORM=offscreen

log="$build/leaks-valgrind.log"
status=0
valgrind --tool=memcheck --suppressions="$root/bench/valgrind-qt.supp" --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect --error-exitcode=3 --num-callers=30 \
    --log-file="$log" "$exe" || status=$?
sed -n '/HEAP SUMMARY/,$p' "$log"
echo "valgrind log: $log"
exit $status
