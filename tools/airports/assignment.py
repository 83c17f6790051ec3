# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Which codes the table takes and the (offset, rule) pair of each, so that every count is
met: the overrides applied, then a min-cost flow."""
import collections

import networkx as nx

from .common import fail, fmt_offset
from .table import OFFSET_COUNTS, RULE_COUNTS
from .weighting import FORCED, LEFT_OUT_TOP, SCALE, left_out, pair_cost


def sea_free(line):
    return "SEA" not in line.upper()


def select(cands, pinned, forced, log):
    """Chooses codes and their (offset, rule) pairs so that every count is met exactly.

    A min-cost flow: source -> offset -> code -> rule -> sink, with the counts as the
    capacities of the offset and rule arcs. Codes with a single possible pair and equal
    cost travel together on one arc and are taken in code order."""
    need_o = dict(OFFSET_COUNTS)
    need_r = dict(RULE_COUNTS)
    for code, (_city, _country, offset, rule) in sorted(pinned.items()):
        need_o[offset] -= 1
        need_r[rule] -= 1
    if min(need_o.values()) < 0 or min(need_r.values()) < 0:
        fail("the pinned rows exceed a count")
    total = sum(need_o.values())
    rank = {code: i for i, code in enumerate(sorted(cands))}
    banned = collections.defaultdict(set)      # code -> offsets it may no longer take
    kept_best = set()
    for attempt in range(200):
        g = nx.MultiDiGraph()
        g.add_node("S", demand=-total)
        g.add_node("T", demand=total)
        for o in sorted(need_o):
            g.add_edge("S", ("o", o), capacity=need_o[o], weight=0)
        for r in sorted(need_r):
            g.add_edge(("r", r), "T", capacity=need_r[r], weight=0)
        # slack lets an infeasible problem through at a huge cost, to show where it breaks
        for o in sorted(need_o):
            for r in sorted(need_r):
                g.add_edge(("o", o), ("r", r), key="slack", capacity=total, weight=10 ** 15)
        groups = collections.defaultdict(list)
        for code in sorted(cands):
            c = cands[code]
            base = c.cost + LEFT_OUT_TOP - left_out(c) + (FORCED if code in forced else 0)
            pairs = [p for p in sorted(c.pairs)
                     if p[0] in need_o and p[1] in need_r and p[0] not in banned[code]]
            if len(pairs) == 1:
                groups[(pairs[0], base + pair_cost(c, pairs[0]))].append(code)
                continue
            offsets = sorted({p[0] for p in pairs})
            rules = sorted({p[1] for p in pairs})
            if len(offsets) == 1:
                # one node per code; its single in-arc keeps it to one unit
                node = ("c", code)
                g.add_edge(("o", offsets[0]), node, capacity=1, weight=base * SCALE + rank[code])
                for p in pairs:
                    g.add_edge(node, ("r", p[1]), capacity=1, weight=pair_cost(c, p) * SCALE)
                continue
            if len(rules) == 1:
                # one node per code; its single out-arc keeps it to one unit
                node = ("c", code)
                for p in pairs:
                    g.add_edge(("o", p[0]), node, capacity=1,
                               weight=(base + pair_cost(c, p)) * SCALE + rank[code])
                g.add_edge(node, ("r", rules[0]), capacity=1, weight=0)
                continue
            # offset and rule both vary: a node per offset; a code taken twice is repaired below
            by_offset = collections.defaultdict(list)
            for pair in pairs:
                by_offset[pair[0]].append(pair)
            for o in sorted(by_offset):
                node = ("c", code, o)
                g.add_edge(("o", o), node, capacity=1, weight=base * SCALE + rank[code])
                for pair in by_offset[o]:
                    g.add_edge(node, ("r", pair[1]), capacity=1,
                               weight=pair_cost(c, pair) * SCALE)
        for key in sorted(groups):
            (o, r), cost = key
            g.add_edge(("o", o), ("r", r), key=("group", cost), capacity=len(groups[key]),
                       weight=cost * SCALE)
        _cost, flow = nx.network_simplex(g)
        short = [(o, r, flow[("o", o)][("r", r)]["slack"]) for o in sorted(need_o)
                 for r in sorted(need_r) if flow[("o", o)][("r", r)]["slack"]]
        if short:
            # a code kept at its best pair was needed at another one: let as many go there
            # as fall short, those that match the missing pair and matter least first
            short_o = {o for o, _r, _f in short}
            short_r = {r for _o, r, _f in short}
            short_p = {(o, r) for o, r, _f in short}

            def flip_key(code):
                c = cands[code]
                exact = any(p in short_p for p in c.pairs if p[0] in banned[code])
                return (not exact, c.importance, code)

            flips = sorted((code for code in sorted(kept_best)
                            if any(p[0] in short_o or p[1] in short_r
                                   for p in cands[code].pairs if p[0] in banned[code])),
                           key=flip_key)
            if not flips:
                fail("no selection meets the counts; short: " +
                     ", ".join(f"{f} x ({fmt_offset(o)}, {r})" for o, r, f in short))
            for code in flips[:sum(f for _o, _r, f in short)]:
                c = cands[code]
                banned[code] = {c.best[0]}
                kept_best.discard(code)
            continue
        chosen = collections.defaultdict(list)
        for key in sorted(groups):
            (o, r), cost = key
            used = flow[("o", o)][("r", r)][("group", cost)]
            for code in groups[key][:used]:
                chosen[code].append((o, r))
        for o in sorted(need_o):
            for node, arcs in sorted(flow[("o", o)].items(), key=lambda kv: str(kv[0])):
                if node[0] == "c" and arcs[0]:
                    rules = [r[1] for r, fr in sorted(flow[node].items()) if fr[0]]
                    chosen[node[1]].append((o, rules[0]))
        twice = [code for code in sorted(chosen) if len(chosen[code]) > 1]
        missing = [code for code in sorted(forced) if code not in chosen]
        if missing:
            fail("kept codes left out: " + " ".join(missing))
        if not twice:
            log(f"selection: {len(chosen)} codes after {attempt + 1} rounds")
            return {code: pairs[0] for code, pairs in chosen.items()}
        for code in twice:
            # keep the best pair; should a count then fall short, the code moves over
            c = cands[code]
            keep = min(chosen[code], key=lambda p: (pair_cost(c, p), p))
            if keep == c.best:
                kept_best.add(code)
            for p in chosen[code]:
                if p != keep:
                    banned[code].add(p[0])
    fail("selection does not settle")


def prepare(cands, ov, log):
    """Applies the overrides and the fixed constraints to cands (in place)."""
    pinned = {code: v[:4] for code, v in ov["row"].items()}
    zones = {code: v[4] for code, v in ov["row"].items() if v[4]}
    named = {}
    for kind in ("keep", "name"):
        for code, (city, country, _o, _r, _z) in ov[kind].items():
            named[code] = (city, country)
    forced = set(ov["keep"])
    for code in sorted(forced):
        if code not in cands:
            fail(f"kept code {code} has no usable source row")
    for code in sorted(cands):
        c = cands[code]
        city, country = named.get(code, (None, None))
        city = city or c.city + (", " + c.state if c.state else "")
        country = country or c.country
        out = (code in pinned or code in ov["drop"] or code.startswith("XX") or code > "ZZU"
               or (code not in named and not sea_free(f"{code}-{city}, {country}")))
        if out:
            del cands[code]
    log(f"{len(cands)} candidates, {len(pinned)} fixed rows, {len(forced)} kept codes")
    return pinned, zones, named, forced


def limit_between(cands, pinned, forced, first, log):
    """Keeps exactly 99 codes between AAA and AGU, so that AGU is the 101st row.

    The codes a first selection took there come first (those it gave an earlier pair
    before the others, since a count needed them), then the best of the rest."""
    between = [code for code in sorted(cands) if "AAA" < code < "AGU"]
    fixed = [code for code in sorted(pinned) if "AAA" < code < "AGU"]
    fixed += [code for code in between if code in forced]
    rest = [code for code in between if code not in forced]

    def key(code):
        c = cands[code]
        if code in first:
            return (0, 0 if first[code] != c.best else 1, c.cost, code)
        return (1, 0, c.cost, code)

    rest.sort(key=key)
    keep = 99 - len(fixed)
    for code in rest[keep:]:
        del cands[code]
    forced.update(rest[:keep])
    log(f"between AAA and AGU: {len(fixed)} fixed, {sum(1 for c in rest if c in first)} "
        f"taken by the first selection, {keep} kept")
