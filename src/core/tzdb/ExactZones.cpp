// SPDX-License-Identifier: MIT
#include "tzdb/ExactZones.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>

namespace ExactZones {
namespace {

using std::chrono::seconds;
using SysSeconds = std::chrono::sys_time<seconds>;

// Seconds from 1 January 1970 (the library's epoch) back to 30 December 1899 (the day count's).
constexpr std::int64_t kDayCountEpoch = -2209161600;
// Full ("fat") zoneinfo files list every change up to 2037 and leave later years to a footer
// rule that the library does not read: past the last listed change of such a zone, its answers
// would silently lose daylight saving.
constexpr int kListedThrough = 2037;

std::int64_t ToSeconds(double dayCount) {
    const double ms = std::nearbyint(dayCount * 86400000.0);
    return static_cast<std::int64_t>(std::floor(ms / 1000.0)) + kDayCountEpoch;
}

double ToDayCount(std::int64_t secs) { return static_cast<double>(secs - kDayCountEpoch) / 86400.0; }

date::year_month_day CivilDate(std::int64_t localSecs) {
    return date::year_month_day{date::floor<date::days>(SysSeconds{seconds{localSecs}})};
}

struct Segment {
    std::int64_t start; // UTC seconds since 1970
    int offset;         // seconds
};

struct YearData {
    Status status = Status::Known;
    int year = 0;
    std::int64_t begin = 0, end = 0; // UTC seconds: the year's first instant and the next year's
    std::vector<Segment> segments;
    int lowest = 0;
    std::vector<Change> changes;
    std::string hint;
};

struct ZoneEntry {
    Status status = Status::NoDatabase;
    const date::time_zone* tz = nullptr;
    int lastChangeYear = 0;
    std::map<int, YearData> years; // node-based: hints stay put while years are added
    const YearData* last = nullptr;
};

bool g_withoutDatabase = false;
int g_database = 0; // 0 not looked for yet, 1 there, 2 missing
std::map<std::string, ZoneEntry, std::less<>> g_zones;

bool HaveDatabase() {
    if (g_withoutDatabase)
        return false;
    if (g_database == 0) {
        try {
            (void)date::get_tzdb();
            g_database = 1;
        } catch (...) {
            g_database = 2;
        }
    }
    return g_database == 1;
}

ZoneEntry& Entry(std::string_view name) {
    if (const auto it = g_zones.find(name); it != g_zones.end())
        return it->second;
    ZoneEntry e;
    if (!HaveDatabase()) {
        e.status = Status::NoDatabase;
    } else {
        try {
            e.tz = date::locate_zone(std::string(name));
            e.status = Status::Known;
        } catch (...) {
            e.status = Status::UnknownZone;
        }
    }
    if (e.tz) {
        const date::sys_info lastInfo = e.tz->get_info(date::sys_days{date::year{9000} / 1 / 1});
        if (lastInfo.begin > date::sys_days{date::year{1800} / 1 / 1})
            e.lastChangeYear = static_cast<int>(CivilDate(lastInfo.begin.time_since_epoch().count()).year());
    }
    return g_zones.emplace(std::string(name), std::move(e)).first->second;
}

std::int64_t YearStart(const date::time_zone* tz, int year) {
    return tz->to_sys(date::local_days{date::year{year} / 1 / 1}, date::choose::earliest).time_since_epoch().count();
}

const YearData& YearFor(ZoneEntry& e, int year) {
    if (const auto it = e.years.find(year); it != e.years.end())
        return it->second;
    YearData y;
    y.year = year;
    y.begin = YearStart(e.tz, year);
    y.end = YearStart(e.tz, year + 1);
    if (e.lastChangeYear >= kListedThrough && year > e.lastChangeYear) {
        y.status = Status::BeyondData;
        return e.years.emplace(year, std::move(y)).first->second;
    }
    for (std::int64_t t = y.begin; t < y.end;) {
        const date::sys_info info = e.tz->get_info(SysSeconds{seconds{t}});
        const int offset = static_cast<int>(info.offset.count());
        if (y.segments.empty() || y.segments.back().offset != offset)
            y.segments.push_back({t, offset});
        const std::int64_t next = info.end.time_since_epoch().count();
        if (next <= t)
            break;
        t = next;
    }
    y.lowest = y.segments.front().offset;
    for (const Segment& s : y.segments)
        y.lowest = std::min(y.lowest, s.offset);
    for (std::size_t k = 1; k < y.segments.size(); ++k) {
        const bool was = y.segments[k - 1].offset > y.lowest, is = y.segments[k].offset > y.lowest;
        if (was == is)
            continue;
        // The date of the hour that the change skips or repeats: Egypt's "Thursday 24:00" end
        // falls on the Thursday, its "Friday 0:00" begin on the Friday.
        const int earlierWall = std::min(y.segments[k - 1].offset, y.segments[k].offset);
        const date::year_month_day d = CivilDate(y.segments[k].start + earlierWall);
        y.changes.push_back({ToDayCount(y.segments[k].start), is, static_cast<int>(unsigned(d.month())),
                             static_cast<int>(unsigned(d.day())), static_cast<int>(d.year())});
    }
    y.hint = HintFor(y.changes);
    return e.years.emplace(year, std::move(y)).first->second;
}

// The year (of the zone's own calendar) that holds the instant.
const YearData& YearAt(ZoneEntry& e, std::int64_t utc) {
    if (e.last && utc >= e.last->begin && utc < e.last->end)
        return *e.last;
    const int guessOffset = e.last && !e.last->segments.empty() ? e.last->segments.back().offset : 0;
    int year = static_cast<int>(CivilDate(utc + guessOffset).year());
    const YearData* y = &YearFor(e, year);
    if (utc < y->begin)
        y = &YearFor(e, year - 1);
    else if (utc >= y->end)
        y = &YearFor(e, year + 1);
    e.last = y;
    return *y;
}

std::string DateText(const Change& c) {
    return std::to_string(c.month) + "-" + std::to_string(c.day) + "-" + std::to_string(c.year);
}

} // namespace

std::string HintFor(const std::vector<Change>& changes) {
    if (changes.empty())
        return {};
    if (changes.size() == 2 && changes[0].begins != changes[1].begins) {
        const Change& b = changes[0].begins ? changes[0] : changes[1];
        const Change& e = changes[0].begins ? changes[1] : changes[0];
        return "Daylight Savings begins on " + DateText(b) + ". " + "Ends on " + DateText(e) + ". ";
    }
    // One change (a zone that moved for good), or more than two (Morocco around Ramadan): all of
    // them in date order in one sentence.
    std::string text = "Daylight Savings ";
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (k > 0)
            text += k + 1 == changes.size() ? " and " : ", ";
        text += changes[k].begins ? "begins on " : "ends on ";
        text += DateText(changes[k]);
    }
    return text + ". ";
}

ZoneTime At(std::string_view zone, double utc) {
    ZoneEntry& e = Entry(zone);
    ZoneTime out;
    out.status = e.status;
    if (e.status != Status::Known || !std::isfinite(utc))
        return out;
    const std::int64_t secs = ToSeconds(utc);
    const YearData& y = YearAt(e, secs);
    out.year = y.year;
    out.status = y.status;
    if (y.status != Status::Known)
        return out;
    auto s = y.segments.rbegin();
    while (s + 1 != y.segments.rend() && s->start > secs)
        ++s;
    out.offsetSeconds = s->offset;
    out.savingSeconds = s->offset - y.lowest;
    out.hint = y.hint;
    return out;
}

std::optional<double> LocalToUtc(std::string_view zone, double local, std::optional<double> near) {
    ZoneEntry& e = Entry(zone);
    if (e.status != Status::Known || !std::isfinite(local))
        return std::nullopt;
    const std::int64_t secs = ToSeconds(local);
    const date::local_info info = e.tz->get_info(date::local_seconds{seconds{secs}});
    double utc = local - static_cast<double>(info.first.offset.count()) / 86400.0;
    if (info.result == date::local_info::ambiguous && near) {
        const double later = local - static_cast<double>(info.second.offset.count()) / 86400.0;
        if (std::fabs(later - *near) < std::fabs(utc - *near))
            utc = later;
    }
    if (At(zone, utc).status != Status::Known)
        return std::nullopt;
    return utc;
}

YearSummary Year(std::string_view zone, int year) {
    ZoneEntry& e = Entry(zone);
    YearSummary out;
    out.status = e.status;
    if (e.status != Status::Known)
        return out;
    const YearData& y = YearFor(e, year);
    out.status = y.status;
    out.begin = ToDayCount(y.begin);
    out.end = ToDayCount(y.end);
    if (y.status != Status::Known)
        return out;
    out.lowestOffsetSeconds = y.lowest;
    out.changes = y.changes;
    for (const Segment& s : y.segments)
        out.segments.emplace_back(ToDayCount(s.start), s.offset);
    out.hint = y.hint;
    return out;
}

bool DatabaseAvailable() { return HaveDatabase(); }

bool ZoneExists(std::string_view zone) { return Entry(zone).status == Status::Known; }

void ResetForTests(bool withoutDatabase) {
    g_zones.clear();
    g_withoutDatabase = withoutDatabase;
}

} // namespace ExactZones
