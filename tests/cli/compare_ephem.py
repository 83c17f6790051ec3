#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Sun times of meridel-cli --sun --json against PyEphem (Debian's python3-ephem).

For airport-days drawn from 2000-2040 (a fixed draw: the same days on every run), the local
date's span comes from Python's zoneinfo for the airport's zone, and PyEphem gives the first
dawn, sunrise, sunset and dusk inside it: the sun's centre at -6 and -0.833 degrees, no
refraction (pressure 0), at the airport's position from data/airport-positions.tsv. Nothing
of Meridel's is used to work out the expected values.

Each printed time (rounded to the minute) must lie within 1 minute of PyEphem's for the
airports between latitudes -60 and 60, within 3 minutes up to 72; an event missing on one
side only is allowed only where it grazes (the sun's altitude changes by less than
GRAZING degrees a minute there) or lies within a minute of the date's ends. day_minutes must
agree to 2 minutes, all_day with the light PyEphem gives. Above 72 degrees only the output's
form is checked.

The default draw (every airport above 60 degrees, 600 others) runs in seconds; --all N
draws N days for every airport, and --seconds reads the times to the second from the text
output (--time-format hh:nn:ss) to measure the computation itself rather than the rounding.

usage: compare_ephem.py MERIDEL_CLI AIRPORT_ZONES_TSV AIRPORT_POSITIONS_TSV [--all N] [--seconds]
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from datetime import date, datetime, timedelta, timezone
from zoneinfo import ZoneInfo

try:
    import ephem
except ImportError:
    sys.exit("compare_ephem.py: PyEphem is missing; scripts/setup test installs python3-ephem")

UTC = timezone.utc
SUNRISE, CIVIL = -0.833, -6.0
EVENTS = (("dawn", CIVIL, True), ("sunrise", SUNRISE, True), ("sunset", SUNRISE, False), ("dusk", CIVIL, False))
GRAZING = 0.02  # degrees of altitude a minute
FIRST, LAST = date(2000, 1, 1), date(2040, 12, 31)


def ephem_date(moment: datetime) -> ephem.Date:
    return ephem.Date(moment.astimezone(UTC).replace(tzinfo=None))


def as_utc(value) -> datetime:
    return ephem.Date(value).datetime().replace(tzinfo=UTC)


class Sky:
    def __init__(self, lat: float, lon: float):
        self.observer = ephem.Observer()
        self.observer.lat, self.observer.lon = str(lat), str(lon)
        self.observer.elevation = 0
        self.observer.pressure = 0  # no refraction: the altitudes are the centre's, geometric
        self.sun = ephem.Sun()

    def altitude(self, moment: datetime) -> float:
        self.observer.date = ephem_date(moment)
        self.sun.compute(self.observer)
        return math.degrees(float(self.sun.alt))

    def rate(self, moment: datetime) -> float:
        """Degrees a minute."""
        return abs(self.altitude(moment + timedelta(minutes=1)) - self.altitude(moment - timedelta(minutes=1))) / 2

    def crossings(self, altitude: float, rising: bool, begin: datetime, end: datetime) -> list:
        """Every crossing of the altitude in [begin, end), in order."""
        out, start = [], begin
        self.observer.horizon = str(altitude)
        while start < end:
            self.observer.date = ephem_date(start)
            try:
                found = (self.observer.next_rising if rising else self.observer.next_setting)(self.sun, use_center=True)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                # No crossing in PyEphem's day from here; look again half a day on.
                start += timedelta(hours=12)
                continue
            moment = as_utc(found)
            if moment >= end:
                break
            if moment >= begin:
                out.append(moment)
            start = moment + timedelta(minutes=1)
        return out


def date_span(zone: ZoneInfo, day: date):
    """The UTC span of a local date: its first instant and the next date's."""

    def first_instant(d: date) -> datetime:
        naive = datetime(d.year, d.month, d.day)
        offsets = {(naive.replace(tzinfo=UTC) + timedelta(hours=h)).astimezone(zone).utcoffset() for h in range(-30, 31, 3)}
        candidates = [naive.replace(tzinfo=UTC) - o for o in offsets]
        good = [c for c in candidates if c.astimezone(zone).replace(tzinfo=None) == naive]
        if good:
            return min(good)
        # The clocks skip midnight: the date begins where they jump.
        lo, hi = min(candidates), max(candidates)
        while hi - lo > timedelta(seconds=1):
            mid = lo + (hi - lo) / 2
            if mid.astimezone(zone).date() < d:
                lo = mid
            else:
                hi = mid
        return hi.replace(microsecond=0)

    return first_instant(day), first_instant(day + timedelta(days=1))


def run_cli(cli: str, env: dict, code: str, day: date, seconds: bool):
    args = [cli, "--sun", code, day.isoformat()]
    args += ["--time-format", "hh:nn:ss", "--date-format", "yyyy-mm-dd"] if seconds else ["--json"]
    done = subprocess.run(args, env=env, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"meridel-cli {' '.join(args[1:])} failed ({done.returncode}): {done.stderr.strip()}")
    if not seconds:
        return json.loads(done.stdout)
    # The text: a heading, then Dawn, Sunrise, Sunset, Dusk (a time or "none: ..."), Day length.
    lines = done.stdout.splitlines()
    out = {"zone": "" if "its rule (no time" in lines[0] else lines[0].split("  ")[-1]}
    for (key, _alt, _rising), line in zip(EVENTS, lines[1:5]):
        value = line[12:].strip()
        out[key] = None if value.startswith("none") else value
    hours, minutes = lines[5][12:].split(":")
    out["day_minutes"] = int(hours) * 60 + int(minutes)
    return out


def clock_minutes(text: str) -> float:
    parts = [int(x) for x in text.split(":")]
    return parts[0] * 60 + parts[1] + (parts[2] / 60 if len(parts) > 2 else 0)


def local_minutes(moment: datetime, zone: ZoneInfo, day: date) -> float:
    local = moment.astimezone(zone)
    return (local.date() - day).days * 1440 + local.hour * 60 + local.minute + local.second / 60 + local.microsecond / 6e7


def check_form(result: dict, code: str, day: date) -> list:
    problems = []
    if result.get("code") != code or result.get("date") != day.isoformat():
        problems.append(f"code/date {result.get('code')} {result.get('date')}")
    for key, _alt, _rising in EVENTS:
        value = result.get(key)
        if value is not None and (not isinstance(value, str) or len(value) != 5 or value[2] != ":"):
            problems.append(f"{key} {value!r}")
    if not isinstance(result.get("day_minutes"), int) or not 0 <= result["day_minutes"] <= 1500:
        problems.append(f"day_minutes {result.get('day_minutes')!r}")
    if result.get("all_day") not in (None, "day", "twilight", "night"):
        problems.append(f"all_day {result.get('all_day')!r}")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("zones")
    parser.add_argument("positions")
    parser.add_argument("--all", type=int, metavar="N", help="N days for every airport")
    parser.add_argument("--seconds", action="store_true", help="read the times to the second (text output)")
    args = parser.parse_args()

    zone_of, position = {}, {}
    with open(args.zones, encoding="utf-8") as f:
        for line in f:
            code, zone = line.rstrip("\n").split("\t")
            zone_of[code] = zone
    with open(args.positions, encoding="utf-8") as f:
        for line in f:
            code, lat, lon = line.rstrip("\n").split("\t")
            position[code] = (float(lat), float(lon))
    codes = list(zone_of)

    draw = random.Random(20260620)
    span_days = (LAST - FIRST).days

    def random_day() -> date:
        return FIRST + timedelta(days=draw.randrange(span_days + 1))

    plan = []
    if args.all:
        plan = [(code, random_day()) for code in codes for _ in range(args.all)]
    else:
        high = [c for c in codes if abs(position[c][0]) > 60]
        low = [c for c in codes if abs(position[c][0]) <= 60]
        for code in high:
            plan.append((code, random_day()))
            # Near a solstice, where the polar days and nights begin and end.
            year = draw.randrange(FIRST.year, LAST.year + 1)
            plan.append((code, date(year, draw.choice((6, 12)), 21) + timedelta(days=draw.randrange(-45, 46))))
        plan += [(code, random_day()) for code in draw.sample(low, 600)]

    zones = {}
    worst = {"60": (0.0, ""), "72": (0.0, ""), "grazing": (0.0, "")}
    grazing = boundary = compared = days_checked = by_rule = 0
    failures = []
    with tempfile.TemporaryDirectory() as home:
        env = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C.UTF-8", "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config")}
        for code, day in plan:
            lat, lon = position[code]
            zone = zones.setdefault(zone_of[code], ZoneInfo(zone_of[code]))
            result = run_cli(args.cli, env, code, day, args.seconds)
            days_checked += 1
            where = f"{code} ({lat:.2f}, {lon:.2f}) {day}"
            if not args.seconds:
                problems = check_form(result, code, day)
                if problems:
                    failures.append(f"{where}: " + "; ".join(problems))
                    continue
            if abs(lat) > 72:
                continue
            if result["zone"] != zone_of[code]:
                # Where the PC's database does not answer for the date, the CLI follows the
                # airport's rule, whose clock may differ from zoneinfo's: a matter of the zone
                # reading, which compare_zoneinfo.py checks, not of the sun.
                by_rule += 1
                continue
            band, limit = ("60", 1.0) if abs(lat) <= 60 else ("72", 3.0)
            begin, end = date_span(zone, day)
            sky = Sky(lat, lon)
            grazed = False  # a sunrise or sunset left out: day_minutes is not judged either
            for key, altitude, rising in EVENTS:
                found = sky.crossings(altitude, rising, begin, end)
                expected = found[0] if found else None
                got = result[key]
                if expected is None and got is None:
                    continue
                if expected is None or got is None:
                    moment = expected
                    if moment is None:
                        shown = clock_minutes(got)
                        moment = begin + timedelta(minutes=shown - local_minutes(begin, zone, day))
                    near_end = min(abs(moment - begin), abs(end - moment)) <= timedelta(minutes=1)
                    if sky.rate(moment) < GRAZING:
                        grazing += 1
                        grazed = grazed or altitude == SUNRISE
                    elif near_end:
                        boundary += 1
                    else:
                        failures.append(f"{where}: {key} {got}, PyEphem {expected and expected.astimezone(zone)}")
                    continue
                error = abs(clock_minutes(got) - local_minutes(expected, zone, day))
                if sky.rate(expected) < GRAZING:
                    grazing += 1
                    grazed = grazed or altitude == SUNRISE
                    if error > worst["grazing"][0]:
                        worst["grazing"] = (error, f"{where} {key}: {got}, PyEphem {expected.astimezone(zone).time()}")
                    continue
                compared += 1
                if error > worst[band][0]:
                    worst[band] = (error, f"{where} {key}: {got}, PyEphem {expected.astimezone(zone).time()}")
                if error > limit:
                    failures.append(f"{where}: {key} {got}, PyEphem {expected.astimezone(zone).time()} "
                                    f"({error * 60:.0f} s off)")
            # The time with the sun up, from every sunrise and sunset inside the span.
            ups = [(t, True) for t in sky.crossings(SUNRISE, True, begin, end)]
            ups += [(t, False) for t in sky.crossings(SUNRISE, False, begin, end)]
            up, since, daylight = sky.altitude(begin) > SUNRISE, begin, timedelta(0)
            for moment, rises in sorted(ups):
                if up and not rises:
                    daylight += moment - since
                up, since = rises, moment
            if up:
                daylight += end - since
            if abs(result["day_minutes"] - daylight / timedelta(minutes=1)) > 2 and not grazed:
                failures.append(f"{where}: day_minutes {result['day_minutes']}, PyEphem {daylight}")
            if not args.seconds and not any(result[k] for k, _a, _r in EVENTS):
                mid = sky.altitude(begin + (end - begin) / 2)
                light = "day" if mid > SUNRISE else "twilight" if mid >= CIVIL else "night"
                if result["all_day"] != light:
                    failures.append(f"{where}: all_day {result['all_day']}, PyEphem {light} ({mid:.2f} degrees)")

    for line in failures[:40]:
        print(line)
    unit = "s" if args.seconds else "s (times rounded to the minute)"
    print(f"{days_checked} airport-days, {compared} events compared; {grazing} near-grazing and "
          f"{boundary} at a date's end left out; {by_rule} days on the airport's rule (the "
          f"database did not answer) not compared")
    print(f"worst within 60 degrees: {worst['60'][0] * 60:.0f} {unit}: {worst['60'][1]}")
    print(f"worst 60 to 72 degrees: {worst['72'][0] * 60:.0f} {unit}: {worst['72'][1]}")
    print(f"(worst near-grazing, not judged: {worst['grazing'][0] * 60:.0f} {unit}: {worst['grazing'][1]})")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
