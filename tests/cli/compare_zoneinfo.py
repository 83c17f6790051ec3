#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Exact mode against Python's own reading of the time-zone database.

For every built-in airport, meridel-cli --exact --json (PC on UTC, --at) must give the offset,
the UTC and the daylight saving that the standard library's zoneinfo gives for the airport's
zone: at a few moments spread over this year, and a minute before and after each of this year's
changes of each zone. Daylight saving means an offset above the zone's lowest offset of its local
year. Nothing of Meridel's is used to work out the expected values. A zone that this PC's database
lacks must be lacking for both: the airport then follows its rule and its hint says so.

usage: compare_zoneinfo.py MERIDEL_CLI AIRPORT_ZONES_TSV
"""
import collections
import json
import os
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo, ZoneInfoNotFoundError

UTC = timezone.utc
MINUTE = timedelta(minutes=1)


def offset_at(zone: ZoneInfo, instant: datetime) -> timedelta:
    return instant.astimezone(zone).utcoffset()


_changes = {}


def changes_in(name: str, zone: ZoneInfo, year: int) -> list:
    """The instants (to the second) at which the zone's offset changes within the UTC year."""
    key = (name, year)
    if key in _changes:
        return _changes[key]
    start, end = datetime(year, 1, 1, tzinfo=UTC), datetime(year + 1, 1, 1, tzinfo=UTC)
    step = timedelta(hours=6)  # no zone changes its clocks twice within six hours
    found, t, before = [], start, offset_at(zone, start)
    while t < end:
        nxt = min(t + step, end)
        after = offset_at(zone, nxt)
        if after != before:
            lo, hi = t, nxt  # offset(lo) == before, offset(hi) != before
            while hi - lo > timedelta(seconds=1):
                mid = (lo + (hi - lo) / 2).replace(microsecond=0)
                if mid <= lo:
                    mid = lo + timedelta(seconds=1)
                if offset_at(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            found.append(hi)
            before = after
        t = nxt
    _changes[key] = found
    return found


def lowest_offset(name: str, zone: ZoneInfo, local_year: int) -> timedelta:
    """The lowest offset the zone has at any instant of its own local calendar year."""
    start = datetime(local_year, 1, 1, tzinfo=zone).astimezone(UTC)
    end = datetime(local_year + 1, 1, 1, tzinfo=zone).astimezone(UTC)
    offsets = [offset_at(zone, start)]
    for y in (local_year - 1, local_year, local_year + 1):
        offsets += [offset_at(zone, c) for c in changes_in(name, zone, y) if start < c < end]
    return min(offsets)


def run_cli(cli: str, env: dict, moment: datetime, codes: list) -> list:
    args = [cli, "--exact", "--json", "--at", moment.strftime("%Y-%m-%d %H:%M"), "--local", "GMT",
            "--date-format", "yyyy-mm-dd", "--time-format", "hh:nn:ss", *codes]
    done = subprocess.run(args, env=env, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"meridel-cli failed ({done.returncode}): {done.stderr.strip()}")
    return json.loads(done.stdout)


def main() -> int:
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    cli, zones_file = sys.argv[1], sys.argv[2]
    rows = []
    with open(zones_file, encoding="utf-8") as f:
        for line in f:
            code, zone = line.rstrip("\n").split("\t")
            rows.append((code, zone))
    zone_of = dict(rows)
    by_zone = collections.defaultdict(list)
    for code, zone in rows:
        by_zone[zone].append(code)
    zones, missing = {}, set()
    for name in by_zone:
        try:
            zones[name] = ZoneInfo(name)
        except (ZoneInfoNotFoundError, ValueError):
            missing.add(name)

    year = datetime.now(UTC).year
    # Moment -> the zones to check then: every zone at the spread moments, each zone around its changes.
    plan = collections.defaultdict(set)
    for month, day, hour, minute in ((1, 1, 0, 0), (2, 14, 6, 30), (4, 15, 12, 0), (7, 1, 18, 45),
                                     (10, 15, 3, 15), (12, 31, 23, 59)):
        plan[datetime(year, month, day, hour, minute, tzinfo=UTC)].update(zones)
    plan[datetime(year, 7, 1, 18, 45, tzinfo=UTC)].update(missing)
    change_count = 0
    for name, zone in zones.items():
        for change in changes_in(name, zone, year):
            change_count += 1
            at = change.replace(second=0)  # --at is to the minute; changes fall on whole minutes
            plan[at - MINUTE].add(name)
            plan[at + MINUTE].add(name)

    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C.UTF-8", "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config")}
        checked, failures = 0, []
        for moment in sorted(plan):
            codes = sorted(code for name in plan[moment] for code in by_zone[name])
            clocks = run_cli(cli, env, moment, codes)
            if len(clocks) != len(codes) + 1:
                failures.append(f"{moment}: {len(clocks)} clocks for {len(codes)} codes")
                continue
            expected_utc = moment.strftime("%Y-%m-%dT%H:%M:%SZ")
            for code, clock in zip(codes, clocks[1:]):
                name = zone_of[code]
                if name in missing:
                    if clock["zone"] != "" or f"has no zone {name}" not in clock["hint"]:
                        failures.append(f"{code} ({name}, not in this PC's database): zone {clock['zone']!r}, "
                                        f"hint {clock['hint']!r}")
                    checked += 1
                    continue
                zone = zones[name]
                local = moment.astimezone(zone)
                want_offset = local.utcoffset()
                want_saving = want_offset - lowest_offset(name, zone, local.year)
                shown = datetime.strptime(f"{clock['date']} {clock['time']}", "%Y-%m-%d %H:%M:%S")
                got_offset = shown - moment.replace(tzinfo=None)
                problems = []
                if clock["code"] != code:
                    problems.append(f"code {clock['code']}")
                if clock["zone"] != name:
                    problems.append(f"zone {clock['zone']!r}")
                if clock["utc"] != expected_utc:
                    problems.append(f"utc {clock['utc']}")
                if got_offset != want_offset:
                    problems.append(f"offset {got_offset}, zoneinfo {want_offset}")
                if clock["dst"] != (want_saving > timedelta(0)):
                    problems.append(f"dst {clock['dst']}, zoneinfo saving {want_saving}")
                if clock["saving_minutes"] != want_saving // MINUTE:
                    problems.append(f"saving {clock['saving_minutes']} min, zoneinfo {want_saving}")
                if problems:
                    failures.append(f"{code} ({name}) at {expected_utc}: " + "; ".join(problems))
                checked += 1

    for line in failures[:40]:
        print(line)
    print(f"{len(rows)} airports in {len(zones) + len(missing)} zones ({len(missing)} not in this PC's database), "
          f"{year}: {len(plan)} moments, {change_count} changes, {checked} clocks compared")
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
