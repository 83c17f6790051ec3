#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The airport data tools' own checks: the committed table, positions and weekends pass them,
and each catches the faults it is there for; a malformed rule file and a per-row file that slid
by a line stop the build with the line named; CLDR's week data read into each row's weekend.

The zones' check reads the system's tzdata, so it stays with tools/build-airports --check."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tools"))
from airports import blocks, dls_rules, table, weekend  # noqa: E402

TABLE = (ROOT / "data" / "airports.tsv").read_bytes()
POSITIONS = (ROOT / "data" / "airport-positions.tsv").read_bytes()
WEEKEND = (ROOT / "data" / "airport-weekend.tsv").read_bytes()


def replace_row(data, code, new_line):
    lines = data.decode("utf-8").split("\n")
    index = next(i for i, line in enumerate(lines) if line.split("\t")[0] == code)
    lines[index] = new_line
    return "\n".join(lines).encode("utf-8")


def row_of(data, code):
    return next(line for line in data.decode("utf-8").split("\n") if line.split("\t")[0] == code)


class TableChecks(unittest.TestCase):
    def test_committed_table_and_positions_pass(self):
        self.assertEqual(table.check_table(TABLE), [])
        self.assertEqual(table.check_positions(TABLE, POSITIONS), [])
        self.assertEqual(table.check_weekend(TABLE, WEEKEND), [])

    def test_each_broken_table_is_named(self):
        lhr = row_of(TABLE, "LHR")
        lines = TABLE.decode("utf-8").split("\n")
        swapped = lines[:]
        swapped[10], swapped[11] = swapped[11], swapped[10]
        cases = [
            ("a named row's rule", replace_row(TABLE, "LHR", lhr.replace("\tEU", "\tN")),
             "telling row LHR"),
            ("codes out of order", "\n".join(swapped).encode("utf-8"), "not strictly ascending"),
            ("a row lost", "\n".join(lines[:5] + lines[6:]).encode("utf-8"), "rows, want 5522"),
            ("CR line ends", TABLE.replace(b"\n", b"\r\n"), "CR in the file"),
            ("a city over its room",
             replace_row(TABLE, "ZRH", row_of(TABLE, "ZRH").replace("Zurich", "Z" * 40)),
             "city over 39 bytes"),
        ]
        for what, data, want in cases:
            with self.subTest(what):
                problems = table.check_table(data)
                self.assertTrue(any(want in p for p in problems), problems)

    def test_positions_that_slid_or_left_the_globe_are_named(self):
        lines = POSITIONS.decode("utf-8").split("\n")
        code = lines[3].split("\t")[0]
        cases = [
            ("a line lost", "\n".join(lines[:3] + lines[4:]), "not the table's"),
            ("north of the pole", "\n".join(lines[:3] + [f"{code}\t91.0000\t0.0000"] + lines[4:]),
             "is no position"),
            ("three decimals", "\n".join(lines[:3] + [f"{code}\t1.000\t0.0000"] + lines[4:]),
             "positions: line"),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                problems = table.check_positions(TABLE, text.encode("utf-8"))
                self.assertTrue(any(want in p for p in problems), problems)


RULE = "US\t3\t1\t6\t8\t2:00:00\t1:00\t11\t1\t6\t1\t2:00:00\t0:00"


class RuleFile(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
            f.write(text)
        self.addCleanup(os.unlink, f.name)
        return dls_rules.read_rules(f.name)

    def test_a_rule_keeps_every_field_in_table_order(self):
        rules = self.read("# comment\n\n" + RULE + "\n" +
                          "Jordan\t3\t2\t3\t0\t23:59:59\t1:00\t10\t2\t4\t0\t0:00:00\t0:30\n")
        self.assertEqual([r.name for r in rules], ["US", "Jordan"])
        self.assertEqual(tuple(rules[1].start), (3, 2, 3, 0, 23, 59, 59, 1, 0))
        self.assertEqual(tuple(rules[1].end), (10, 2, 4, 0, 0, 0, 0, 0, 30))

    def test_malformed_rules_name_their_line(self):
        fields = RULE.split("\t")

        def with_field(i, value):
            return "\t".join(fields[:i] + [value] + fields[i + 1:])

        cases = [
            ("a field short", "\t".join(fields[:-1]), ":1: 12 fields"),
            ("unknown kind", with_field(2, "3"), ":1: start: kind 3"),
            ("weekday 7", with_field(9, "7"), ":1: end: weekday 7"),
            ("month 13", with_field(1, "13"), ":1: start: month 13"),
            ("time without seconds", with_field(5, "2:00"), ":1: start: time '2:00'"),
            ("quote in the name", with_field(0, 'U"S'), "no rule name"),
            ("the name N", with_field(0, "n"), "twice, or a name N and U"),
            ("a name twice", RULE + "\n" + with_field(0, "us"), ":2: rule us twice"),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError) as caught:
                    self.read(text + "\n")
                self.assertIn(want, str(caught.exception))


class PerRowFiles(unittest.TestCase):
    def lines(self, text):
        with tempfile.TemporaryDirectory() as folder:
            tsv = pathlib.Path(folder, "airports.tsv")
            tsv.write_text("code\tcity\tcountry\tgmt_offset\tdls_rule\nAAA\t-\t-\t0\tN\n"
                           "AAB\t-\t-\t0\tN\n")
            rows = pathlib.Path(folder, "rows.tsv")
            rows.write_text(text)
            return list(blocks.row_lines("test-block", str(tsv), str(rows), 2, "zone"))

    def test_lines_follow_the_table(self):
        self.assertEqual(self.lines("AAA\tEtc/UTC\nAAB\tEurope/Paris\n"),
                         [(1, ["AAA", "Etc/UTC"]), (2, ["AAB", "Europe/Paris"])])

    def test_a_line_off_its_row_stops_the_build(self):
        cases = [
            ("a line short", "AAA\tEtc/UTC\n", "test-block: 1 zone lines for 2 airport rows"),
            ("slid by a row", "AAB\tEtc/UTC\nAAA\tEtc/UTC\n",
             "test-block: line 1: code 'AAB', the airport table has 'AAA'"),
            ("a field too many", "AAA\tEtc/UTC\nAAB\tEtc/UTC\tx\n",
             "test-block: line 2: 3 fields, want 2"),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                with self.assertRaises(SystemExit) as caught:
                    self.lines(text)
                self.assertEqual(str(caught.exception.code), want)


WEEK_DATA = """<?xml version="1.0" encoding="UTF-8" ?>
<supplementalData>
  <weekData>
    <firstDay day="mon" territories="001"/>
    <weekendStart day="thu" territories="AF"/>
    <weekendStart day="fri" territories="IL IR"/>
    <weekendStart day="sat" territories="001"/>
    <weekendStart day="sun" territories="IN"/>
    <weekendStart day="mon" territories="IL" alt="variant"/>
    <weekendEnd day="fri" territories="AF IR"/>
    <weekendEnd day="sat" territories="IL"/>
    <weekendEnd day="sun" territories="001"/>
  </weekData>
</supplementalData>
"""


class Weekends(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = pathlib.Path(folder.name)
        path = self.folder / "supplementalData.xml"
        path.write_text(WEEK_DATA)
        self.weekends = weekend.cldr_weekends(str(path))

    def test_each_territory_takes_the_worlds_day_it_does_not_name(self):
        got = {t: weekend.weekend_field(w) for t, w in self.weekends.items()}
        self.assertEqual(got, {"001": "Sat-Sun", "AF": "Thu-Fri", "IL": "Fri-Sat", "IN": "Sun",
                               "IR": "Fri"})

    def test_rows_get_their_countrys_weekend_or_saturday_and_sunday(self):
        table_text = ("code\tcity\tcountry\tgmt_offset\tdls_rule\n"
                      "AAA\tA\tIsrael\t2\tU\nBBB\tB\tIndia\t5.5\tN\n"
                      "CCC\tC\tFrance\t1\tEU\nDDD\tD\tAtlantis\t0\tN\n"
                      "EEE\tE\tGeorgia\t4\tN\nFFF\tF\tWake Island\t12\tN\n")
        # "Georgia" names two territories here, so neither; OpenFlights' own name maps too
        territories = weekend.name_territories(
            {"IL": "Israel", "IN": "India", "FR": "France", "GE": "Georgia", "XG": "Georgia"},
            {"Israel": "IL", "Wake Island": "UM"})
        lines, unmapped = weekend.row_weekends(table_text, territories, self.weekends)
        self.assertEqual(lines, "AAA\tFri-Sat\nBBB\tSun\nCCC\tSat-Sun\nDDD\tSat-Sun\n"
                                "EEE\tSat-Sun\nFFF\tSat-Sun\n")
        self.assertEqual(unmapped, [("DDD", "Atlantis"), ("EEE", "Georgia")])

    def test_a_broken_weekend_file_is_named(self):
        lines = WEEKEND.decode("utf-8").split("\n")
        first = lines[0].split("\t")[0]
        for what, changed, want in (
                ("no such day", f"{first}\tSat-Xyz", "weekend: line"),
                ("half a range", f"{first}\tSat-", "weekend: line"),
                ("another code", "ZZZ\tSat-Sun", "codes, not the table's")):
            with self.subTest(what):
                data = "\n".join([changed] + lines[1:]).encode("utf-8")
                problems = table.check_weekend(TABLE, data)
                self.assertTrue(any(want in p for p in problems), problems)

    def test_the_block_holds_the_days_each_row_works(self):
        tsv = self.folder / "airports.tsv"
        tsv.write_text("code\tcity\tcountry\tgmt_offset\tdls_rule\n"
                       + "".join(f"{c}\t-\t-\t0\tN\n" for c in ("AAA", "BBB", "CCC", "DDD", "EEE")))
        days = self.folder / "weekend.tsv"
        days.write_text("AAA\tSat-Sun\nBBB\tFri-Sat\nCCC\tSun\nDDD\tThu-Fri\nEEE\tFri\n")
        out = self.folder / "block.cpp"
        tool = str(ROOT / "tools" / "airport-weekend-block")
        subprocess.run([sys.executable, tool, str(tsv), str(days), str(out)], check=True)
        # bit n: n days after Sunday; Monday to Friday is 62
        self.assertIn("    62, 31, 126, 79, 95,\n", out.read_text())
        days.write_text("AAA\tSat-Sun\nBBB\tFri-\nCCC\tSun\nDDD\tThu-Fri\nEEE\tFri\n")
        result = subprocess.run([sys.executable, tool, str(tsv), str(days), str(out)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("line 2: want a weekend", result.stderr)


if __name__ == "__main__":
    unittest.main()
