#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
# meridel-cli --team --json with 100 members against one clock (meridel-cli LHR), whole processes
# (exec to exit), on the same private settings file: the team must stay within 1.3x. Zones from
# this PC's database, the PC in London.
#   bench/cli-team.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-ship}
runs=${2:-500}
cli="$build/src/cli/meridel-cli"
command -v hyperfine >/dev/null || { echo "cli-team: hyperfine not found (scripts/setup test installs it)" >&2; exit 2; }
[ -x "$cli" ] || { echo "cli-team: no $cli (build it first)" >&2; exit 2; }

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" TZ=Europe/London LC_ALL=C.UTF-8
unset TZDIR
mkdir -p "$sandbox/config/meridel"
codes=(JFK LHR TLV DXB BLR SYD SEA NRT GRU JNB KTM AKL HNL YYT ADL CAI SIN ORD CDG DEL)
{
    printf '[Settings]\r\nLocalCity=LHR\r\nCity1=JFK\r\nCity2=SYD\r\n\r\n[team]\r\n'
    for i in $(seq 0 99); do printf '=%s,Member %d\r\n' "${codes[i % 20]}" "$i"; done
} >"$sandbox/config/meridel/meridel.ini"

at="2026-07-01 12:00"
"$cli" --team --json --at "$at" | python3 -c 'import json, sys; assert len(json.load(sys.stdin)) == 100'
hyperfine -N --style basic --warmup 50 --runs "$runs" --export-json "$sandbox/times.json" \
    -n clock "$cli --at '$at' LHR" \
    -n team "$cli --team --json --at '$at'"
python3 - "$sandbox/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
clock, team = results["clock"], results["team"]
ratio = team["mean"] / clock["mean"]
print(f"cli-team: one clock {clock['mean'] * 1000:.2f} ms (median {clock['median'] * 1000:.2f}), "
      f"team of 100 {team['mean'] * 1000:.2f} ms (median {team['median'] * 1000:.2f}): "
      f"{ratio:.2f}x (target 1.3x: {'met' if ratio <= 1.3 else 'missed'})")
PY
