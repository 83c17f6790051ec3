# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""What every part of the airport tools uses: where the files are, the years the table is
made for, how a failure ends the run, and how offsets are written and read."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_TSV = os.path.join(ROOT, "data", "airports.tsv")
OUT_ZONES = os.path.join(ROOT, "data", "airport-zones.tsv")
OUT_POSITIONS = os.path.join(ROOT, "data", "airport-positions.tsv")
OUT_WEEKEND = os.path.join(ROOT, "data", "airport-weekend.tsv")
OUT_AUDIT = os.path.join(ROOT, "docs", "data-audit.md")
OVERRIDES = os.path.join(ROOT, "data", "airport-overrides.tsv")

CURRENT_YEAR = 2026      # "current" means the tzdata rules for this year
FIRST_YEAR = 1996        # earliest year whose offset a row may carry


def fail(message):
    sys.exit("build-airports: " + message)


def fmt_offset(value):
    """-10, 5.75, -9.5, 0: plain decimals without a sign for positives or a trailing .0."""
    text = repr(float(value))
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def parse_offset(text):
    if not re.fullmatch(r"-?\d+(\.\d+)?", text):
        raise ValueError(f"bad offset {text!r}")
    value = float(text)
    return int(value) if value == int(value) else value
