# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""What a choice costs: the (offset, rule) pairs a code may carry, how much a code matters,
and the days of wrong time a pair brings."""
from .clocks import fitting_pairs, legal_offset, wrong_days
from .common import CURRENT_YEAR, FIRST_YEAR
from .rules import RULE_TABLE, rule_in_year
from .sources import our_airports


# Flow costs. A pair costs the days of CURRENT_YEAR on which it shows the wrong time, times
# how much the airport matters; so a pair that no longer holds goes to the least important
# rows that can carry it. Among equally wrong pairs the more recent one wins.
SCALE = 100000
PER_YEAR_BACK = 1
FORCED = -10 ** 7
# large, medium, small (and the rest) in OurAirports; scheduled service doubles it
IMPORTANCE = {0: 1000, 1: 100}
IMPORTANCE_OTHER = 10
# Leaving a code out counts as much as a month of wrong time at it, and for a large
# airport or a city code more than a whole year: so the wrong time goes to the least
# important rows, neither out of the table nor onto middling rows that would be wrong for
# months. (Put as a cost of taking the less important codes; a reward would pay a code
# taken at two offsets twice.)
LEFT_OUT_DAYS = 30
LEFT_OUT_DAYS_LARGE = 400
LEFT_OUT_TOP = 2 * IMPORTANCE[0] * LEFT_OUT_DAYS_LARGE
# A rule named for another country that gives the clock right all CURRENT_YEAR (Cuba keeps
# the US and Canadian dates, Thule the Canadian ones): the name looks odd in the hint, so
# only a row that matters more than a few days of a small airport's clock takes one.
BORROWED = 3000


def importance(recs, metro):
    """How much it matters that a code shows the right time: OurAirports' type and
    scheduled service. City codes count as large and scheduled."""
    if metro:
        return 2 * IMPORTANCE[0]
    rank, sched = our_airports(recs)
    weight = IMPORTANCE.get(rank, IMPORTANCE_OTHER)
    return 2 * weight if sched else weight


def code_pairs(c, years):
    """{(offset hours, rule): latest year it held}, the pair of CURRENT_YEAR, and the
    pairs that never held but are less wrong in CURRENT_YEAR than the country's own:
    another country's rule that is right at today's offset, and Morocco's +1."""
    pairs = {}
    for year in range(FIRST_YEAR, CURRENT_YEAR + 1):
        lowest, dst = years[year]
        pair = (lowest / 60, rule_in_year(c.iso, c.zone, year, dst))
        pairs[pair] = year
    lowest, dst = years[CURRENT_YEAR]
    current = (lowest / 60, rule_in_year(c.iso, c.zone, CURRENT_YEAR, dst))
    borrowed = set()
    if dst and wrong_days(c.zone, current):
        for pair in fitting_pairs(c.zone, CURRENT_YEAR):
            if pair[0] == current[0] and RULE_TABLE[pair[1]][2] > 0:
                pairs[pair] = CURRENT_YEAR
                borrowed.add(pair)
    # Morocco keeps +1 and drops to +0 in Ramadan: its lowest offset is not its standard
    # time, and without a rule for Ramadan +1 is the less wrong clock.
    legal = legal_offset(c.zone, CURRENT_YEAR)
    if legal is not None and RULE_TABLE.get(current[1], (0, 0, 0))[2] == 0:
        pair = (legal, current[1])
        if wrong_days(c.zone, pair) < wrong_days(c.zone, current):
            pairs[pair] = CURRENT_YEAR
            borrowed.add(pair)
    return pairs, current, borrowed


def pair_cost(c, pair):
    """The days of CURRENT_YEAR on which the pair shows the wrong time, beyond those of the
    code's least wrong pair that held in a year (a place no rule expresses is no reason to
    leave it out), weighted by the airport's importance; then a little more the further
    back it held. A borrowed rule costs a little more."""
    least = min(wrong_days(c.zone, p) for p in c.pairs if p not in c.borrowed)
    odd = BORROWED if pair in c.borrowed and RULE_TABLE.get(pair[1], (0, 0, 0))[2] else 0
    return (c.importance * (wrong_days(c.zone, pair) - least) + odd
            + PER_YEAR_BACK * (CURRENT_YEAR - c.pairs[pair]))


def left_out(c):
    days = LEFT_OUT_DAYS_LARGE if c.importance >= IMPORTANCE[0] else LEFT_OUT_DAYS
    return c.importance * days
