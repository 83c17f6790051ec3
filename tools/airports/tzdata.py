# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The system's IANA tzdata: where it is, its release, links, the countries of each zone, and
each zone's standard offset and daylight saving by year."""
import collections
import datetime as dt
import os
import zoneinfo

from .common import CURRENT_YEAR, FIRST_YEAR, fail


def tz_dir():
    for path in zoneinfo.TZPATH:
        if os.path.exists(os.path.join(path, "tzdata.zi")):
            return path
    fail("no tzdata.zi on zoneinfo.TZPATH")


def tzdata_version(tzdir):
    with open(os.path.join(tzdir, "tzdata.zi"), encoding="utf-8") as f:
        first = f.readline().split()
    return first[-1] if first else "unknown"


def zone_links(tzdir):
    links = {}
    with open(os.path.join(tzdir, "tzdata.zi"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("L "):
                _, target, link = line.split()
                links[link] = target
    return links


def zone_countries(tzdir, links):
    countries = collections.defaultdict(set)
    for name in ("zone.tab", "zone1970.tab"):
        with open(os.path.join(tzdir, name), encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                fields = line.rstrip("\n").split("\t")
                zone = links.get(fields[2], fields[2])
                countries[zone].update(fields[0].split(","))
    # tzdata lists no zone for Kosovo, which keeps Belgrade's time
    countries["Europe/Belgrade"].add("XK")
    return countries


class ZoneHistory:
    """Per zone and year: the lowest UTC offset (minutes) and whether daylight saving was kept."""

    def __init__(self):
        self.years = {}
        self.tz = {}

    def get(self, zone):
        if zone not in self.years:
            tz = zoneinfo.ZoneInfo(zone)
            self.tz[zone] = tz
            summary = {}
            day = dt.timedelta(days=1)
            moment = dt.datetime(FIRST_YEAR, 1, 1, 12, tzinfo=dt.timezone.utc)
            end = dt.datetime(CURRENT_YEAR + 1, 1, 1, tzinfo=dt.timezone.utc)
            lowest, dst, year = None, False, FIRST_YEAR
            while moment < end:
                if moment.year != year:
                    summary[year] = (lowest, dst)
                    lowest, dst, year = None, False, moment.year
                local = moment.astimezone(tz)
                offset = int(local.utcoffset().total_seconds()) // 60
                lowest = offset if lowest is None else min(lowest, offset)
                dst = dst or bool(local.dst())
                moment += day
            summary[year] = (lowest, dst)
            self.years[zone] = summary
        return self.years[zone]


def canonical_zones(tzdir):
    """The names tzdata defines as zones, not as links to another zone."""
    zones = set()
    with open(os.path.join(tzdir, "tzdata.zi"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("Z "):
                zones.add(line.split()[1])
    return zones
