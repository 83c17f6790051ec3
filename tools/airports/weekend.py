# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Each row's weekend: its country name mapped to an ISO territory, and that territory's
weekend from CLDR's week data (Debian's unicode-cldr-core)."""
import os
import re
import xml.etree.ElementTree as ET

CLDR_DIR = "/usr/share/unicode/cldr/common"
SUPPLEMENTAL = os.path.join(CLDR_DIR, "supplemental", "supplementalData.xml")
SUPPLEMENTAL_DTD = os.path.join(CLDR_DIR, "dtd", "ldmlSupplemental.dtd")
DAYS = ("sun", "mon", "tue", "wed", "thu", "fri", "sat")
# the territory CLDR gives for the world, whose weekend every territory it does not name keeps
WORLD = "001"
FALLBACK = ("sat", "sun")


def cldr_release(dtd=SUPPLEMENTAL_DTD):
    """The CLDR release, from the fixed attribute of the supplemental DTD ("41")."""
    with open(dtd, encoding="utf-8") as f:
        found = re.search(r'<!ATTLIST version cldrVersion CDATA #FIXED "([^"]+)"', f.read())
    return found.group(1) if found else "unknown"


def cldr_weekends(path=SUPPLEMENTAL):
    """{territory: (first day, last day)} of every territory weekData names, "001" included;
    days as CLDR writes them ("fri")."""
    week = ET.parse(path).getroot().find("weekData")
    starts, ends = {}, {}
    for tag, into in (("weekendStart", starts), ("weekendEnd", ends)):
        for element in week.findall(tag):
            if element.get("alt"):
                continue
            day = element.get("day")
            if day not in DAYS:
                raise ValueError(f"{path}: {tag} day {day!r}")
            for territory in element.get("territories", "").split():
                into[territory] = day
    if WORLD not in starts or WORLD not in ends:
        raise ValueError(f"{path}: no weekend for {WORLD}")
    return {t: (starts.get(t, starts[WORLD]), ends.get(t, ends[WORLD]))
            for t in sorted(set(starts) | set(ends))}


def weekend_of(territory, weekends):
    return weekends.get(territory, weekends[WORLD])


def weekend_field(weekend):
    """The file's form: "Sat-Sun", "Fri-Sat", a single day "Sun"."""
    first, last = (day.capitalize() for day in weekend)
    return first if first == last else f"{first}-{last}"


def name_territories(iso_name, of_iso):
    """The table's country names -> ISO territory: the names the table writes (iso_name), then
    OpenFlights' own names for those it keeps (Wake Island, Midway Islands). A name two
    territories share maps to none."""
    by_name = {}
    for iso, name in sorted(iso_name.items()):
        by_name.setdefault(name, set()).add(iso)
    out = {name: next(iter(isos)) for name, isos in by_name.items() if len(isos) == 1}
    for name, iso in sorted(of_iso.items()):
        if name not in by_name and iso:
            out[name] = iso
    return out


def row_weekends(table_text, territories, weekends):
    """(lines of data/airport-weekend.tsv, [(code, country)] of the rows whose country maps to
    no territory and so keep Saturday-Sunday)."""
    lines, unmapped = [], []
    for line in table_text.split("\n")[1:]:
        if not line:
            continue
        code, _, country = line.split("\t")[:3]
        territory = territories.get(country.strip())
        if territory is None:
            unmapped.append((code, country))
            weekend = FALLBACK
        else:
            weekend = weekend_of(territory, weekends)
        lines.append(f"{code}\t{weekend_field(weekend)}")
    return "".join(line + "\n" for line in lines), unmapped


def weekend_section(table_text, territories, weekends, release, unmapped):
    """Markdown for the audit: the CLDR release, the weekends other than Saturday-Sunday and
    the rows that fell back to it."""
    counts = {}
    for line in table_text.split("\n")[1:]:
        if not line:
            continue
        country = line.split("\t")[2].strip()
        territory = territories.get(country)
        if territory is None:
            continue
        weekend = weekend_of(territory, weekends)
        if weekend != FALLBACK:
            key = (weekend_field(weekend), territory, country)
            counts[key] = counts.get(key, 0) + 1
    out = [
        "## Weekends",
        "",
        f"`data/airport-weekend.tsv` gives each row its country's weekend from CLDR {release} "
        f"(`weekData` of `supplementalData.xml`, Debian's `unicode-cldr-core`); a territory CLDR "
        f"does not name keeps the weekend of `{WORLD}`, Saturday-Sunday. The rows whose weekend is "
        f"another:",
        "",
        "| Weekend | Territory | Country | Rows |",
        "|---|---|---|---|",
    ]
    for (field, territory, country), n in sorted(counts.items()):
        out.append(f"| {field} | {territory} | {country} | {n} |")
    out += ["", f"{len(unmapped)} rows have a country that maps to no territory and keep "
            f"Saturday-Sunday" + (":" if unmapped else ".")]
    if unmapped:
        out += ["", "| Code | Country |", "|---|---|"]
        out += [f"| {code} | {country} |" for code, country in unmapped]
    out.append("")
    return out
