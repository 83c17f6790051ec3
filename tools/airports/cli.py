# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""tools/build-airports' command line: build and write the table, its zones, positions,
weekends and audit, or only check the written files."""
import argparse
import os
import shutil
import sys
import tempfile
import time

from .audit import audit_text, clock_section, large_and_city_codes
from .common import OUT_AUDIT, OUT_POSITIONS, OUT_TSV, OUT_WEEKEND, OUT_ZONES, OVERRIDES, fail
from .overrides import read_overrides
from .positions import FAR_KM, airport_positions, positions_section, positions_text
from .rows import compose, mark_australia, tsv_text, zone_of, zones_text
from .sources import fetch_packages, gather, load_sources
from .table import check_positions, check_table, check_weekend, check_zones
from .tzdata import ZoneHistory, tz_dir, tzdata_version, zone_countries, zone_links
from .votes import build_candidates, country_maps
from .weekend import (cldr_release, cldr_weekends, name_territories, row_weekends,
                      weekend_section)


def main():
    parser = argparse.ArgumentParser(
        description="Builds data/airports.tsv, data/airport-zones.tsv, "
                    "data/airport-positions.tsv, data/airport-weekend.tsv and "
                    "docs/data-audit.md.")
    parser.add_argument("--cache", metavar="DIR",
                        help="keep the npm tarballs in DIR and reuse them on the next run")
    parser.add_argument("--check", metavar="FILE", nargs="?", const=OUT_TSV,
                        help="only check an existing table (default data/airports.tsv)")
    parser.add_argument("--tsv", metavar="FILE", default=OUT_TSV,
                        help="where to write the table (default data/airports.tsv)")
    parser.add_argument("--zones", metavar="FILE", default=OUT_ZONES,
                        help="where to write (or, with --check, read) the zones "
                             "(default data/airport-zones.tsv)")
    parser.add_argument("--positions", metavar="FILE", default=OUT_POSITIONS,
                        help="where to write (or, with --check, read) the positions "
                             "(default data/airport-positions.tsv)")
    parser.add_argument("--weekend", metavar="FILE", default=OUT_WEEKEND,
                        help="where to write (or, with --check, read) the weekends "
                             "(default data/airport-weekend.tsv)")
    parser.add_argument("--audit", metavar="FILE", default=OUT_AUDIT,
                        help="where to write the audit (default docs/data-audit.md)")
    args = parser.parse_args()
    started = time.monotonic()

    def log(message):
        print(f"[{time.monotonic() - started:6.1f}s] {message}", file=sys.stderr)

    if args.check:
        with open(args.check, "rb") as f:
            table = f.read()
        with open(args.zones, "rb") as f:
            problems = check_table(table) + check_zones(table, f.read(), tz_dir())
        with open(args.positions, "rb") as f:
            problems += check_positions(table, f.read())
        with open(args.weekend, "rb") as f:
            problems += check_weekend(table, f.read())
        for problem in problems:
            print(problem)
        print(f"{args.check}: {'OK' if not problems else f'{len(problems)} problems'}")
        sys.exit(1 if problems else 0)

    # networkx only for a build, so that --check runs where it is not installed
    from .assignment import limit_between, prepare, select

    scratch = None
    cache = args.cache
    if not cache:
        scratch = tempfile.mkdtemp(prefix="build-airports-")
        cache = scratch
    try:
        paths = fetch_packages(cache)
        log("packages ready in " + cache)
        src = load_sources(paths)
        log("sources read")
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)

    tzdir = tz_dir()
    version = tzdata_version(tzdir)
    links = zone_links(tzdir)
    countries = zone_countries(tzdir, links)
    history = ZoneHistory()
    cands, stats = build_candidates(src, history, links, countries)
    log(f"candidates: {dict(sorted(stats.items()))}; tzdata {version}")

    ov = read_overrides(OVERRIDES)
    everything = dict(cands)
    pinned, zones, named, forced = prepare(cands, ov, log)
    first = select(cands, pinned, forced, log)
    limit_between(cands, pinned, forced, first, log)
    selected = select(cands, pinned, forced, log)
    rows = compose(selected, everything, pinned, named)
    mark_australia(rows, everything, log)
    text = tsv_text(rows)
    zone_lines = zones_text(rows, everything, zones)
    zone_map = {code: zone_of(code, everything, zones) for code in rows}
    large, cities = large_and_city_codes(gather(src), rows, zone_map, countries)
    clocks = clock_section(rows, zone_map.get, (("large airports", large),
                                                ("city codes", cities)), ov["row"])
    audit, differ = audit_text(rows, everything, zones, history, version, clocks)
    positions, far_rows = airport_positions(rows, gather(src), ov["place"], zone_map.get, src,
                                            links, countries)
    position_lines = positions_text(positions)
    audit += "\n" + "\n".join(positions_section(rows, positions, far_rows, ov["place"]))
    of_iso, _, iso_name = country_maps(gather(src), src)
    territories = name_territories(iso_name, of_iso)
    weekends = cldr_weekends()
    weekend_lines, unmapped = row_weekends(text, territories, weekends)
    release = cldr_release()
    audit += "\n" + "\n".join(weekend_section(text, territories, weekends, release, unmapped))
    problems = check_table(text.encode("utf-8"))
    problems += check_zones(text.encode("utf-8"), zone_lines.encode("utf-8"), tzdir)
    problems += check_positions(text.encode("utf-8"), position_lines.encode("utf-8"))
    problems += check_weekend(text.encode("utf-8"), weekend_lines.encode("utf-8"))
    if problems:
        for problem in problems:
            print("check: " + problem, file=sys.stderr)
        rejected = os.path.join(tempfile.gettempdir(), "airports.rejected.tsv")
        with open(rejected, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        fail(f"{len(problems)} checks fail; the table is in {rejected}, {args.tsv} is unchanged")
    with open(args.tsv, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    with open(args.zones, "w", encoding="utf-8", newline="\n") as f:
        f.write(zone_lines)
    with open(args.positions, "w", encoding="utf-8", newline="\n") as f:
        f.write(position_lines)
    with open(args.weekend, "w", encoding="utf-8", newline="\n") as f:
        f.write(weekend_lines)
    os.makedirs(os.path.dirname(os.path.abspath(args.audit)), exist_ok=True)
    with open(args.audit, "w", encoding="utf-8", newline="\n") as f:
        f.write(audit)
    borrowed = [code for code in sorted(selected) if selected[code] in cands[code].borrowed]
    noncurrent = [code for code in sorted(selected)
                  if selected[code] != cands[code].current and code not in borrowed]
    earlier = [code for code in noncurrent if selected[code][0] != cands[code].current[0]]
    log(f"wrote {args.tsv} ({len(rows)} rows; the selection gave {len(noncurrent)} an earlier "
        f"pair, {len(earlier)} of them an earlier offset, {len(borrowed)} a pair right only "
        f"today (another country's rule, Morocco's +1); "
        f"{differ} rows differ from tzdata "
        f"{version}), {args.zones}, {args.positions} ({len(far_rows)} rows with a source "
        f"over {FAR_KM} km from the vote), {args.weekend} (CLDR {release}; "
        f"{len(unmapped)} rows with no territory) and {args.audit}")
