// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "dls/DLSRules.h"

#include "airports/AirportData.h"
#include "datetime/DateTime.h"
#include "platform.h"
#include "text/AsciiText.h"
#include "tzdb/ExactZones.h"

#include <algorithm>
#include <chrono>

namespace DLSRules {

DLSRuleTableT DLSRuleTable;

namespace {

using namespace std::chrono;

// One built-in rule as tabled: month, kind, day or weekday, fromDay, change time (h, m, s) and
// saving (h, m) for the begin and for the end.
struct RawChange {
    int month, kind, dayOrWeekday, fromDay, hour, minute, second, savingHours, savingMinutes;
};
struct RawRule {
    const char* name;
    RawChange start, end;
};

// The rows are generated at build time from data/dls-rules.tsv (tools/dls-rules-block).
constexpr RawRule kBuiltInRules[] = {
#include "DLSRuleTable.inc"
};
static_assert(std::size(kBuiltInRules) <= std::tuple_size_v<decltype(DLSRuleTableT::rules)>,
              "more rules in data/dls-rules.tsv than the rule table holds");

DLSChange MakeChange(const RawChange& r) {
    DLSChange c;
    c.month = r.month;
    c.kind = r.kind;
    c.dayOrWeekday = r.dayOrWeekday;
    c.fromDay = r.fromDay;
    c.changeTime = DateTime::EncodeTime(r.hour, r.minute, r.second, 0);
    c.saving = DateTime::EncodeTime(r.savingHours, r.savingMinutes, 0, 0);
    return c;
}

// 0 = Monday ... 6 = Sunday to the library's weekday; other numbers are taken modulo 7 so a
// stray value can never make a search run forever.
weekday ToWeekday(std::int32_t w) {
    const int monday0 = ((w % 7) + 7) % 7;
    return weekday{static_cast<unsigned>(monday0 + 1)}; // 7 is Sunday
}

// The instant of a change in year y; false for a kind the engine does not know.
bool ChangeInstant(const DLSChange& c, std::uint16_t y, double& instant) {
    const auto hour = static_cast<std::uint16_t>(DateTime::DecodeDateTime(c.changeTime).hour);
    const auto month = static_cast<std::uint16_t>(c.month);
    switch (c.kind) {
    case 0: instant = FixedDateAt(y, month, static_cast<std::uint16_t>(c.dayOrWeekday), hour); return true;
    case 1:
        instant = WeekdayOnOrAfter(y, month, static_cast<std::uint16_t>(c.fromDay), c.dayOrWeekday, hour);
        return true;
    case 2: instant = LastWeekdayOf(y, month, c.dayOrWeekday, hour); return true;
    default: return false;
    }
}

std::string DateText(double instant) {
    const DateTime::DateTimeParts p = DateTime::DecodeDateTime(instant);
    return ExactZones::HintDate(p.month, p.day, p.year);
}

} // namespace

void BuildDLSRuleTable() {
    std::int32_t filled = 0;
    for (const RawRule& raw : kBuiltInRules) {
        DLSRuleRec& rec = DLSRuleTable.rules[static_cast<std::size_t>(filled)];
        rec.ruleName = raw.name;
        rec.startChange = MakeChange(raw.start);
        rec.endChange = MakeChange(raw.end);
        ++filled;
    }
    DLSRuleTable.count = filled;
    DLSRuleTable.built = true;
}

double FixedDateAt(std::uint16_t y, std::uint16_t m, std::uint16_t d, std::uint16_t hour) {
    return DateTime::EncodeDate(y, m, d) + DateTime::EncodeTime(hour, 0, 0, 0);
}

double WeekdayOnOrAfter(std::uint16_t y, std::uint16_t m, std::uint16_t fromDay, std::int32_t wd, std::uint16_t hour) {
    const sys_days from = DateTime::CalendarDay(y, m, fromDay);
    const sys_days date = from + (ToWeekday(wd) - weekday{from}); // 0 to 6 days on
    return DateTime::EncodeDate(date) + DateTime::EncodeTime(hour, 0, 0, 0);
}

double LastWeekdayOf(std::uint16_t y, std::uint16_t m, std::int32_t wd, std::uint16_t hour) {
    const year_month_day first{DateTime::CalendarDay(y, m, 1)};
    const sys_days last{year_month_day_last{first.year(), month_day_last{first.month()}}};
    const sys_days date = last - (weekday{last} - ToWeekday(wd)); // 0 to 6 days back
    // The last millisecond of the hour: hour 1 gives 1:59:59.999.
    return DateTime::EncodeDate(date) + DateTime::EncodeTime(hour, 59, 59, 999);
}

double GetDLSOffsetForRule(std::string_view rule, std::string& hint, double moment) {
    if (!DLSRuleTable.built)
        MeridelFrmUnit::CheckOrAbort(false, "DLSRuleTable not defined");
    hint.clear();

    const std::string RULE = AsciiText::Upper(rule);
    if (RULE == "N" || RULE == "U")
        return 0;

    // An unbuilt table is searched as an empty one.
    const auto room = static_cast<std::int32_t>(DLSRuleTable.rules.size());
    const std::int32_t count = DLSRuleTable.built ? std::min(DLSRuleTable.count, room) : 0;
    const DLSRuleRec* found = nullptr;
    for (std::int32_t pos = 1; pos <= count; ++pos) {
        const DLSRuleRec& rec = DLSRuleTable.rules[static_cast<std::size_t>(pos - 1)];
        if (AsciiText::SameNoCase(rec.ruleName, RULE)) {
            found = &rec;
            break;
        }
    }
    if (!found) {
        MeridelFrmUnit::CheckOrAbort(false, "DLS Rule " + RULE + " not found");
        return 0;
    }

    const auto y = static_cast<std::uint16_t>(DateTime::DecodeDateTime(moment).year);
    double begins = 0, ends = 0;
    const bool beginKnown = ChangeInstant(found->startChange, y, begins);
    if (!beginKnown)
        MeridelFrmUnit::CheckOrAbort(false, "DLS rule format unrecognized");
    const bool endKnown = ChangeInstant(found->endChange, y, ends);
    if (!endKnown)
        MeridelFrmUnit::CheckOrAbort(false, "DLS rule format unrecognized");
    // Without both instants there is no period to speak of: no saving and no hint.
    if (!beginKnown || !endKnown)
        return 0;

    hint = ExactZones::BeginEndHint(DateText(begins), DateText(ends));

    // A period that begins later in the year than it ends spans the new year (southern rules);
    // equal instants count as such, so the saving then holds all year.
    const bool inEffect = begins < ends ? (begins <= moment && moment < ends) : (moment < ends || moment >= begins);
    return inEffect ? found->startChange.saving : 0;
}

double GetDLSOffset(std::int32_t airportIndex, std::string& hint, double moment) {
    return GetDLSOffsetForRule(AirportData::AirportDLSRule(airportIndex), hint, moment);
}

void ResetForTests() { DLSRuleTable = DLSRuleTableT{}; }

} // namespace DLSRules
