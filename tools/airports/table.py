# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The fixed shape of the built-in table (its counts, the rows the program's help and first run
name) and the checks a written table, its zones, positions and weekends must pass."""
import collections
import datetime as dt
import os
import re
import zoneinfo

from .common import FIRST_YEAR
from .tzdata import canonical_zones


HEADER = "code\tcity\tcountry\tgmt_offset\tdls_rule"
ROOM = {"city": 39, "country": 32, "rule": 10}
ROW_COUNT = 5522

OFFSET_COUNTS = {
    -11: 9, -10: 58, -9.5: 3, -9: 256, -8: 200, -7: 212, -6: 483, -5: 662, -4: 236,
    -3.5: 1, -3: 254, -2: 4, -1: 18, 0: 240, 1: 731, 2: 374, 3: 208, 3.5: 41, 4: 101,
    4.5: 12, 5: 71, 5.5: 106, 5.75: 32, 6: 46, 6.5: 29, 7: 126, 8: 356, 9: 172, 9.5: 37,
    10: 243, 11: 78, 11.5: 1, 12: 113, 13: 8, 14: 1,
}
RULE_COUNTS = {
    "N": 2384, "US": 1168, "EU": 975, "Canada": 367, "Russia": 133, "Brazil": 105,
    "Mexico": 77, "OZ-AN": 44, "NewZealand": 40, "Pakistan": 38, "U": 32, "Chile": 25,
    "Egypt": 20, "Cuba": 19, "Fiji": 18, "Namibia": 15, "OZ-AS": 14, "OZ-AV": 12,
    "Tunisia": 10, "Uruguay": 6, "EUAsia": 5, "Jordan": 4, "OZ-AT": 4, "Paraguay": 3,
    "Falk": 2, "Lebanon": 1, "Us": 1,
}


SEA_LINES = (
    "BFI-Seattle, United States",
    "ESH-Shoreham By Sea, United Kingdom",
    "KDV-Vunisea, Fiji",
    "LKE-Seattle, WA (Lake Union SPB), United States",
    "MPB-Miami, FL(Sea Plane Base), United States",
    "PUD-Puerto Deseado, SC, Argentina",
    "SEA-Seattle, WA, United States",
    "SWS-Swansea, United Kingdom",
    "SYB-Seal Bay, United States",
)
FIRST_RUN_CODES = ("PPG HNL ANC SEA DEN ORD JFK YHZ BUE KUS FLW LHR BER IST BGW DME LHE "
                   "CGP JKT BJS TYO BNE KNQ AKL EAU CXI").split()
# rows whose every field is fixed (code, city, country, offset, rule)
TELLING_ROWS = (
    ("AAA", "Anaa", "French Polynesia", -10, "N"),
    ("AUQ", "Atuona", "French Polynesia", -9.5, "N"),
    ("YYT", "Saint Johns, NL", "Canada", -3.5, "Canada"),
    ("SEA", "Seattle, WA", "United States", -8, "US"),
    ("LHR", "London(Heathrow)", "United Kingdom", 0, "EU"),
    ("KTM", "Kathmandu", "Nepal", 5.75, "N"),
    ("ADL", "Adelaide, SA", "Australia", 9.5, "OZ-AS"),
    ("NLK", "Norfolk Island", "Norfolk Island", 11.5, "N"),
    ("CXI", "Christmas Island", "Kiribati", 14, "N"),
    ("TLV", "Tel Aviv", "Israel", 2, "U"),
    ("ZZU", "Mzuzu", "Malawi", 2, "N"),
    ("DR1", "Spokane", "United States", -8, "US"),
    ("UGB", "Pilot Point, AK(Ugashnik Bay)", "United States", -9, "Us"),
    ("GMT", "Greenwich Mean Time", "United Kingdom", 0, "N"),
)


def check_table(data):
    """Every promise the program and its help make about the built-in rows; [] when all hold."""
    problems = []
    p = problems.append
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"not UTF-8: {e}"]
    if "\r" in text:
        p("CR in the file")
    if not text.endswith("\n"):
        p("no final LF")
    lines = text.split("\n")[:-1]
    if not lines or lines[0] != HEADER:
        return problems + ["bad header"]
    rows = []
    for n, line in enumerate(lines[1:], start=2):
        f = line.split("\t")
        if len(f) != 5:
            p(f"line {n}: {len(f)} fields")
            continue
        code, city, country, offset, rule = f
        if not re.fullmatch(r"-?(0|[1-9]\d*)(\.\d*[1-9])?", offset) or offset == "-0":
            p(f"{code}: offset {offset!r} not a plain decimal")
            continue
        for what, value in (("city", city), ("country", country), ("rule", rule)):
            if len(value.encode("utf-8")) > ROOM[what]:
                p(f"{code}: {what} over {ROOM[what]} bytes")
            if value != value.lstrip() or not value.strip():
                p(f"{code}: {what} {value!r} empty or with a leading blank")
        if city != city.rstrip():
            p(f"{code}: city with a trailing blank")
        rows.append((code, city, country, float(offset), rule))
    by_code = {r[0]: r for r in rows}
    codes = [r[0] for r in rows]
    if len(rows) != ROW_COUNT:
        p(f"{len(rows)} rows, want {ROW_COUNT}")
    for a, b in zip(codes, codes[1:]):
        if a.encode() >= b.encode():
            p(f"codes not strictly ascending at {a} {b}")
    for code in codes:
        if len(code.encode()) != 3:
            p(f"code {code!r} not 3 bytes")
        elif code != "DR1" and not re.fullmatch(r"[A-Z]{3}", code):
            p(f"code {code!r} not three letters")
    if rows and rows[0] != ("AAA", "Anaa", "French Polynesia", -10, "N"):
        p(f"first row {rows[0]}")
    if rows and rows[-1] != ("ZZU", "Mzuzu", "Malawi", 2, "N"):
        p(f"last row {rows[-1]}")
    for row in TELLING_ROWS:
        if by_code.get(row[0]) != row:
            p(f"telling row {row[0]}: {by_code.get(row[0])}, want {row}")
    longest = {what: max((len(r[i].encode()) for r in rows), default=0)
               for what, i in (("city", 1), ("country", 2), ("rule", 4))}
    for what, want in (("city", 39), ("country", 32), ("rule", 10)):
        if longest[what] != want:
            p(f"longest {what} {longest[what]} bytes, want {want}")
    if "NewZealand" not in {r[4] for r in rows}:
        p("no NewZealand row")
    offsets = collections.Counter(r[3] for r in rows)
    for o, n in sorted(OFFSET_COUNTS.items()):
        if offsets.get(float(o), 0) != n:
            p(f"offset {o}: {offsets.get(float(o), 0)} rows, want {n}")
    for o in sorted(set(offsets) - {float(x) for x in OFFSET_COUNTS}):
        p(f"offset {o} not in the table")
    rules = collections.Counter(r[4] for r in rows)
    for r, n in sorted(RULE_COUNTS.items()):
        if rules.get(r, 0) != n:
            p(f"rule {r}: {rules.get(r, 0)} rows, want {n}")
    for r in sorted(set(rules) - set(RULE_COUNTS)):
        p(f"rule {r!r} not allowed")
    countries = collections.Counter(r[2] for r in rows)
    if countries["Australia "] != 105 or countries["Australia"] == 0:
        p(f"Australia: {countries['Australia ']} rows with the blank, "
          f"{countries['Australia']} without")
    if by_code.get("UGB", (None,) * 5)[4] != "Us":
        p("UGB rule not Us")
    s_codes = [c for c in codes if c.startswith("S")]
    if not s_codes or s_codes[0] != "SAA":
        p(f"lowest S code {s_codes[:1]}")
    if any(c.startswith("XX") for c in codes):
        p("a code begins with XX")
    if len(rows) >= 101 and rows[100][:3] != ("AGU", "Aguascalientes", "Mexico"):
        p(f"row 101 is {rows[100][:3]}")
    sea = [f"{c}-{ci}, {co}" for c, ci, co, _o, _r in rows if "SEA" in f"{c}-{ci}, {co}".upper()]
    if tuple(sea) != SEA_LINES:
        p("search 'sea' finds " + repr(sea))
    for code, city, country in (("ZRH", "Zurich", "Switzerland"),
                                ("BOM", "Mumbai (Bombay)", None)):
        row = by_code.get(code)
        if not row or row[1] != city or (country and row[2] != country):
            p(f"{code}: {row}")
    for code, offset, rule in (("JFK", -5, "US"), ("SEA", -8, "US"), ("LHR", 0, "EU"),
                               ("KTM", 5.75, "N"), ("YYT", -3.5, "Canada"),
                               ("ADL", 9.5, "OZ-AS"), ("GMT", 0, "N"), ("DR1", -8, "US")):
        row = by_code.get(code)
        if not row or row[3:] != (offset, rule):
            p(f"{code}: {row}, want {offset} {rule}")
    for code in FIRST_RUN_CODES:
        if code not in by_code:
            p(f"first-run code {code} missing")
    if by_code.get("GMT", (None,) * 5)[1] != "Greenwich Mean Time":
        p("GMT is not the Greenwich Mean Time clock")
    if "S50" in by_code or "ZZZ" in by_code or (codes and codes[-1] >= "ZZZ"):
        p("S50 or ZZZ present, or a code after ZZZ")
    non_ascii = [r[1] for r in rows if not r[1].isascii()]
    if len(non_ascii) != 2:
        p(f"{len(non_ascii)} non-ASCII city names, want 2: {non_ascii}")
    for r in rows:
        if not (r[0] + r[2] + r[4]).isascii():
            p(f"{r[0]}: non-ASCII code, country or rule")
        if re.search("[\u00c2\u00c3][\u0080-\u00bf]", r[1]) or "\ufffd" in r[1]:
            p(f"{r[0]}: doubly encoded text {r[1]!r}")
        if any(ch in r[1] + r[2] for ch in "\t\n\"") or not r[1].isprintable():
            p(f"{r[0]}: odd characters in {r[1]!r}")
    return problems


def row_file_lines(table, text, what, p):
    """The lines of a file with one line per row of the table, led by its code; its line ends
    and its codes against the table's, in order, are checked on the way."""
    codes = [line.split("\t")[0] for line in table.split("\n")[1:-1]]
    if "\r" in text or not text.endswith("\n"):
        p(f"{what}: CR in the file or no final LF")
    lines = text.split("\n")[:-1]
    got = [line.split("\t")[0] for line in lines]
    if got != codes:
        p(f"{what}: {len(got)} codes, not the table's {len(codes)} in its order")
    return lines


def check_zones(table, data, tzdir):
    """The zone file against the table and the system's tzdata; [] when all holds."""
    problems = []
    p = problems.append
    try:
        text, table_text = data.decode("utf-8"), table.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"not UTF-8: {e}"]
    lines = row_file_lines(table_text, text, "zones", p)
    known = canonical_zones(tzdir)
    for line in lines:
        fields = line.split("\t")
        if len(fields) != 2:
            p(f"zones: line {line!r}")
            continue
        code, zone = fields
        if zone not in known:
            p(f"zones: {code}: {zone!r} is not a zone of tzdata")
        elif not os.path.isfile(os.path.join(tzdir, zone)):
            p(f"zones: {code}: no file {zone} in {tzdir}")
        elif code == "GMT":
            tz = zoneinfo.ZoneInfo(zone)
            start = dt.datetime(FIRST_YEAR, 1, 1, tzinfo=dt.timezone.utc)
            if any((start + dt.timedelta(days=d)).astimezone(tz).utcoffset()
                   for d in range(0, 366 * 40, 7)):
                p(f"zones: GMT follows {zone}, which is not GMT all year")
    return problems


def check_positions(table, data):
    """The position file against the table; [] when all holds."""
    problems = []
    p = problems.append
    try:
        text, table_text = data.decode("utf-8"), table.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"positions: not UTF-8: {e}"]
    lines = row_file_lines(table_text, text, "positions", p)
    for line in lines:
        fields = line.split("\t")
        if len(fields) != 3 or not all(re.fullmatch(r"-?\d{1,3}\.\d{4}", x) for x in fields[1:]):
            p(f"positions: line {line!r}")
            continue
        lat, lon = float(fields[1]), float(fields[2])
        if abs(lat) > 90 or abs(lon) > 180 or "-0.0000" in fields[1:]:
            p(f"positions: {fields[0]}: {fields[1]} {fields[2]} is no position")
    return problems


WEEKEND = re.compile(r"(Sun|Mon|Tue|Wed|Thu|Fri|Sat)(-(Sun|Mon|Tue|Wed|Thu|Fri|Sat))?")


def check_weekend(table, data):
    """The weekend file against the table; [] when all holds."""
    problems = []
    p = problems.append
    try:
        text, table_text = data.decode("utf-8"), table.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"weekend: not UTF-8: {e}"]
    for line in row_file_lines(table_text, text, "weekend", p):
        fields = line.split("\t")
        if len(fields) != 2 or not WEEKEND.fullmatch(fields[1]):
            p(f"weekend: line {line!r}")
    return problems
