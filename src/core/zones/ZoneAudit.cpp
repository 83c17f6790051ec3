// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "zones/ZoneAudit.h"

#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "dls/DLSRules.h"
#include "tzdb/ExactZones.h"
#include "zones/AirportZones.h"

#include <chrono>
#include <cmath>
#include <map>
#include <tuple>

namespace ZoneAudit {
namespace {

// Offsets to the whole minute, as the clocks honour them.
int Minutes(double span) { return static_cast<int>(std::lround(span * 1440.0)); }

// The noon of every day of the zone's year, as UTC, with the zone's offset then.
struct Noon {
    double local;
    int zoneMinutes;
};

std::optional<std::vector<Noon>> Noons(const std::string& zone, int year) {
    // Kept per zone and year, and forgotten when the database is looked at afresh.
    static std::map<std::tuple<std::string, int, int>, std::optional<std::vector<Noon>>> cache;
    const auto key = std::make_tuple(zone, year, ExactZones::Generation());
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    std::optional<std::vector<Noon>> noons;
    if (ExactZones::Year(zone, year).status == ExactZones::Status::Known) {
        noons.emplace();
        const double first = DateTime::EncodeDate(year, 1, 1), next = DateTime::EncodeDate(year + 1, 1, 1);
        for (double day = first; day < next; day += 1) {
            const double local = day + 0.5;
            const std::optional<double> utc = ExactZones::LocalToUtc(zone, local);
            if (!utc) {
                noons.reset();
                break;
            }
            noons->push_back({local, ExactZones::At(zone, *utc).offsetSeconds / 60});
        }
    }
    return cache.emplace(key, std::move(noons)).first->second;
}

// How an offset is written in an entry: hours, with the fraction only when there is one.
std::string OffsetText(double hours) {
    const int minutes = static_cast<int>(std::lround(hours * 60));
    const int whole = std::abs(minutes) / 60, rest = std::abs(minutes) % 60;
    std::string text = (minutes < 0 ? "-" : "") + std::to_string(whole);
    if (rest == 30)
        text += ".5";
    else if (rest == 15)
        text += ".25";
    else if (rest == 45)
        text += ".75";
    else if (rest != 0)
        return {}; // no offset of the database's today needs more; refuse rather than round
    return text;
}

// A city or country as an entry field: plain when it can be, else quoted.
std::optional<std::string> Field(const std::string& text) {
    const bool plain = !text.empty() && text.find(',') == std::string::npos && text.front() != '"' &&
                       text.front() != '\'' && text.front() != ' ' && text.back() != ' ';
    if (plain)
        return text;
    if (text.find('\'') == std::string::npos)
        return '"' + text + '"';
    if (text.find('"') == std::string::npos) { // the apostrophe quotes, doubled inside
        std::string out = "'";
        for (const char c : text) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    return std::nullopt;
}

// The rule (with the zone's lowest offset) that puts the row right all year, if one does: the
// row's own rule first, then N, then the table's rules in order.
std::optional<std::pair<double, std::string>> RuleForZone(const std::string& zone, const std::string& ownRule,
                                                          int year) {
    const ExactZones::YearSummary summary = ExactZones::Year(zone, year);
    if (summary.status != ExactZones::Status::Known)
        return std::nullopt;
    const double offset = summary.lowestOffsetSeconds / 3600.0;
    std::vector<std::string> candidates{ownRule, "N"};
    for (std::int32_t k = 0; k < DLSRules::DLSRuleTable.count; ++k)
        candidates.push_back(DLSRules::DLSRuleTable.rules[static_cast<std::size_t>(k)].ruleName);
    for (const std::string& rule : candidates)
        if (DaysOff(zone, offset, rule, year) == 0)
            return std::make_pair(offset, rule);
    return std::nullopt;
}

} // namespace

std::optional<int> DaysOff(const std::string& zone, double gmtOffsetHours, const std::string& rule, int year) {
    const std::optional<std::vector<Noon>> noons = Noons(zone, year);
    if (!noons)
        return std::nullopt;
    const int standard = Minutes(Clock::OffsetToSpan(gmtOffsetHours));
    int off = 0;
    std::string hint;
    for (const Noon& n : *noons) {
        // The rule read at the place's own noon, as a PC there would read it.
        const int saving = Minutes(DLSRules::GetDLSOffsetForRule(rule, hint, n.local));
        if (standard + saving != n.zoneMinutes)
            ++off;
    }
    return off;
}

std::optional<std::string> EntryText(const std::string& code, const std::string& city, const std::string& country,
                                     double gmtOffsetHours, const std::string& rule) {
    const std::optional<std::string> cityField = Field(city), countryField = Field(country);
    const std::string offset = OffsetText(gmtOffsetHours);
    if (!cityField || !countryField || offset.empty())
        return std::nullopt;
    const std::string text = code + "," + *cityField + "," + *countryField + "," + offset + "," + rule;
    // Only a line that reads back as the row it stands for is worth giving (a quoted country
    // would come back in capitals, for one).
    const AirportData::ParsedEntry back = AirportData::ParseAirportEntry(text);
    if (back.error != AirportData::EntryError::None || back.rec.airportCode.view() != code ||
        back.rec.cityName.view() != city || back.rec.country.view() != country || back.rec.DLSRule.view() != rule ||
        Minutes(Clock::OffsetToSpan(back.rec.GMTOffset)) != Minutes(Clock::OffsetToSpan(gmtOffsetHours)))
        return std::nullopt;
    return text;
}

AuditResult AuditBuiltInTable(int year) {
    AuditResult result;
    if (!ExactZones::DatabaseAvailable())
        return result;
    // Many rows share a zone, an offset and a rule: each such triple is compared once.
    std::map<std::tuple<std::string, int, std::string>, std::optional<int>> seen;
    std::map<std::string, std::optional<std::pair<double, std::string>>> fixes;
    const auto& rows = AirportData::BuiltInAirports();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const AirportData::AirportRec& r = rows[k];
        const int row = static_cast<int>(k) + 1;
        const std::string zone(AirportZones::BuiltInZone(row));
        const std::string rule = r.DLSRule.str();
        const auto key =
            std::make_tuple(zone, Minutes(Clock::OffsetToSpan(r.GMTOffset)), AirportData::AsciiUpper(rule));
        auto it = seen.find(key);
        if (it == seen.end())
            it = seen.emplace(key, zone.empty() ? std::nullopt : DaysOff(zone, r.GMTOffset, rule, year)).first;
        if (!it->second) {
            ++result.notCompared;
            continue;
        }
        ++result.compared;
        if (*it->second == 0)
            continue;
        AuditRow out{row, r.airportCode.str(), zone, *it->second, std::nullopt};
        std::string fixKey = zone;
        fixKey += '\n';
        fixKey += rule;
        auto fix = fixes.find(fixKey);
        if (fix == fixes.end())
            fix = fixes.emplace(fixKey, RuleForZone(zone, rule, year)).first;
        if (fix->second)
            if (const auto text =
                    EntryText(out.code, r.cityName.str(), r.country.str(), fix->second->first, fix->second->second))
                out.correction = "=" + *text;
        result.rows.push_back(std::move(out));
    }
    return result;
}

} // namespace ZoneAudit
