#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Flight times against Python's own reading of the time-zone database.

meridel-cli --flight --json (this PC's database, no TZDIR) must give for every flight what the
standard library's zoneinfo gives for the airports' zones: each end's local date and time, its UTC,
its daylight saving, the flight time, the change of date, a time that is shown twice (the earlier
reading is taken) and a time that is never shown (refused, exit 2). The flights:

  - random ones between the zones of the built-in table (one airport for each zone), departures
    from 1900 to 2100, given three ways (departure and flight time, arrival and flight time,
    departure and arrival);
  - one from each zone across the 2037/2038 seam;
  - a departure from and an arrival at each zone a minute either side of the wall times each
    change of 2026 jumps from and to, so that skipped and repeated times come up.

Flight times work to the minute: an offset of a zone is taken in whole minutes, toward zero (only
local mean time before the 1970s has seconds). Daylight saving means an offset above the zone's
lowest offset of its local year. Nothing of Meridel's is used to work out the expected values.

usage: compare_flights.py MERIDEL_CLI AIRPORT_ZONES_TSV
"""
import collections
import json
import os
import random
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo, ZoneInfoNotFoundError

UTC = timezone.utc
MINUTE = timedelta(minutes=1)
LONGEST = 99 * 60 + 59


def minutes_of(offset: timedelta) -> int:
    """An offset in whole minutes, toward zero."""
    return int(offset.total_seconds() / 60)


def offset_at(zone: ZoneInfo, instant: datetime) -> timedelta:
    return instant.astimezone(zone).utcoffset()


_lowest = {}


def lowest_offset(name: str, zone: ZoneInfo, local_year: int) -> timedelta:
    """The lowest offset the zone has at any instant of its own local calendar year, sampled
    every six hours and at the year's first instant (no offset lasts less than six hours)."""
    key = (name, local_year)
    if key not in _lowest:
        start = datetime(local_year, 1, 1, tzinfo=zone).astimezone(UTC)
        end = datetime(local_year + 1, 1, 1, tzinfo=zone).astimezone(UTC) if local_year < 9999 else \
            datetime(9999, 12, 31, 12, tzinfo=UTC)
        offsets, t = [], start
        while t < end:
            offsets.append(offset_at(zone, t))
            t += timedelta(hours=6)
        _lowest[key] = min(offsets)
    return _lowest[key]


def readings(zone: ZoneInfo, local: datetime) -> list:
    """The UTC instants (whole minutes) at which a local time is shown, earlier first: none in a
    skipped hour, two in a repeated one."""
    found = set()
    for fold in (0, 1):
        off = minutes_of(local.replace(tzinfo=zone, fold=fold).utcoffset())
        utc = local.replace(tzinfo=UTC) - timedelta(minutes=off)
        if minutes_of(offset_at(zone, utc)) == off:
            found.add(utc)
    return sorted(found)


def end_of(name: str, zone: ZoneInfo, utc: datetime) -> dict:
    offset = offset_at(zone, utc)
    local = utc + timedelta(minutes=minutes_of(offset))
    local_year = utc.astimezone(zone).year
    return {"local": local.replace(tzinfo=None), "utc": utc,
            "dst": offset > lowest_offset(name, zone, local_year)}


def expect(flight: dict, zones: dict) -> dict:
    """What the flight must give: {"gap": code}, {"error": text}, or the two ends, the duration
    and the rest."""
    src, dst = flight["from"], flight["to"]
    dep = arr = None
    ambiguous = False
    if flight.get("depart"):
        r = readings(zones[src], flight["depart"])
        if not r:
            return {"gap": src}
        ambiguous |= len(r) > 1
        dep = r[0]
    if flight.get("arrive"):
        r = readings(zones[dst], flight["arrive"])
        if not r:
            return {"gap": dst}
        ambiguous |= len(r) > 1
        arr = r[0]
    if dep is None:
        dep = arr - timedelta(minutes=flight["duration"])
    if arr is None:
        arr = dep + timedelta(minutes=flight["duration"])
    if arr < dep:
        return {"error": "the arrival comes before the departure"}
    if arr - dep > timedelta(minutes=LONGEST):
        return {"error": "the flight would take more than 99:59"}
    d, a = end_of(src, zones[src], dep), end_of(dst, zones[dst], arr)
    return {"departure": d, "arrival": a, "duration": (arr - dep) // MINUTE,
            "day_change": (a["local"].date() - d["local"].date()).days, "ambiguous": ambiguous}


def run(cli: str, env: dict, code_of: dict, flight: dict) -> subprocess.CompletedProcess:
    args = [cli, "--flight", code_of[flight["from"]], code_of[flight["to"]], "--json",
            "--date-format", "yyyy-mm-dd", "--time-format", "hh:nn"]
    if flight.get("depart"):
        args += ["--depart", flight["depart"].strftime("%Y-%m-%d %H:%M")]
    if flight.get("arrive"):
        args += ["--arrive", flight["arrive"].strftime("%Y-%m-%d %H:%M")]
    if flight.get("duration") is not None:
        args += ["--duration", f"{flight['duration'] // 60}:{flight['duration'] % 60:02d}"]
    return subprocess.run(args, env=env, capture_output=True, text=True, check=False)


def describe(flight: dict, code_of: dict) -> str:
    parts = [f"{code_of[flight['from']]}->{code_of[flight['to']]}"]
    for key in ("depart", "arrive"):
        if flight.get(key):
            parts.append(f"{key} {flight[key]:%Y-%m-%d %H:%M}")
    if flight.get("duration") is not None:
        parts.append(f"duration {flight['duration']} min")
    return " ".join(parts)


def compare(flight: dict, want: dict, done: subprocess.CompletedProcess, code_of: dict) -> list:
    if "gap" in want:
        if done.returncode == 2 and f"does not exist at {code_of[want['gap']]}" in done.stderr:
            return []
        return [f"expected the gap at {code_of[want['gap']]}, got exit {done.returncode}: "
                f"{(done.stdout + done.stderr).strip()[:200]}"]
    if "error" in want:
        if done.returncode == 2 and want["error"] in done.stderr:
            return []
        return [f"expected \"{want['error']}\", got exit {done.returncode}: {(done.stdout + done.stderr).strip()[:200]}"]
    if done.returncode != 0:
        return [f"exit {done.returncode}: {done.stderr.strip()[:200]}"]
    got = json.loads(done.stdout)
    problems = []
    for key, place in (("departure", "from"), ("arrival", "to")):
        w, g = want[key], got[key]
        if g["date"] != f"{w['local']:%Y-%m-%d}" or g["time"] != f"{w['local']:%H:%M}":
            problems.append(f"{key} {g['date']} {g['time']}, zoneinfo {w['local']:%Y-%m-%d %H:%M}")
        if g["utc"] != f"{w['utc']:%Y-%m-%dT%H:%M:%SZ}":
            problems.append(f"{key} utc {g['utc']}, zoneinfo {w['utc']:%Y-%m-%dT%H:%M:%SZ}")
        if g["dst"] != w["dst"]:
            problems.append(f"{key} dst {g['dst']}, zoneinfo {w['dst']}")
        if got[place]["zone"] != flight[place]:
            problems.append(f"{place} zone {got[place]['zone']!r}: {got[place]['note']}")
    for key in ("duration", "day_change", "ambiguous"):
        name = "duration_minutes" if key == "duration" else key
        if got[name] != want[key]:
            problems.append(f"{name} {got[name]}, zoneinfo {want[key]}")
    return problems


def changes_2026(zone: ZoneInfo) -> list:
    """The instants (to the minute) at which the zone's offset changes in 2026."""
    found, t = [], datetime(2026, 1, 1, tzinfo=UTC)
    before = offset_at(zone, t)
    while t < datetime(2027, 1, 1, tzinfo=UTC):
        nxt = t + timedelta(hours=6)
        if offset_at(zone, nxt) != before:
            lo, hi = t, nxt
            while hi - lo > MINUTE:
                mid = lo + ((hi - lo) // MINUTE // 2) * MINUTE
                if offset_at(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            found.append(hi)
            before = offset_at(zone, nxt)
        t = nxt
    return found


def main() -> int:
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    cli, zones_file = sys.argv[1], sys.argv[2]
    code_of, missing = {}, set()
    with open(zones_file, encoding="utf-8") as f:
        for line in f:
            code, name = line.rstrip("\n").split("\t")
            code_of.setdefault(name, code)
    zones = {}
    for name in code_of:
        try:
            zones[name] = ZoneInfo(name)
        except (ZoneInfoNotFoundError, ValueError):
            missing.add(name)  # this PC's database has no such zone: checked below
    names = sorted(zones)
    rng = random.Random(2026)

    flights = []
    for name in names:
        for _ in range(3):
            to = rng.choice(names)
            start = datetime(1900, 1, 1) + timedelta(minutes=rng.randrange(200 * 365 * 1440))
            duration = rng.choice([rng.randrange(0, 18 * 60), rng.randrange(0, LONGEST + 1)])
            way = rng.randrange(3)
            if way == 0:
                flights.append({"from": name, "to": to, "depart": start, "duration": duration})
            else:
                # An arrival worked out by zoneinfo from the departure's first reading, if any.
                dep = readings(zones[name], start)
                if not dep:
                    flights.append({"from": name, "to": to, "depart": start, "duration": duration})
                    continue
                arrive = end_of(to, zones[to], dep[0] + timedelta(minutes=duration))["local"]
                if way == 1:
                    flights.append({"from": name, "to": to, "arrive": arrive, "duration": duration})
                else:
                    flights.append({"from": name, "to": to, "depart": start, "arrive": arrive})
        # The seam between the listed changes and the footer rule.
        flights.append({"from": name, "to": rng.choice(names),
                        "depart": datetime(2037, 12, 31, 23, 30) + timedelta(minutes=rng.randrange(120)),
                        "duration": rng.randrange(0, 12 * 60)})
        # Each change of 2026: the wall times a minute either side of where the clocks jump from
        # and to, so both skipped and repeated times come up, as departures and as arrivals.
        for change in changes_2026(zones[name]):
            before = minutes_of(offset_at(zones[name], change - MINUTE))
            after = minutes_of(offset_at(zones[name], change))
            wall = change.replace(tzinfo=None)
            for local in (wall + timedelta(minutes=before) - MINUTE, wall + timedelta(minutes=before),
                          wall + timedelta(minutes=after) - MINUTE, wall + timedelta(minutes=after)):
                other = rng.choice(names)
                flights.append({"from": name, "to": other, "depart": local, "duration": rng.randrange(0, 15 * 60)})
                flights.append({"from": other, "to": name, "arrive": local, "duration": rng.randrange(0, 15 * 60)})

    failures, kinds = [], collections.Counter()
    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C.UTF-8", "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config")}
        for flight in flights:
            want = expect(flight, zones)
            kinds["gap" if "gap" in want else "error" if "error" in want else "flight"] += 1
            problems = compare(flight, want, run(cli, env, code_of, flight), code_of)
            if problems:
                failures.append(describe(flight, code_of) + ": " + "; ".join(problems))
        # A zone this PC's database lacks: the airport follows its rule and the output says so.
        for name in sorted(missing):
            other = names[0]
            done = run(cli, env, code_of, {"from": name, "to": other, "depart": datetime(2026, 7, 1, 12),
                                           "duration": 60})
            got = json.loads(done.stdout) if done.returncode == 0 else None
            if not got or got["from"]["zone"] != "" or name not in got["from"]["note"]:
                failures.append(f"{code_of[name]} ({name}, not in this PC's database): "
                                f"{(done.stdout + done.stderr).strip()[:200]}")

    for line in failures[:40]:
        print(line)
    print(f"{len(code_of)} zones of the table ({len(missing)} not in this PC's database): {len(flights)} flights, "
          f"{kinds['gap']} refused as falling in a skipped hour, {kinds['error']} as too long or backwards")
    print(f"{len(flights) + len(missing) - len(failures)} agree, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
