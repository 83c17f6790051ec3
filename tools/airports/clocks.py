# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""A row's clock against tzdata.

A row's clock as the program shows it: standard offset plus the saving of its rule, the
rule judged on the row's local standard time. Compared with tzdata at every whole UTC
hour of a year. The table's rules fix the hour of a change (2:00, or the last
millisecond of hour 1 for the kind-2 changes), which need not be the zone's hour (US
zones end daylight saving at 1:00 standard time, Cuba changes at midnight), and the
program judges every rule on the PC's own clock anyway; so where the rule changes the
same way at most two hours from a change of tzdata, the hours between are not judged.
Every other hour must agree."""
import calendar
import collections
import datetime as dt
import zoneinfo

from .common import CURRENT_YEAR
from .rules import RULE_TABLE, rule_key
from .table import OFFSET_COUNTS, RULE_COUNTS


_LEGAL = {}


def legal_offset(zone, year):
    """Hours: tzdata's standard offset where it lies above the lowest offset of the year
    (a zone whose daylight saving takes an hour off), else None."""
    key = (zone, year)
    if key not in _LEGAL:
        tz = zoneinfo.ZoneInfo(zone)
        std = collections.Counter()
        lowest = None
        moment = dt.datetime(year, 1, 1, 12, tzinfo=dt.timezone.utc)
        while moment.year == year:
            local = moment.astimezone(tz)
            offset = local.utcoffset()
            std[offset - local.dst()] += 1
            lowest = offset if lowest is None else min(lowest, offset)
            moment += dt.timedelta(days=1)
        legal = std.most_common(1)[0][0]
        _LEGAL[key] = legal.total_seconds() / 3600 if legal > lowest else None
    return _LEGAL[key]


HOUR = dt.timedelta(hours=1)


def change_instant(change, year):
    """The instant of a begin or end change in year, as the rule engine computes it."""
    month, kind, day, from_day, hour = change
    if kind == 0:
        return dt.datetime(year, month, day, hour)
    if kind == 1:
        d = from_day
        while calendar.weekday(year, month, d) != day:
            d += 1
        return dt.datetime(year, month, d, hour)
    d = calendar.monthrange(year, month)[1]
    while calendar.weekday(year, month, d) != day:
        d -= 1
    return dt.datetime(year, month, d, hour, 59, 59, 999000)


def rule_series(offset, rule, year):
    """The row's UTC offset in minutes at each whole UTC hour of year."""
    base = round(float(offset) * 60)
    start = dt.datetime(year, 1, 1)
    count = int((dt.datetime(year + 1, 1, 1) - start) / HOUR)
    out = [base] * count
    name = rule_key(rule)
    if name is None or RULE_TABLE[name][2] == 0:
        return out
    begin, end, saving = RULE_TABLE[name]
    shift = dt.timedelta(minutes=base)

    def index(moment):
        """The first hour whose local standard time is at or after moment."""
        hours = (moment - shift - start) / HOUR
        whole = int(hours // 1)
        return max(0, min(count, whole if whole == hours else whole + 1))

    for y in (year - 1, year, year + 1):
        lo, hi = index(dt.datetime(y, 1, 1)), index(dt.datetime(y + 1, 1, 1))
        s, e = index(change_instant(begin, y)), index(change_instant(end, y))
        if change_instant(begin, y) < change_instant(end, y):
            spans = [(max(lo, s), min(hi, e))]
        else:
            spans = [(lo, min(hi, e)), (max(lo, s), hi)]
        for a, b in spans:
            for h in range(a, b):
                out[h] = base + saving
    return out


_TZ_SERIES = {}


def tz_series(zone, year):
    """tzdata's UTC offset in minutes at each whole UTC hour of year, and the local dates."""
    key = (zone, year)
    if key not in _TZ_SERIES:
        tz = zoneinfo.ZoneInfo(zone)
        moment = dt.datetime(year, 1, 1, tzinfo=dt.timezone.utc)
        end = dt.datetime(year + 1, 1, 1, tzinfo=dt.timezone.utc)
        offsets, dates = [], []
        while moment < end:
            local = moment.astimezone(tz)
            offsets.append(int(local.utcoffset().total_seconds()) // 60)
            dates.append(local.date())
            moment += HOUR
        _TZ_SERIES[key] = (offsets, dates)
    return _TZ_SERIES[key]


def changes(series):
    """(first hour after a change, whether the offset went up)."""
    return [(h, series[h] > series[h - 1]) for h in range(1, len(series))
            if series[h] != series[h - 1]]


def clock_errors(zone, offset, rule, year):
    """(wrong hours, the local dates they fall on) of a row's clock against tzdata."""
    real, dates = tz_series(zone, year)
    shown = rule_series(offset, rule, year)
    spared = set()
    shown_changes = changes(shown)
    for h, up in changes(real):
        for k, k_up in shown_changes:
            if k_up == up and abs(k - h) <= 2:
                spared.update(range(min(h, k), max(h, k)))
    wrong = [h for h in range(len(real)) if real[h] != shown[h] and h not in spared]
    return len(wrong), sorted({dates[h] for h in wrong if dates[h].year == year})


_WRONG_DAYS = {}


def wrong_days(zone, pair):
    """On how many days of CURRENT_YEAR a row with this pair shows the wrong time."""
    key = (zone, pair)
    if key not in _WRONG_DAYS:
        _WRONG_DAYS[key] = len(clock_errors(zone, pair[0], pair[1], CURRENT_YEAR)[1])
    return _WRONG_DAYS[key]


_FITTING = {}


def fitting_pairs(zone, year):
    """The (offset, rule) pairs of the table that give zone's clock right all year."""
    key = (zone, year)
    if key not in _FITTING:
        real, _dates = tz_series(zone, year)
        offsets = sorted({o / 60 for o in real} & {float(x) for x in OFFSET_COUNTS})
        out = []
        for o in offsets:
            for r in sorted(RULE_COUNTS):
                if r != "Us" and clock_errors(zone, o, r, year)[0] == 0:
                    out.append((o, r))
        _FITTING[key] = out
    return _FITTING[key]


def zone_dates(zone, year, off=False):
    """tzdata's daylight saving in year (with off, the time at the lowest offset instead),
    as "M-D to M-D" spans, or "none"."""
    real, dates = tz_series(zone, year)
    low = min(real)
    spans, begin = [], None
    for h, value in enumerate(real):
        if (value > low) != off and begin is None:
            begin = max(dates[h], dt.date(year, 1, 1))
        elif (value > low) == off and begin is not None:
            spans.append((begin, dates[h]))
            begin = None
    if begin is not None:
        spans.append((begin, None))
    if not spans:
        return "none"
    return ", ".join(f"{a.month}-{a.day} to " + (f"{b.month}-{b.day}" if b else "12-31")
                     for a, b in spans)
