#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The night time of meridel-cli --flight --night --json against PyEphem (Debian's python3-ephem).

Random flights between built-in airports over 2000-2040 (a fixed draw: the same flights on every
run), with a share from and to airports above 60 degrees of latitude and a share across the date
line. meridel-cli gives each flight's UTC departure and arrival and its night; the expected night
is integrated here along the same great circle (spherical interpolation between the airports of
data/airport-positions.tsv, constant speed): PyEphem's sun, no refraction (pressure 0), at sea
level, sampled every SAMPLE seconds, each change narrowed to a second. Nothing of Meridel's is
used to work out the expected values.

faa: the sun's centre below -6 degrees. uk: at the aircraft's place at that instant, the centre
below -0.833 degrees from 30 minutes before to 30 minutes after (sampled every 5 minutes).

The sum of the stretches must lie within 1 minute of PyEphem's for 99% of the flights and within 2
minutes for all; take-off and landing marks must agree except where the sun is within 0.02
degrees of the threshold.

usage: compare_night.py MERIDEL_CLI AIRPORT_POSITIONS_TSV [--flights N] [--uk N]
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from datetime import datetime, timedelta, timezone

try:
    import ephem
except ImportError:
    sys.exit("compare_night.py: PyEphem is missing; scripts/setup test installs python3-ephem")

UTC = timezone.utc
SUNRISE, CIVIL = -0.833, -6.0
SAMPLE = 60  # seconds
MARGIN = 0.02  # degrees: marks this close to the threshold are not judged


def vector(lat: float, lon: float):
    la, lo = math.radians(lat), math.radians(lon)
    return (math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la))


class Route:
    """The great circle from a to b, as radians of latitude and longitude at a fraction of the way."""

    def __init__(self, a, b):
        self.p, self.q = vector(*a), vector(*b)
        dot = max(-1.0, min(1.0, sum(x * y for x, y in zip(self.p, self.q))))
        self.angle = math.acos(dot)

    def at(self, f: float):
        s = math.sin(self.angle)
        if s < 1e-9:
            wa, wb = 1 - f, f
        else:
            wa, wb = math.sin((1 - f) * self.angle) / s, math.sin(f * self.angle) / s
        x, y, z = (wa * u + wb * v for u, v in zip(self.p, self.q))
        return math.atan2(z, math.hypot(x, y)), math.atan2(y, x)


class Sky:
    def __init__(self):
        self.sun = ephem.Sun()
        self.observer = ephem.Observer()
        self.observer.pressure = 0
        self.observer.elevation = 0

    def altitude(self, place, moment: datetime) -> float:
        self.observer.lat, self.observer.lon = place
        self.observer.date = ephem.Date(moment.replace(tzinfo=None))
        self.sun.compute(self.observer)
        return math.degrees(self.sun.alt)

    def night(self, rule: str, place, moment: datetime) -> bool:
        if rule == "uk":
            return all(self.altitude(place, moment + timedelta(minutes=m)) < SUNRISE for m in range(-30, 31, 5))
        return self.altitude(place, moment) < CIVIL


def expected_night(sky: Sky, rule: str, route: Route, dep: datetime, arr: datetime) -> float:
    """Seconds of night along the route."""
    span = (arr - dep).total_seconds()
    if span <= 0:
        return 0.0

    def night_at(t: float) -> bool:
        return sky.night(rule, route.at(t / span), dep + timedelta(seconds=t))

    total, t, state = 0.0, 0.0, night_at(0.0)
    since = 0.0
    while t < span:
        nxt = min(t + SAMPLE, span)
        now = night_at(nxt)
        if now != state:
            lo, hi = t, nxt
            while hi - lo > 1:
                mid = (lo + hi) / 2
                if night_at(mid) == state:
                    lo = mid
                else:
                    hi = mid
            if state:
                total += hi - since
            since, state = hi, now
        t = nxt
    if state:
        total += span - since
    return total


def run_cli(cli: str, env: dict, flight):
    a, b, depart, duration, rule = flight
    args = [cli, "--flight", a, b, "--depart", depart, "--duration", duration, "--rules", "--json",
            "--night=" + rule]
    done = subprocess.run(args, env=env, capture_output=True, text=True, check=False)
    if done.returncode == 2 and "does not exist" in done.stderr:
        return None  # a local time the clocks skip
    if done.returncode != 0:
        raise SystemExit(f"meridel-cli {' '.join(args[1:])} failed ({done.returncode}): {done.stderr.strip()}")
    return json.loads(done.stdout)


def parse_utc(text: str) -> datetime:
    return datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=UTC)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("positions")
    parser.add_argument("--flights", type=int, default=1800, help="flights under the faa rule")
    parser.add_argument("--uk", type=int, default=200, help="flights under the uk rule")
    args = parser.parse_args()

    positions = {}
    with open(args.positions, encoding="utf-8") as f:
        for line in f:
            code, lat, lon = line.rstrip("\n").split("\t")
            positions[code] = (float(lat), float(lon))
    codes = sorted(positions)
    polar = [c for c in codes if abs(positions[c][0]) > 60]
    east = [c for c in codes if positions[c][1] > 150]
    west = [c for c in codes if positions[c][1] < -150]

    draw = random.Random(20260629)
    flights = []
    for k in range(args.flights + args.uk):
        kind = k % 7
        if kind == 0:
            a, b = draw.choice(polar), draw.choice(polar if draw.random() < 0.5 else codes)
        elif kind == 1:
            a, b = draw.choice(east), draw.choice(west)
        else:
            a, b = draw.sample(codes, 2)
        if draw.random() < 0.5:
            a, b = b, a
        day = datetime(2000, 1, 1) + timedelta(days=draw.randrange(41 * 365), minutes=draw.randrange(24 * 60))
        minutes = draw.randrange(10, 17 * 60)
        rule = "uk" if k >= args.flights else "faa"
        flights.append((a, b, day.strftime("%Y-%m-%d %H:%M"), f"{minutes // 60}:{minutes % 60:02d}", rule))

    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C.UTF-8", "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config")}
        with ThreadPoolExecutor(max_workers=2) as pool:
            results = list(pool.map(lambda fl: run_cli(args.cli, env, fl), flights))

    sky = Sky()
    errors, failures, marks = [], [], 0
    for flight, result in zip(flights, results):
        if result is None:
            continue
        a, b, depart, duration, rule = flight
        dep, arr = parse_utc(result["departure"]["utc"]), parse_utc(result["arrival"]["utc"])
        night = result["night"]
        got = sum((parse_utc(s["end_utc"]) - parse_utc(s["start_utc"])).total_seconds() for s in night["stretches"])
        route = Route(positions[a], positions[b])
        want = expected_night(sky, rule, route, dep, arr)
        error = abs(got - want) / 60
        where = f"{a}-{b} {rule} departing {dep:%Y-%m-%d %H:%MZ} for {duration}"
        errors.append((error, where, got / 60, want / 60))
        if error > 2:
            failures.append(f"{where}: {got / 60:.1f} min, PyEphem {want / 60:.1f} min")
        threshold = SUNRISE if rule == "uk" else CIVIL
        for key, place, moment in (("takeoff_night", route.at(0), dep), ("landing_night", route.at(1), arr)):
            if rule == "uk":
                grazes = any(abs(sky.altitude(place, moment + timedelta(minutes=m)) - threshold) < MARGIN
                             for m in (-30, 30))
            else:
                grazes = abs(sky.altitude(place, moment) - threshold) < MARGIN
            if grazes:
                continue
            marks += 1
            if night[key] != sky.night(rule, place, moment):
                failures.append(f"{where}: {key} {night[key]}, PyEphem {not night[key]}")

    errors.sort()
    p99 = errors[min(len(errors) - 1, int(math.ceil(0.99 * len(errors))) - 1)][0]
    within1 = sum(1 for e in errors if e[0] <= 1) / len(errors)
    if within1 < 0.99:
        failures.append(f"only {within1:.2%} of the flights within 1 minute")
    for line in failures[:40]:
        print(line)
    print(f"{len(errors)} flights compared ({len(flights) - len(errors)} left out: a skipped local time), "
          f"{marks} take-off and landing marks")
    print(f"99th percentile {p99 * 60:.1f} s, within 1 minute {within1:.2%}; worst {errors[-1][0] * 60:.1f} s: "
          f"{errors[-1][1]}: {errors[-1][2]:.2f} min, PyEphem {errors[-1][3]:.2f} min")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
