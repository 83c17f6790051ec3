# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""data/airport-overrides.tsv: the hand-written rows, kept codes, names, drops and places."""
import re

from .common import fail, parse_offset


def read_overrides(path):
    """kind -> {code: (city, country, offset, rule)}; "-" fields are None."""
    out = {"row": {}, "keep": {}, "name": {}, "drop": {}, "place": {}}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            kind, code = fields[0], fields[1] if len(fields) > 1 else ""
            if kind not in out or len(code) != 3:
                fail(f"{path}:{n}: bad line {line!r}")
            if kind == "drop":
                out[kind][code] = None
                continue
            if kind == "place":
                if code in out[kind]:
                    fail(f"{path}:{n}: {code} twice")
                out[kind][code] = read_place(path, n, fields[2:])
                continue
            if len(fields) == 6:
                fields.append("-")
            if len(fields) != 7:
                fail(f"{path}:{n}: want 6 or 7 fields, got {len(fields)}")
            city, country, offset, rule, zone = [None if x == "-" else x for x in fields[2:]]
            if kind == "row" and None in (city, country, offset, rule):
                fail(f"{path}:{n}: a row needs every field")
            try:
                offset = None if offset is None else parse_offset(offset)
            except ValueError as e:
                fail(f"{path}:{n}: {e}")
            if code in out[kind]:
                fail(f"{path}:{n}: {code} twice")
            out[kind][code] = (city, country, offset, rule, zone)
    return out


def read_place(path, n, fields):
    """A place line's value: ("code", CODE) for another airport's position, or
    ("at", latitude, longitude) in decimal degrees."""
    if len(fields) == 1 and re.fullmatch(r"[A-Z]{3}", fields[0]):
        return ("code", fields[0])
    if len(fields) == 2 and all(re.fullmatch(r"-?\d{1,3}\.\d{4}", x) for x in fields):
        lat, lon = float(fields[0]), float(fields[1])
        if abs(lat) <= 90 and abs(lon) <= 180:
            return ("at", lat, lon)
    fail(f"{path}:{n}: a place is an airport code or a latitude and longitude with 4 decimals")
