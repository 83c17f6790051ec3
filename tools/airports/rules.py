# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""The program's daylight saving rules as the generator sees them, and which rule a country's
rows carry."""
import os

from .common import ROOT, fail
from .dls_rules import read_rules

RULES_FILE = os.path.join(ROOT, "data", "dls-rules.tsv")


def read_rule_table(path):
    """name -> (start, end, saving in minutes); a change is (month, kind, day or weekday
    0=Monday, fromDay, hour), as the rule engine judges it."""
    try:
        rules = read_rules(path)
    except (OSError, UnicodeDecodeError, ValueError) as e:
        fail(str(e))

    def change(c):
        return (c.month, c.kind, c.day, c.from_day, c.hour)

    def saving(c):
        return c.saving_hours * 60 + c.saving_minutes

    return {r.name: (change(r.start), change(r.end), saving(r.start)) for r in rules}


# The program's rule table, in its order.
RULE_TABLE = read_rule_table(RULES_FILE)
RULE_ORDER = tuple(RULE_TABLE)


# The daylight-saving rule of a country, for the years in which it kept daylight saving.
COUNTRY_RULES = {
    "US": "US", "CA": "Canada", "MX": "Mexico", "BR": "Brazil", "CL": "Chile", "CU": "Cuba",
    "EG": "Egypt", "CY": "EUAsia", "FK": "Falk", "FJ": "Fiji", "JO": "Jordan",
    "LB": "Lebanon", "NA": "Namibia", "NZ": "NewZealand", "PK": "Pakistan",
    "PY": "Paraguay", "RU": "Russia", "TN": "Tunisia", "UY": "Uruguay",
    # countries whose own daylight saving follows the US or Canadian dates
    "BS": "US", "BM": "US", "TC": "US", "HT": "US", "PM": "Canada",
}
EU_COUNTRIES = ("AD AL AT AX BA BE BG BY CH CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM "
                "IS IT JE LI LT LU LV MC MD ME MK MT NL NO PL PT RO RS SE SI SJ SK SM TR UA "
                "VA XK").split()
for _cc in EU_COUNTRIES:
    COUNTRY_RULES[_cc] = "EU"
# Australia's rules follow the state; zones stand for the states here.
ZONE_RULES = {
    "Australia/Sydney": "OZ-AN", "Australia/Melbourne": "OZ-AV",
    "Australia/Adelaide": "OZ-AS", "Australia/Broken_Hill": "OZ-AS",
    "Australia/Hobart": "OZ-AT",
}
# Mexico's border towns keep the US dates since 2010.
US_SINCE_2010 = ("America/Tijuana", "America/Ciudad_Juarez", "America/Ojinaga",
                 "America/Matamoros")
ZERO_SAVING = ("Russia", "Tunisia")
# Countries whose rows carry "U": daylight saving that no rule of the table follows.
U_COUNTRIES = ("IL", "BD", "NI", "GL", "PS")


def rule_key(rule):
    upper = rule.upper()
    for name in RULE_ORDER:
        if name.upper() == upper:
            return name
    return None


def rule_in_year(iso, zone, year, dst):
    """The rule a row of this country carries for a year, or "N"."""
    rule = ZONE_RULES.get(zone) if iso == "AU" else COUNTRY_RULES.get(iso)
    if zone in US_SINCE_2010 and year >= 2010:
        rule = "US"
    if iso in U_COUNTRIES:
        return "U"
    if rule in ZERO_SAVING:
        return rule
    return rule if dst and rule else "N"
