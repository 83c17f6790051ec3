# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Reads data/dls-rules.tsv, the daylight saving rules the program knows.

The build compiles the file into the program's rule table (tools/dls-rules-block) and
tools/build-airports takes its clock model from it, so a rule is written once."""
import collections
import re

FIELDS = 13

Change = collections.namedtuple(
    "Change", "month kind day from_day hour minute second saving_hours saving_minutes")
Rule = collections.namedtuple("Rule", "name start end")

NAME = re.compile(r"[A-Za-z][A-Za-z0-9-]*")
TIME = re.compile(r"(\d{1,2}):(\d\d):(\d\d)")
SAVING = re.compile(r"(\d{1,2}):(\d\d)")


def read_change(fields, where):
    """One change from its six fields: month, kind, day, from, time, saving."""
    month, kind, day, from_day, time, saving = fields
    try:
        month, kind, day, from_day = (int(x) for x in (month, kind, day, from_day))
    except ValueError:
        raise ValueError(f"{where}: month, kind, day and from are whole numbers") from None
    t, s = TIME.fullmatch(time), SAVING.fullmatch(saving)
    if not t or not s:
        raise ValueError(f"{where}: time {time!r} is not H:MM:SS or saving {saving!r} not H:MM")
    hour, minute, second = (int(x) for x in t.groups())
    saving_hours, saving_minutes = (int(x) for x in s.groups())
    if not 1 <= month <= 12:
        raise ValueError(f"{where}: month {month}")
    if kind == 0:
        if not 1 <= day <= 31:
            raise ValueError(f"{where}: day {day} of the month")
    elif kind in (1, 2):
        if not 0 <= day <= 6:
            raise ValueError(f"{where}: weekday {day}, want 0 (Monday) to 6 (Sunday)")
        if kind == 1 and not 1 <= from_day <= 31:
            raise ValueError(f"{where}: from day {from_day}")
    else:
        raise ValueError(f"{where}: kind {kind}, want 0, 1 or 2")
    if hour > 23 or minute > 59 or second > 59 or saving_minutes > 59:
        raise ValueError(f"{where}: time {time} or saving {saving} out of range")
    return Change(month, kind, day, from_day, hour, minute, second, saving_hours, saving_minutes)


def read_rules(path):
    """The rules in file order; ValueError naming the line for anything malformed."""
    rules, names = [], set()
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{path}:{n}"
            fields = line.split("\t")
            if len(fields) != FIELDS:
                raise ValueError(f"{where}: {len(fields)} fields, want {FIELDS}")
            name = fields[0]
            if not NAME.fullmatch(name):
                raise ValueError(f"{where}: {name!r} is no rule name (a letter, then letters, "
                                 f"digits and '-')")
            if name.upper() in names or name.upper() in ("N", "U"):
                raise ValueError(f"{where}: rule {name} twice, or a name N and U already have")
            names.add(name.upper())
            rules.append(Rule(name, read_change(fields[1:7], f"{where}: start"),
                              read_change(fields[7:13], f"{where}: end")))
    if not rules:
        raise ValueError(f"{path}: no rules")
    return rules
