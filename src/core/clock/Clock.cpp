// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "clock/Clock.h"

#include "dls/DLSRules.h"
#include "platform.h"
#include "text/AsciiText.h"
#include "tzdb/ExactZones.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace Clock {
namespace {

using AsciiText::UpperByte;
using DateTime::DateTimeParts;
using DateTime::DecodeDateTime;
using DateTime::EncodeDate;
using DateTime::EncodeTime;
using DateTime::kMsPerDay;

// Whether the format at pos starts with code, letters compared without regard to case.
bool CodeAt(std::string_view format, std::size_t pos, std::string_view code) {
    return AsciiText::StartsWithNoCase(format.substr(pos), code);
}

std::string Number(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

struct Literal {
    std::string_view text; // without its quotes
    std::size_t next;      // position after the closing quote
};
// The quoted text that opens at pos; an unclosed quote runs to the end of the format.
Literal Quoted(std::string_view format, std::size_t pos) {
    const std::size_t close = format.find(format[pos], pos + 1);
    if (close == std::string_view::npos)
        return {format.substr(pos + 1), format.size()};
    return {format.substr(pos + 1, close - pos - 1), close + 1};
}

// h is on the 12-hour clock when am/pm, a/p or ampm appears anywhere outside quotes.
bool UsesTwelveHourClock(std::string_view format) {
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            i = Quoted(format, i).next;
            continue;
        }
        if (CodeAt(format, i, "AM/PM") || CodeAt(format, i, "A/P") || CodeAt(format, i, "AMPM"))
            return true;
        ++i;
    }
    return false;
}

// Length of the run of the same letter (either case) starting at pos.
std::size_t RunLength(std::string_view format, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < format.size() && AsciiText::SameByteNoCase(format[end], format[pos]))
        ++end;
    return end - pos;
}

double RoundHalfToEven(double x) {
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

} // namespace

// Written by hand: no library follows these Delphi-style codes.
// Unlike Delphi, m and mm are always the month, even right after h: minutes are n and nn.
std::string FormatDateTime(std::string_view format, double dateTime, const FormatSettings& settings) {
    const DateTimeParts t = DecodeDateTime(dateTime);
    const bool twelveHour = UsesTwelveHourClock(format);
    const bool afternoon = t.hour >= 12;
    std::string out;
    out.reserve(format.size() + 8);

    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        const char u = UpperByte(c);
        if (c == '\'' || c == '"') {
            const Literal literal = Quoted(format, i);
            out.append(literal.text);
            i = literal.next;
            continue;
        }
        const std::size_t run = (u >= 'A' && u <= 'Z') ? RunLength(format, i) : 1;
        switch (u) {
        case 'Y':
            out += run <= 2 ? Number(t.year % 100, 2) : Number(t.year, 4);
            i += run;
            break;
        case 'M':
            if (run <= 2)
                out += Number(t.month, run);
            else {
                const auto& names = run == 3 ? settings.shortMonthNames : settings.longMonthNames;
                out += names[static_cast<std::size_t>(t.month - 1)];
            }
            i += run;
            break;
        case 'D':
            if (run <= 2)
                out += Number(t.day, run);
            else {
                const auto& names = run == 3 ? settings.shortDayNames : settings.longDayNames;
                out += names[static_cast<std::size_t>((t.weekday + 1) % 7)];
            }
            i += run;
            break;
        case 'H': {
            int hour = t.hour;
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += Number(hour, run >= 2 ? 2 : 1);
            i += run;
            break;
        }
        case 'N':
            out += Number(t.minute, run >= 2 ? 2 : 1);
            i += run;
            break;
        case 'S':
            out += Number(t.second, run >= 2 ? 2 : 1);
            i += run;
            break;
        case 'Z':
            out += Number(t.millisecond, run >= 3 ? 3 : 1);
            i += run;
            break;
        case 'A':
            // am/pm and a/p give the format's own letters, each in the case it is written.
            if (CodeAt(format, i, "AM/PM")) {
                out += format.substr(afternoon ? i + 3 : i, 2);
                i += 5;
            } else if (CodeAt(format, i, "A/P")) {
                out += format[afternoon ? i + 2 : i];
                i += 3;
            } else if (CodeAt(format, i, "AMPM")) {
                out += afternoon ? settings.pmDesignator : settings.amDesignator;
                i += 4;
            } else {
                out += c; // begins no code: copied
                ++i;
            }
            break;
        case ':':
            out += settings.timeSeparator;
            ++i;
            break;
        case '/':
            out += settings.dateSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

double OffsetToSpan(double offsetHours) {
    if (!std::isfinite(offsetHours))
        return 0;
    const double a = std::fabs(offsetHours);
    const double hours = std::trunc(a);
    const double minutes = RoundHalfToEven((a - hours) * 60.0);
    // Plain arithmetic: 60 minutes carry into the hour, and 24 hours or more make a span of a day
    // or more, so no offset a user writes can make a refresh fail.
    const double span = (hours * 3600000.0 + minutes * 60000.0) / kMsPerDay;
    return offsetHours < 0 ? -span : span;
}

std::string ZoneMissingReason(ExactZones::Status status, const std::string& zone, int year) {
    switch (status) {
    case ExactZones::Status::NoDatabase: return "This PC has no time-zone database";
    case ExactZones::Status::UnknownZone: return "This PC's time-zone database has no zone " + zone;
    case ExactZones::Status::Unreadable:
        return "This PC's time-zone database has an unreadable or damaged file for " + zone;
    case ExactZones::Status::BeyondData:
        return "This PC's time-zone database has no dates for " + zone + " in " + std::to_string(year);
    case ExactZones::Status::Known: break;
    }
    return {};
}

bool SavingInEffect(double saving) {
    const DateTimeParts p = DecodeDateTime(std::fabs(saving));
    return p.hour != 0 || p.minute != 0;
}

namespace {

// Why an exact-mode row follows its rule instead, appended to the rule's hint.
std::string RuleNote(ExactZones::Status status, const std::string& zone, int year, const std::string& rule) {
    return ZoneMissingReason(status, zone, year) + ": this clock follows the airport's rule (" + rule + "). ";
}

// A row from a zone's answer.
void FromZone(ClockRow& row, const ExactZones::ZoneTime& z, const std::string& zone) {
    row.saving = z.savingSeconds / 86400.0;
    row.bold = SavingInEffect(row.saving);
    row.hint.assign(z.hint);
    row.zone = zone;
}

} // namespace

namespace {

// Day counts and the C library's seconds since 1970.
constexpr double kUnixEpochDay = 25569.0;
constexpr double kLatestDay = 2958466.0; // 1 January 10000

std::optional<std::int64_t> UnixSeconds(double dayCount) {
    if (!std::isfinite(dayCount) || dayCount < -1.0 || dayCount > kLatestDay + 1.0)
        return std::nullopt;
    return static_cast<std::int64_t>(std::floor((dayCount - kUnixEpochDay) * 86400.0));
}

// The UTC of the PC's local date-time by the C library's offsets: the reading nearest to nearUtc
// of a time shown twice (else the earlier), and a skipped time read with the offset before the
// skip. Empty when the C library has no answer.
std::optional<double> PcLocalToUtc(double moment, std::optional<double> nearUtc) {
    const std::optional<std::int64_t> local = UnixSeconds(moment);
    if (!local)
        return std::nullopt;
    // The PC's own clock (every tick): its offset reads the moment back to it.
    if (const std::optional<std::int64_t> near = nearUtc ? UnixSeconds(*nearUtc) : std::nullopt) {
        if (const std::optional<int> o = Platform::LocalOffsetAt(*near)) {
            const double utc = moment - *o / 86400.0;
            if (std::fabs(utc - *nearUtc) < 60.0 / 86400.0 && Platform::LocalOffsetAt(*local - *o) == o)
                return utc;
        }
    }
    // Every offset the PC shows within a day and a quarter either side; a wall time can only
    // belong to one of them.
    std::vector<int> offsets;
    for (int k = -5; k <= 5; ++k) {
        const std::optional<int> o = Platform::LocalOffsetAt(*local + std::int64_t{k} * 6 * 3600);
        if (!o)
            return std::nullopt;
        if (std::find(offsets.begin(), offsets.end(), *o) == offsets.end())
            offsets.push_back(*o);
    }
    std::vector<double> readings;
    for (const int o : offsets)
        if (Platform::LocalOffsetAt(*local - o) == o)
            readings.push_back(moment - o / 86400.0);
    if (readings.empty()) // clocks go forward here: the lower offset is the one before
        return moment - *std::min_element(offsets.begin(), offsets.end()) / 86400.0;
    std::sort(readings.begin(), readings.end());
    double utc = readings.front();
    if (nearUtc)
        for (const double r : readings)
            if (std::fabs(r - *nearUtc) < std::fabs(utc - *nearUtc))
                utc = r;
    return utc;
}

// The PC's lowest offset in a year of its own calendar, by the C library, sampled every six
// hours; kept per TZ and TZDIR value and year.
int PcLowestOffset(int year) {
    static std::map<std::pair<std::string, int>, int> cache;
    const char *tz = std::getenv("TZ"), *dir = std::getenv("TZDIR");
    const auto key = std::make_pair((tz ? std::string("=") + tz : std::string()) + '\n' + (dir ? dir : ""), year);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    const std::int64_t from = static_cast<std::int64_t>((EncodeDate(year, 1, 1) - kUnixEpochDay) * 86400.0) - 86400,
                       to = static_cast<std::int64_t>((EncodeDate(year + 1, 1, 1) - kUnixEpochDay) * 86400.0) + 86400;
    std::optional<int> lowest;
    for (std::int64_t t = from; t <= to; t += std::int64_t{6} * 3600)
        if (const std::optional<int> o = Platform::LocalOffsetAt(t); o && (!lowest || *o < *lowest))
            lowest = o;
    return cache.emplace(key, lowest.value_or(0)).first->second;
}

} // namespace

ClockBase LocalClock(double moment, double localOffsetSpan, const ClockAirport& local, ClockMode mode,
                     std::optional<double> nearUtc) {
    ClockBase base;
    base.moment = moment;
    base.mode = mode;
    ClockRow& row = base.local;
    row.shown = moment; // the local row always shows the PC's own time
    std::string note;
    if (mode == ClockMode::Exact) {
        // UTC as the C library reads the PC's time, so the clocks agree with `date`; the zone's
        // name only adds the year's hint, and only when it is the C library's own zone file.
        const std::optional<double> utc = PcLocalToUtc(moment, nearUtc);
        const std::optional<std::int64_t> utcSeconds = utc ? UnixSeconds(*utc) : std::nullopt;
        const std::optional<int> offset = utcSeconds ? Platform::LocalOffsetAt(*utcSeconds) : std::nullopt;
        if (offset) {
            base.utc = *utc;
            const std::string pc = Platform::PcZone();
            const ExactZones::ZoneTime z = pc.empty() ? ExactZones::ZoneTime{} : ExactZones::At(pc, *utc);
            if (z.status == ExactZones::Status::Known && z.offsetSeconds == *offset) {
                FromZone(row, z, pc);
            } else {
                row.saving = (*offset - PcLowestOffset(DecodeDateTime(moment).year)) / 86400.0;
                row.bold = SavingInEffect(row.saving);
            }
            return base;
        }
        note = "The time zone of this PC is not known: this clock follows the local airport's rule (" + local.dlsRule +
               "). ";
    }
    row.saving = DLSRules::GetDLSOffsetForRule(local.dlsRule, row.hint, moment);
    row.bold = SavingInEffect(row.saving);
    base.utc = moment - localOffsetSpan - row.saving;
    if (!note.empty()) {
        row.hint += note;
        row.hintAlways = true;
    }
    return base;
}

ClockRow CityClock(const ClockBase& base, const ClockAirport& city) {
    ClockRow row;
    std::string note;
    if (base.mode == ClockMode::Exact && !city.zone.empty()) {
        const ExactZones::ZoneTime z = ExactZones::At(city.zone, base.utc);
        if (z.status == ExactZones::Status::Known) {
            row.shown = base.utc + z.offsetSeconds / 86400.0;
            FromZone(row, z, city.zone);
            return row;
        }
        note = RuleNote(z.status, city.zone, z.year ? z.year : DecodeDateTime(base.utc).year, city.dlsRule);
    }
    // One and the same moment for every row: a city's saving follows the PC's calendar.
    row.saving = DLSRules::GetDLSOffsetForRule(city.dlsRule, row.hint, base.moment);
    row.bold = SavingInEffect(row.saving);
    row.shown = OffsetToSpan(city.gmtOffsetHours) + base.utc + row.saving;
    if (!note.empty()) {
        row.hint += note;
        row.hintAlways = true;
    }
    return row;
}

void FormatRow(ClockRow& row, std::string_view dateFormat, std::string_view timeFormat,
               const FormatSettings& settings) {
    row.date = FormatDateTime(dateFormat, row.shown, settings);
    row.time = AsciiText::Upper(FormatDateTime(timeFormat, row.shown, settings));
}

std::array<ClockRow, 3> ComputeClocks(double moment, double localOffsetSpan, const ClockAirport& local,
                                      const ClockAirport& city1, const ClockAirport& city2, std::string_view dateFormat,
                                      std::string_view timeFormat, const FormatSettings& settings, ClockMode mode,
                                      std::optional<double> nearUtc) {
    ClockBase base = LocalClock(moment, localOffsetSpan, local, mode, nearUtc);
    std::array<ClockRow, 3> rows{std::move(base.local), CityClock(base, city1), CityClock(base, city2)};
    for (ClockRow& row : rows)
        FormatRow(row, dateFormat, timeFormat, settings);
    return rows;
}

double ShiftBaseFrom(double now) {
    const DateTimeParts p = DecodeDateTime(now);
    const int hour = p.minute >= 30 ? p.hour + 1 : p.hour;
    // Hour 24 carries into the next day (and month and year) through the date, so the base equals
    // the date-time encoded from its own calendar values.
    return EncodeDate(p.year, p.month, p.day + hour / 24) + EncodeTime(hour % 24, 0, 1, 0);
}

std::string ShiftLabel(int position) {
    const long long magnitude = std::llabs(static_cast<long long>(position));
    std::string label(1, position < 0 ? '-' : '+');
    label += std::to_string(magnitude / 24);
    label += 'D';
    label += std::to_string(magnitude % 24);
    label += 'H';
    return label;
}

double ShiftedMoment(double base, int position) { return base + position / 24.0; }

} // namespace Clock
