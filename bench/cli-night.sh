#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# The night of a flight, whole process (exec to exit): meridel-cli --flight ... --night --json
# against the same command without --night; the night must stay within 1.2x. hyperfine runs the
# two side by side, interleaved warm-up first, on a private settings folder (the defaults) with
# the airports on their rules, so that no time-zone file is read by either.
#   bench/cli-night.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
runs=${2:-500}
cli="$build/src/cli/meridel-cli"
command -v hyperfine >/dev/null || { echo "cli-night: hyperfine not found (scripts/setup test installs it)" >&2; exit 2; }
[ -x "$cli" ] || { echo "cli-night: no $cli (build it first)" >&2; exit 2; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" TZ=UTC LC_ALL=C.UTF-8
unset TZDIR

# Dallas to Sydney, the longest of the day's flights: 16:55.
flight="--flight DFW SYD --depart '2026-06-15 21:10' --duration 16:55 --rules --json"
hyperfine -N --style basic --warmup 50 --runs "$runs" --export-json "$sandbox/times.json" \
    -n flight "$cli $flight" \
    -n night "$cli $flight --night"
python3 - "$sandbox/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
flight, night = results["flight"], results["night"]
ratio = night["mean"] / flight["mean"]
print(f"cli-night: without --night {flight['mean'] * 1000:.2f} ms (median {flight['median'] * 1000:.2f}), "
      f"with {night['mean'] * 1000:.2f} ms (median {night['median'] * 1000:.2f}): "
      f"{ratio:.2f}x (target 1.2x: {'met' if ratio <= 1.2 else 'missed'})")
PY
