# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Each code's country, zone, city, state and size, as the sources vote for them: the
candidates for the table."""
import collections
import re
import zoneinfo

from .names import (AU_ZONE_STATES, COUNTRY_NAMES, STATE_STYLE, ZONE_STATES, ascii_text,
                    city_from_name, clean_city)
from .sources import TYPE_RANK, gather, is_metro
from .weighting import code_pairs, importance, pair_cost


TYPE_COST = {0: 0, 1: 20, 2: 50, 3: 60, 4: 80, None: 55}


def most_common(votes):
    """The value with most votes; ties go to the value voted first."""
    count = collections.Counter(votes)
    best = max(count.values())
    for v in votes:
        if count[v] == best:
            return v
    return None


class Candidate:
    __slots__ = ("code", "iso", "zone", "city", "state", "names", "type_rank", "scheduled",
                 "in_of", "cost", "pairs", "current", "city_from", "country", "metro",
                 "importance", "borrowed", "best")

    def __repr__(self):
        return f"<{self.code} {self.city!r} {self.iso} {self.zone}>"


def country_maps(per, src):
    """OpenFlights / aircodes country names -> ISO code, and ISO code -> the table's name."""
    def iso_votes(recs):
        out = []
        if "oa" in recs:
            out.append(recs["oa"]["iso_country"])
        if "adj" in recs:
            out.append(recs["adj"]["country_code"])
        if "au" in recs:
            out.append(recs["au"][0].get("country"))
        if "aic" in recs:
            out.append(recs["aic"].get("country_id"))
        return [x for x in out if x]

    of_pairs = collections.defaultdict(list)
    ac_pairs = collections.defaultdict(list)
    for code in sorted(per):
        recs = per[code]
        votes = iso_votes(recs)
        if not votes:
            continue
        iso = most_common(votes)
        if "of" in recs:
            of_pairs[recs["of"]["country"]].append(iso)
        if "ac" in recs and recs["ac"].get("country"):
            ac_pairs[recs["ac"]["country"]].append(iso)
    of_iso = {name: most_common(sorted(v)) for name, v in sorted(of_pairs.items())}
    ac_iso = {name: most_common(sorted(v)) for name, v in sorted(ac_pairs.items())}
    names = collections.defaultdict(list)
    for name, iso in sorted(of_iso.items()):
        names[iso].append(name)
    iso_name = {}
    for iso, candidates in sorted(names.items()):
        iso_name[iso] = max(sorted(candidates), key=lambda n: of_pairs[n].count(iso))
    for row in src["oa_countries"]:
        iso_name.setdefault(row["code"], ascii_text(row["name"]))
    iso_name.update(COUNTRY_NAMES)
    return of_iso, ac_iso, iso_name


def build_candidates(src, history, links, countries):
    per = gather(src)
    of_iso, ac_iso, iso_name = country_maps(per, src)
    known_zones = zoneinfo.available_timezones()
    out = {}
    stats = collections.Counter()
    for code in sorted(per):
        recs = per[code]
        votes = []
        if "of" in recs:
            votes.append(of_iso.get(recs["of"]["country"]))
        if "oa" in recs:
            votes.append(recs["oa"]["iso_country"])
        if "ac" in recs:
            votes.append(ac_iso.get(recs["ac"].get("country")))
        if "aic" in recs:
            votes.append(recs["aic"].get("country_id"))
        if "au" in recs:
            votes.append(recs["au"][0].get("country"))
        for _zone, cc in recs.get("atz", []):
            votes.append(cc)
        if "adj" in recs:
            votes.append(recs["adj"].get("country_code"))
        votes = [v for v in votes if v]
        if not votes:
            stats["no country"] += 1
            continue
        iso = most_common(votes)
        zones = []
        if "of" in recs:
            zones.append(recs["of"].get("tz"))
        if "aic" in recs:
            zones.append(recs["aic"].get("time_zone_id"))
        if "au" in recs:
            zones.append(recs["au"][1])
        for zone, _cc in recs.get("atz", []):
            zones.append(zone)
        if "adj" in recs:
            zones.append(recs["adj"].get("time"))
        zones = [links.get(z, z) for z in zones if z and z in known_zones]
        zones = [z for z in zones if iso in countries.get(z, ())]
        if not zones:
            stats["no zone in its country"] += 1
            continue
        zone = most_common(zones)

        c = Candidate()
        c.code, c.iso, c.zone = code, iso, zone
        c.country = iso_name.get(iso, iso)
        if iso == "UM" and "of" in recs and of_iso.get(recs["of"]["country"]) == iso:
            c.country = recs["of"]["country"]       # Wake Island, Midway Islands
        city, city_from = "", None
        for key, field, iso_of in (("of", "city", lambda r: of_iso.get(r["country"])),
                                   ("oa", "municipality", lambda r: r["iso_country"]),
                                   ("ac", "city", lambda r: ac_iso.get(r.get("country"))),
                                   ("au", None, None)):
            if key not in recs:
                continue
            if key == "au":
                geo = recs["au"][0]
                if geo.get("country") == iso and geo.get("city"):
                    city, city_from = geo["city"], "au"
                    break
                continue
            r = recs[key]
            if iso_of(r) == iso and r.get(field):
                city, city_from = r[field], key
                break
        if not city and "adj" in recs and recs["adj"].get("country_code") == iso:
            city, city_from = city_from_name(recs["adj"].get("airport") or ""), "adj"
            if len(city) > 24 or re.search(r"(?i)\b(station|port|guard|army|navy|naval|base|"
                                            r"afb|center|centre|lodge|hotel|resort|club)\b", city):
                city = ""
        city = clean_city(city)
        if not city:
            stats["no city"] += 1
            continue
        c.city, c.city_from = city, city_from
        c.state = None
        if iso in STATE_STYLE:
            styles = STATE_STYLE[iso]
            abbrevs = set(styles.values())
            oa = recs.get("oa")
            if oa and oa["iso_country"] == iso and oa["iso_region"].split("-", 1)[-1] in abbrevs:
                c.state = oa["iso_region"].split("-", 1)[1]
            elif "ac" in recs and recs["ac"].get("state") in styles:
                c.state = styles[recs["ac"]["state"]]
            elif "aic" in recs and recs["aic"].get("municipality") in styles:
                c.state = styles[recs["aic"]["municipality"]]
            elif iso == "AU":
                c.state = AU_ZONE_STATES.get(zone)
            else:
                c.state = ZONE_STATES.get(zone)
            if c.state is None and city_from == "adj":
                stats["no state"] += 1
                continue
        if c.state and re.search(r"[ ,]+" + c.state + "$", city):
            c.city = city = re.sub(r"[ ,]+" + c.state + "$", "", city)
        c.names = []
        for key, field in (("of", "name"), ("oa", "name"), ("ac", "name"), ("adj", "airport")):
            if key in recs and recs[key].get(field):
                c.names.append(recs[key][field])
        if "au" in recs and recs["au"][0].get("name"):
            c.names.append(recs["au"][0]["name"])
        ranks = []
        sched = None
        if "oa" in recs:
            ranks.append(TYPE_RANK.get(recs["oa"]["type"]))
            sched = recs["oa"]["scheduled_service"] == "yes"
        if "adj" in recs:
            ranks.append(TYPE_RANK.get(recs["adj"].get("type")))
            flag = recs["adj"].get("scheduled_service")
            if flag in ("TRUE", "FALSE"):
                sched = (sched or False) or flag == "TRUE"
        # city codes (all the airports of a metropolitan area) rank like a medium airport
        c.metro = is_metro(recs)
        if c.metro:
            ranks = [1]
            sched = True
        ranks = [r for r in ranks if r is not None]
        c.type_rank = min(ranks) if ranks else None
        c.scheduled = sched
        c.in_of = "of" in recs
        c.cost = (TYPE_COST[c.type_rank] + (0 if sched else 10 if sched is None else 15)
                  + (0 if c.in_of else 10) + (10 if city_from == "adj" else 0))
        c.importance = importance(recs, c.metro)
        c.pairs, c.current, c.borrowed = code_pairs(c, history.get(zone))
        c.best = min(sorted(c.pairs), key=lambda p: pair_cost(c, p))
        out[code] = c
        stats["usable"] += 1
    return out, stats
