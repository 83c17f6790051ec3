#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# The terminal companion's one clock, whole process (exec to exit), in exact mode against the
# rules: exact must stay within 1.2x. hyperfine runs the two side by side, interleaved warm-up
# first, on a private settings folder (no settings file: the defaults) with the PC in London,
# so exact mode reads the PC's zone file and London's from this PC's database.
#   bench/cli-clock.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
runs=${2:-500}
cli="$build/src/cli/meridel-cli"
command -v hyperfine >/dev/null || { echo "cli-clock: hyperfine not found (scripts/setup test installs it)" >&2; exit 2; }
[ -x "$cli" ] || { echo "cli-clock: no $cli (build it first)" >&2; exit 2; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" TZ=Europe/London LC_ALL=C.UTF-8
unset TZDIR

at="2026-07-01 12:00"
hyperfine -N --style basic --warmup 50 --runs "$runs" --export-json "$sandbox/times.json" \
    -n rules "$cli --rules --at '$at' LHR" \
    -n exact "$cli --exact --at '$at' LHR"
python3 - "$sandbox/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
rules, exact = results["rules"], results["exact"]
ratio = exact["mean"] / rules["mean"]
print(f"cli-clock: rules {rules['mean'] * 1000:.2f} ms (median {rules['median'] * 1000:.2f}), "
      f"exact {exact['mean'] * 1000:.2f} ms (median {exact['median'] * 1000:.2f}): "
      f"{ratio:.2f}x (target 1.2x: {'met' if ratio <= 1.2 else 'missed'})")
PY
