# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The table's rows from the selection, and the text of data/airports.tsv and
data/airport-zones.tsv."""
import collections

from .common import OVERRIDES, fail, fmt_offset
from .names import FILLER_WORDS, fallback_airport_name, fit, short_airport_name
from .table import HEADER, ROOM


def base_city(text):
    return text.split("(")[0].rstrip()


def compose(selected, cands, pinned, named):
    """The rows: code -> dict(city, country, offset, rule, fixed)."""
    rows = {}
    for code, (city, country, offset, rule) in pinned.items():
        rows[code] = dict(city=city, country=country, offset=offset, rule=rule, fixed=True)
    for code, (offset, rule) in selected.items():
        c = cands[code]
        city, country = named.get(code, (None, None))
        row = dict(offset=offset, rule=rule, fixed=city is not None)
        row["country"] = country if country is not None else c.country
        row["city"] = city if city is not None else fit(
            c.city + (", " + c.state if c.state else ""), ROOM["city"])
        rows[code] = row
    groups = collections.defaultdict(list)
    for code in sorted(rows):
        groups[(base_city(rows[code]["city"]).upper(), rows[code]["country"])].append(code)
    for key in sorted(groups):
        codes = groups[key]
        if len(codes) < 2:
            continue
        plain_taken = any(rows[code]["fixed"] and "(" not in rows[code]["city"]
                          for code in codes) or any(cands[code].metro for code in codes
                                                    if code in cands)
        for code in codes:
            row = rows[code]
            if row["fixed"]:
                continue
            c = cands[code]
            if c.metro:
                plain_taken = True
                continue
            shorts = [short_airport_name(name, c.city) for name in c.names]
            shorts = [x for x in shorts if len(x) >= 3]
            short = min(shorts, key=len) if shorts else ""
            if not short and not plain_taken:
                plain_taken = True          # the airport named after the city keeps its name
                continue
            for name in c.names:
                short = short or fallback_airport_name(name, c.city)
            short = short or code
            room = ROOM["city"] - len(row["city"].encode("utf-8")) - 2
            short = fit(short, room) if room >= 3 else ""
            words = short.split(" ")
            while len(words) > 1 and words[-1].lower() in FILLER_WORDS:
                words.pop()
            short = " ".join(words)
            if short:
                row["city"] = f"{row['city']}({short})"
        seen = set()
        for code in codes:
            if rows[code]["city"] in seen and not rows[code]["fixed"]:
                rows[code]["city"] = fit(base_city(rows[code]["city"]),
                                         ROOM["city"] - 5) + f"({code})"
            seen.add(rows[code]["city"])
    return rows


def mark_australia(rows, cands, log):
    """105 Australian rows carry the country with a trailing blank, as the old data did."""
    pool = [code for code in sorted(rows)
            if rows[code]["country"] == "Australia" and not rows[code]["fixed"]]
    pool.sort(key=lambda code: (cands[code].in_of, code))
    if len(pool) < 105:
        fail(f"only {len(pool)} Australian rows for 105 with a trailing blank")
    for code in pool[:105]:
        rows[code]["country"] = "Australia "
    log(f"australia: {len(pool)} open rows, 105 marked")


def tsv_text(rows):
    lines = [HEADER]
    for code in sorted(rows, key=lambda c: c.encode("utf-8")):
        r = rows[code]
        lines.append("\t".join((code, r["city"], r["country"], fmt_offset(r["offset"]), r["rule"])))
    return "\n".join(lines) + "\n"


def zone_of(code, cands, zones):
    return zones.get(code) or (cands[code].zone if code in cands else None)


def zones_text(rows, cands, zones):
    """One line per row, in the table's order: code, tab, IANA zone."""
    lines = []
    for code in sorted(rows, key=lambda c: c.encode("utf-8")):
        zone = zone_of(code, cands, zones)
        if not zone:
            fail(f"{code}: no zone; give one in {OVERRIDES}")
        lines.append(f"{code}\t{zone}")
    return "\n".join(lines) + "\n"
