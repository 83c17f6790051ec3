// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// meridel-cli: the clocks of the Meridel window in a terminal, for people and for scripts.
// It reads the desktop program's settings file and never writes it; it shares the core, so
// its clocks are the window's clocks.
#include "CliArgs.h"
#include "CliText.h"

#include "airports/AirportData.h"
#include "clock/Clock.h"
#include "datetime/DateTime.h"
#include "dls/DLSRules.h"
#include "flight/FlightTimes.h"
#include "planner/DayPlanner.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "sun/AirportPositions.h"
#include "sun/FlightNight.h"
#include "sun/SunTimes.h"
#include "team/Team.h"
#include "text/AsciiText.h"
#include "tzdb/ExactZones.h"
#include "week/WorkWeek.h"
#include "zones/AirportZones.h"
#include "zones/ZoneAudit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns one command line into one report on stdout. Run parses the arguments, installs the
// platform hooks, loads the settings and builds the airport and rule tables, in that order, then
// hands over to the function of the chosen mode. Those functions share the loaded settings and
// tables; the ones that take airport codes refuse unknown ones before printing a result, and the
// ones with a JSON form switch on o.json at the end. Errors go to stderr, and the return value
// becomes the exit status. Trouble inside the core is noticed by asking Platform::EndRequested.
constexpr int kExitFatal = 1;
// For input that cannot be used, such as an unknown code, even one from the settings file, or a
// clock outside the years. kExitFatal covers an unreadable settings file, a missing time-zone
// database, a request to end and output that cannot be written.
constexpr int kExitUsage = 2;

// The desktop program is named meridel; its settings folder is named after it, and this
// program must read that file, not one of its own.
std::string DesktopSettingsFolder() {
    const std::string self = Platform::ProgramPath();
    const auto slash = self.rfind('/');
    // The slash stays in dir: "/usr/bin/meridel-cli" gives "/usr/bin/", so the folder is asked for
    // "/usr/bin/meridel". A program path without a slash leaves dir empty and the name plain.
    const std::string dir = slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
    return Platform::SettingsFolderOf(dir + "meridel");
}

// Run calls this before it loads the settings, so that the folder hook is already in place for
// them.
void InstallSeams(const Cli::Options& options) {
    Platform::Seams seams;
    seams.playAsterisk = [] {};                 // a lookup that misses is reported, never beeped
    seams.showInfo = [](const std::string&) {}; // no first-run message: the defaults just apply
    seams.showFatal = [](const std::string& message) {
        // Puts out what stdout still holds, so that on a shared terminal the message follows the
        // text printed before it.
        std::cout.flush();
        std::cerr << Cli::ForTerminal(message) << '\n';
    };
    seams.endRequested = [] {}; // checked with Platform::EndRequested after each step
    seams.settingsFolder = DesktopSettingsFolder;
    // The hook keeps its own copy of the moment and does not depend on options living on. Without
    // --at the hook is left as Platform::Seams has it.
    if (options.at)
        seams.localNow = [at = *options.at] { return at; };
    Platform::Install(std::move(seams));
}

// The position of the airport whose code is exactly this one (letter case aside), or 0. The
// window's lookup falls back to the first airport; here a wrong code must be an error.
int ExactTableCode(const std::string& code) {
    // Any other length is refused at once, four-letter ICAO codes included.
    if (code.size() != 3)
        return 0;
    const int pos = AirportData::FindAirport(code);
    // FindAirport gives a position even on a miss, so the code found there is compared with the
    // one asked for. 0 can stand for "none" because the table's rows start at 1.
    return AsciiText::SameNoCase(AirportData::AirportCode(pos), code) ? pos : 0;
}

// A code given on the command line: the table's code, or a built-in airport's four-letter ICAO code.
int ExactAirport(const std::string& code) { return AirportData::FindCodeOrIcao(code); }

// settingsKey decides two things in Resolve: which lookup is used, and whether the error names the
// settings file. A four-letter code such as KJFK can therefore be typed, but is refused as the
// LocalCity setting.
struct CodeRequest {
    std::string code;
    std::string settingsKey; // empty when the code came from the command line
};

// The airport a request names; 0, with the unknown code named on stderr (and the settings key
// it came from) and unknown set, when there is none.
// The settings file's codes are the window's, which takes three letters only.
int Resolve(const CodeRequest& r, bool& unknown) {
    const int pos = r.settingsKey.empty() ? ExactAirport(r.code) : ExactTableCode(r.code);
    if (pos == 0) {
        // The flag is set here and never cleared, so one variable can gather the outcome of
        // several calls. The caller starts it at false and tests it after the last call.
        unknown = true;
        std::cerr << "meridel-cli: unknown airport code " << Cli::Quoted(r.code);
        if (!r.settingsKey.empty())
            std::cerr << " (" << r.settingsKey << " in " << Cli::ForTerminal(INIUnit::SettingsPath()) << ")";
        std::cerr << '\n';
    }
    return pos;
}

// One row of output for either form. row has to go through Clock::FormatRow before it is stored,
// since its date and time texts are printed as they stand. The table leaves out icao,
// savingMinutes and utc, which only the JSON shows.
struct ClockLine {
    bool local = false;
    std::string code;
    std::string icao;
    std::string city;
    Clock::ClockRow row;
    int savingMinutes = 0;
    std::string utc;
};

// Rows are built with padding and blank marks even where nothing follows, so the spaces at the end
// are taken off just before printing.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Counts terminal columns, not bytes: one character of three bytes that is two columns wide gets
// three spaces in a width of 5. A text already wider is returned whole, never cut.
std::string PadRight(const std::string& s, std::size_t width) {
    const std::size_t w = Cli::DisplayWidth(s);
    return w >= width ? s : s + std::string(width - w, ' ');
}

// Used for times, so that the minutes line up: in a width of 5, "9:05" gets one space in front and
// "10:05" none.
std::string PadLeft(const std::string& s, std::size_t width) {
    const std::size_t w = Cli::DisplayWidth(s);
    return w >= width ? s : std::string(width - w, ' ') + s;
}

// The UTC that the clocks follow, as --utc prints it under them.
struct UtcLine {
    std::string date;
    std::string time; // HH:MM, 24-hour
};

// Works in two passes, since the widest code, date and time must be known before the first row is
// padded. Widths are measured on the ForTerminal text because that is what gets printed, and a
// replaced byte can change the width. The city comes last and needs no width.
void PrintTable(const std::vector<ClockLine>& lines, const std::optional<UtcLine>& utc) {
    std::size_t codeW = 0, dateW = 0, timeW = 0;
    for (const auto& l : lines) {
        codeW = std::max(codeW, Cli::DisplayWidth(Cli::ForTerminal(l.code)));
        dateW = std::max(dateW, Cli::DisplayWidth(Cli::ForTerminal(l.row.date)));
        timeW = std::max(timeW, Cli::DisplayWidth(Cli::ForTerminal(l.row.time)));
    }
    // The UTC line counts towards the widths too; a date longer there than in the rows would
    // otherwise push its time out of the column.
    if (utc) {
        dateW = std::max(dateW, Cli::DisplayWidth(Cli::ForTerminal(utc->date)));
        timeW = std::max(timeW, Cli::DisplayWidth(utc->time));
    }
    for (const auto& l : lines) {
        std::string s = l.local ? "LOCAL" : "     ";
        s += "  " + PadRight(Cli::ForTerminal(l.code), codeW);
        s += "  " + PadRight(Cli::ForTerminal(l.row.date), dateW);
        s += "  " + PadLeft(Cli::ForTerminal(l.row.time), timeW);
        // The mark takes five columns whether it is there or not, so the city names start at the
        // same place in each row.
        s += l.row.bold ? "  DST" : "     ";
        s += "  " + Cli::ForTerminal(l.city);
        std::cout << RightTrimmed(s) << '\n';
    }
    // In the first column, where no code can stand: an airport may well be called UTC.
    if (utc) {
        // Padded to five columns like "LOCAL", with the code column left blank below, so that date
        // and time fall under those of the clocks.
        std::string s = "UTC  ";
        s += "  " + std::string(codeW, ' ');
        s += "  " + PadRight(Cli::ForTerminal(utc->date), dateW);
        s += "  " + PadLeft(utc->time, timeW);
        std::cout << RightTrimmed(s) << '\n';
    }
}

void PrintJson(const std::vector<ClockLine>& lines) {
    std::cout << "[\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        // Texts go through JsonString, while the minutes and the flag are written bare. The comma
        // follows each object but the last, since JSON allows none at the end of an array.
        std::cout << "  {\"code\": " << Cli::JsonString(l.code) << ", \"icao\": " << Cli::JsonString(l.icao)
                  << ", \"city\": " << Cli::JsonString(l.city) << ", \"date\": " << Cli::JsonString(l.row.date)
                  << ", \"time\": " << Cli::JsonString(l.row.time) << ", \"dst\": " << (l.row.bold ? "true" : "false")
                  << ", \"saving_minutes\": " << l.savingMinutes << ", \"hint\": " << Cli::JsonString(l.row.hint)
                  << ", \"utc\": " << Cli::JsonString(l.utc) << ", \"zone\": " << Cli::JsonString(l.row.zone) << '}'
                  << (i + 1 < lines.size() ? ",\n" : "\n");
    }
    std::cout << "]\n";
}

// Nothing reaches stdout until the last check has passed: the codes first, then the moment, the
// rules and each derived clock. A script therefore gets either the full set of clocks or none.
int RunClocks(const Cli::Options& o) {
    const INIUnit::INIUnitT& settings = INIUnit::Settings;
    const CodeRequest localRequest = o.local ? CodeRequest{*o.local, ""} : CodeRequest{settings.LocalCity, "LocalCity"};
    std::vector<CodeRequest> cityRequests;
    for (const auto& c : o.codes)
        cityRequests.push_back({c, ""});
    // The two settings apply only when no code was typed at all; a single typed code gives a
    // single city row.
    if (cityRequests.empty())
        cityRequests = {{settings.City1, "City1"}, {settings.City2, "City2"}};

    // Every code is checked before anything is printed, and every unknown one is named.
    bool unknown = false;
    const auto resolve = [&](const CodeRequest& r) { return Resolve(r, unknown); };
    const int localPos = resolve(localRequest);
    std::vector<int> cityPos;
    cityPos.reserve(cityRequests.size());
    for (const auto& r : cityRequests)
        cityPos.push_back(resolve(r));
    if (unknown)
        return kExitUsage;

    double moment = o.at ? *o.at : Platform::LocalNow();
    // A shift starts from the rounded base, not from the moment itself, so even a shift of 0 can
    // change what is shown. The test is whether the option was given, not whether it is zero.
    if (o.shift)
        moment = Clock::ShiftedMoment(Clock::ShiftBaseFrom(moment), *o.shift);
    const std::string dateFormat = o.dateFormat.value_or(settings.DateFormat);
    const std::string timeFormat = o.timeFormat.value_or(settings.TimeFormat);
    // The run's own choice wins over the setting: o.exact holds true for Exact, false for Rules,
    // and nothing when the setting is to decide.
    const Clock::ClockMode mode =
        o.exact.value_or(INIUnit::ExactZonesOn()) ? Clock::ClockMode::Exact : Clock::ClockMode::Rules;
    // The PC's own clock tells which reading of a repeated hour "now" is; a given moment has none.
    const std::optional<double> nearUtc =
        mode == Clock::ClockMode::Exact && !o.at && !o.shift ? std::optional<double>(Platform::UtcNow()) : std::nullopt;

    const Clock::ClockAirport local = AirportZones::ClockAirportAt(localPos);
    const double localSpan = Clock::OffsetToSpan(local.gmtOffsetHours);

    // The day count covers the years 1 to 9999; beyond them the clocks would silently stick
    // to the ends, so a moment or a derived clock out there is refused.
    const double first = DateTime::EncodeDate(1, 1, 1);
    // Midnight after 9999-12-31, less half a millisecond: a moment closer to midnight than that
    // would round to the first millisecond of the year 10000.
    const double last = DateTime::EncodeDate(9999, 12, 31) + 1.0 - 0.5 / DateTime::kMsPerDay;
    // Written as the negation of "inside", so that a NaN, which fails both comparisons, counts as
    // outside.
    const auto outOfRange = [&](double t) { return !(t >= first && t < last); };
    const auto refuseRange = [] {
        std::cerr << "meridel-cli: the clocks would fall outside the years 1 to 9999\n";
        return kExitUsage;
    };
    // Checked before LocalClock, which then starts from a moment within the range. UTC and the
    // city rows need their own checks further down, because an offset can carry them over an end:
    // 23:30 on 9999-12-31 in a zone behind UTC is already the year 10000 in UTC.
    if (outOfRange(moment))
        return refuseRange();

    // The window's own per-row computation: the local row and UTC, then each city from them.
    Clock::ClockBase base = Clock::LocalClock(moment, localSpan, local, mode, nearUtc);
    std::vector<Clock::ClockRow> cityRows;
    cityRows.reserve(cityPos.size());
    for (const int pos : cityPos)
        cityRows.push_back(Clock::CityClock(base, AirportZones::ClockAirportAt(pos)));
    // An unknown rule has been reported on stderr: no half-right clocks on stdout.
    if (Platform::EndRequested())
        return kExitFatal;
    if (outOfRange(base.utc))
        return refuseRange();
    for (const auto& row : cityRows)
        if (outOfRange(row.shown))
            return refuseRange();

    // A span is a fraction of a day, and a day has 1440 minutes. Rounding instead of cutting keeps
    // one hour, 1.0 / 24, at 60 even if the product comes out slightly low.
    const auto minutes = [](double span) { return static_cast<int>(std::lround(span * 1440.0)); };
    // One text serves all rows, since the local clock and the cities show the same instant.
    const std::string utcText = Cli::IsoUtc(base.utc);
    std::vector<ClockLine> lines;
    // FormatRow writes the texts into the row itself, so it has to come before the row is copied
    // into lines; the same holds for the city rows in the loop.
    Clock::FormatRow(base.local, dateFormat, timeFormat);
    // The local row keeps the code as given; an ICAO code gives way to the table's.
    const std::string localCode =
        localRequest.code.size() == 4 ? AirportData::AirportCode(localPos) : localRequest.code;
    lines.push_back({true, localCode, AirportData::IcaoCode(localPos), AirportData::ShortCityName(localPos), base.local,
                     minutes(base.local.saving), utcText});
    for (std::size_t k = 0; k < cityPos.size(); ++k) {
        const int pos = cityPos[k];
        Clock::FormatRow(cityRows[k], dateFormat, timeFormat);
        lines.push_back({false, AirportData::AirportCode(pos), AirportData::IcaoCode(pos),
                         AirportData::ShortCityName(pos), cityRows[k], minutes(cityRows[k].saving), utcText});
    }

    std::optional<UtcLine> utcLine;
    // Goes to PrintTable alone. In the format string nn stands for the minutes, so the time stays
    // 24-hour whatever time format the user has chosen.
    if (o.utc)
        utcLine = UtcLine{Clock::FormatDateTime(dateFormat, base.utc), Clock::FormatDateTime("hh:nn", base.utc)};
    if (o.json)
        PrintJson(lines);
    else
        PrintTable(lines, utcLine);
    return 0;
}

// The built-in rows that their rule puts off against this PC's time-zone database in a year.
int RunAudit(const Cli::Options& o) {
    // Tested first, because an empty list from a PC without the database would read as full
    // agreement.
    if (!ExactZones::DatabaseAvailable()) {
        std::cerr << "meridel-cli: this PC has no time-zone database to compare with\n";
        return kExitFatal;
    }
    // The default year is that of the local clock, which around New Year can differ from the year
    // in UTC.
    const int year = o.auditYear.value_or(DateTime::DecodeDateTime(Platform::LocalNow()).year);
    const ZoneAudit::AuditResult audit = ZoneAudit::AuditBuiltInTable(year);
    for (const auto& row : audit.rows) {
        // " day " carries a space at its end to be as long as " days", so the zone names line up
        // for counts with the same number of digits.
        std::string line = row.code + "  " + std::to_string(row.daysOff) + (row.daysOff == 1 ? " day " : " days") +
                           "  " + row.zone + "  ";
        line += row.correction ? *row.correction : std::string("(no rule of the table expresses this zone)");
        std::cout << Cli::ForTerminal(line) << '\n';
    }
    // The summary goes to stderr so that stdout holds nothing but the rows. It is printed even
    // when no row differs, which tells an empty result from a failure.
    std::cerr << audit.rows.size() << " of " << audit.compared << " built-in airports show other clocks than "
              << "this PC's time-zone database in " << year << " (days off at noon, local time)";
    if (audit.notCompared > 0)
        std::cerr << "; " << audit.notCompared << " not compared: the database has no dates for their zone";
    std::cerr << '\n';
    return 0;
}

// Flight times: the same place clocks as the flight window.
int RunFlight(const Cli::Options& o) {
    // Relies on codes holding exactly two entries in this mode, as Options lays down; there is no
    // check before the indexing.
    const int from = ExactAirport(o.codes[0]), to = ExactAirport(o.codes[1]);
    // Both codes are looked up before either is refused, so two wrong codes give two messages in
    // one run.
    for (std::size_t k = 0; k < 2; ++k)
        if ((k == 0 ? from : to) == 0)
            std::cerr << "meridel-cli: unknown airport code " << Cli::Quoted(o.codes[k]) << '\n';
    if (from == 0 || to == 0)
        return kExitUsage;
    // The PC's database wherever it has the airport's zone, whatever the clocks' setting; the
    // rules only when asked for with --rules.
    const FlightTimes::ClockSource source =
        o.exact.has_value() && !*o.exact ? FlightTimes::ClockSource::Rules : FlightTimes::ClockSource::Zones;
    // Two of the three values depart, arrive and duration are given, and SolveFlight works out the
    // third. Its result carries both ends in local time and in UTC, so nothing below has to
    // compute a clock again.
    const FlightTimes::FlightResult r =
        FlightTimes::SolveFlight(FlightTimes::AirportClock(from, source), FlightTimes::AirportClock(to, source),
                                 {o.depart, o.arrive, o.duration, o.later});
    // An unknown rule of a user airport has been reported on stderr.
    if (Platform::EndRequested())
        return kExitFatal;
    const std::string fromCode = AirportData::AirportCode(from), toCode = AirportData::AirportCode(to);
    // The two gap cases read *o.depart or *o.arrive, so they rely on SolveFlight reporting a gap
    // only for a time the user gave. Past this switch the result is complete, since each error
    // returns.
    switch (r.error) {
    case FlightTimes::FlightError::None: break;
    case FlightTimes::FlightError::DepartureInGap:
        std::cerr << "meridel-cli: "
                  << FlightTimes::GapText(Cli::ForTerminal(fromCode), *o.depart, r.gapBegin, r.gapEnd) << '\n';
        return kExitUsage;
    case FlightTimes::FlightError::ArrivalInGap:
        std::cerr << "meridel-cli: " << FlightTimes::GapText(Cli::ForTerminal(toCode), *o.arrive, r.gapBegin, r.gapEnd)
                  << '\n';
        return kExitUsage;
    case FlightTimes::FlightError::NegativeFlight:
        std::cerr << "meridel-cli: the arrival comes before the departure\n";
        return kExitUsage;
    case FlightTimes::FlightError::OutOfYears:
        std::cerr << "meridel-cli: the flight times would fall outside the years 1 to 9999\n";
        return kExitUsage;
    // Takes what is left after the named cases. A new FlightError value would end up here with
    // this wording unless it gets a case of its own.
    default: std::cerr << "meridel-cli: the flight would take more than 99:59\n"; return kExitUsage;
    }

    const INIUnit::INIUnitT& settings = INIUnit::Settings;
    const std::string dateFormat = o.dateFormat.value_or(settings.DateFormat);
    const std::string timeFormat = o.timeFormat.value_or(settings.TimeFormat);
    // Gathers what both output forms need about one end of the flight. The pointer leads into r,
    // so r must stay in place while ends is in use.
    struct End {
        int pos;
        const FlightTimes::FlightEnd* end;
        std::string date, time, utc;
        FlightTimes::Followed followed;
    };
    // Departure is entry 0 and arrival entry 1; the JSON and the text below both go by that order.
    End ends[2] = {{from, &r.departure, {}, {}, {}, {}}, {to, &r.arrival, {}, {}, {}, {}}};
    for (End& e : ends) {
        const double local = FlightTimes::ToDayCount(e.end->local);
        e.date = Clock::FormatDateTime(dateFormat, local);
        e.time = AirportData::AsciiUpper(Clock::FormatDateTime(timeFormat, local));
        // ToDayCount takes a local time, so the UTC minutes are wrapped in that type as they are,
        // with no zone applied. IsoUtc then adds the Z.
        e.utc = Cli::IsoUtc(FlightTimes::ToDayCount(FlightTimes::LocalTime{e.end->utc.time_since_epoch()}));
        e.followed = FlightTimes::FollowedAt(e.pos, e.end->utc, source);
    }
    // One flag for the whole flight, used by the JSON. The text output looks at each end instead
    // and writes a note for the one concerned.
    const bool ambiguous = r.departure.ambiguous || r.arrival.ambiguous;

    // The night, when asked for: none, with the reason, for an airport without a position.
    std::optional<FlightNight::Night> night;
    std::string noNight;
    if (o.night) {
        const auto fromAt = AirportPositions::PositionAt(from), toAt = AirportPositions::PositionAt(to);
        if (fromAt && toAt) {
            // Flight times are counted in minutes and NightOfFlight takes seconds, so the cast
            // changes the unit and loses nothing.
            const auto instant = [](FlightTimes::UtcTime t) {
                return std::chrono::time_point_cast<std::chrono::seconds>(t);
            };
            night =
                FlightNight::NightOfFlight(*o.night, *fromAt, *toAt, instant(r.departure.utc), instant(r.arrival.utc));
        } else {
            // Names the end that has no position; when both lack one, only the departure's code is
            // given.
            noNight = FlightNight::NoPositionText(fromAt ? toCode : fromCode);
        }
    }

    if (o.json) {
        const auto place = [](const End& e) {
            return "{\"code\": " + Cli::JsonString(AirportData::AirportCode(e.pos)) +
                   ", \"icao\": " + Cli::JsonString(AirportData::IcaoCode(e.pos)) +
                   ", \"city\": " + Cli::JsonString(AirportData::ShortCityName(e.pos)) +
                   ", \"zone\": " + Cli::JsonString(e.followed.zone) +
                   ", \"note\": " + Cli::JsonString(e.followed.why) + "}";
        };
        const auto moment = [](const End& e) {
            return "{\"date\": " + Cli::JsonString(e.date) + ", \"time\": " + Cli::JsonString(e.time) +
                   ", \"dst\": " + (e.end->dst ? "true" : "false") + ", \"utc\": " + Cli::JsonString(e.utc) + "}";
        };
        // The object is written in pieces on one line. Its closing brace has to wait until the
        // optional night part has been added.
        std::cout << "{\"from\": " << place(ends[0]) << ", \"to\": " << place(ends[1])
                  << ", \"departure\": " << moment(ends[0]) << ", \"arrival\": " << moment(ends[1])
                  << ", \"duration_minutes\": " << r.duration.count() << ", \"day_change\": " << r.dayChange
                  << ", \"ambiguous\": " << (ambiguous ? "true" : "false");
        // The key appears only with --night. Its absence thus means that the night was not asked
        // for, while null means that it could not be worked out, and night_reason says why.
        if (o.night) {
            std::cout << ", \"night\": ";
            if (night) {
                const auto flag = [](bool b) { return b ? "true" : "false"; };
                std::cout << "{\"rule\": " << Cli::JsonString(FlightNight::RuleName(night->rule))
                          << ", \"minutes\": " << night->Minutes().count() << ", \"stretches\": [";
                for (std::size_t k = 0; k < night->stretches.size(); ++k)
                    std::cout << (k ? ", " : "")
                              << "{\"start_utc\": " << Cli::JsonString(Cli::IsoUtcSeconds(night->stretches[k].start))
                              << ", \"end_utc\": " << Cli::JsonString(Cli::IsoUtcSeconds(night->stretches[k].end))
                              << "}";
                std::cout << "], \"takeoff_night\": " << flag(night->takeoffNight)
                          << ", \"landing_night\": " << flag(night->landingNight)
                          << ", \"takeoff_currency\": " << flag(night->takeoffCurrency)
                          << ", \"landing_currency\": " << flag(night->landingCurrency) << "}";
            } else {
                std::cout << "null, \"night_reason\": " << Cli::JsonString(noNight);
            }
        }
        std::cout << "}\n";
        return 0;
    }

    const std::string labels[2] = {"Departure", "Arrival"};
    // Only the two ends share these widths; the flight time between them is a single value and
    // takes no part.
    std::size_t dateW = 0, timeW = 0;
    for (const End& e : ends) {
        dateW = std::max(dateW, Cli::DisplayWidth(Cli::ForTerminal(e.date)));
        timeW = std::max(timeW, Cli::DisplayWidth(Cli::ForTerminal(e.time)));
    }
    for (int k = 0; k < 2; ++k) {
        const End& e = ends[k];
        // Label 11, code 3 and two spaces put the date at column 16. The flight time line pads its
        // label to 16, so its value starts right under the departure date.
        std::string s = PadRight(labels[k], 11) + PadRight(Cli::ForTerminal(AirportData::AirportCode(e.pos)), 3);
        s += "  " + PadRight(Cli::ForTerminal(e.date), dateW) + "  " + PadLeft(Cli::ForTerminal(e.time), timeW);
        s += e.end->dst ? "  DST" : "     ";
        if (o.utc)
            s += "  " + FlightTimes::ZuluText(e.end->utc);
        s += "  " + Cli::ForTerminal(AirportData::ShortCityName(e.pos));
        // The day change belongs to the arrival line and is left out when both dates are the same.
        if (k == 1 && r.dayChange != 0)
            s += "  (" + FlightTimes::DayChangeText(r.dayChange) + ")";
        std::cout << RightTrimmed(s) << '\n';
        // Printed inside the loop, after the departure, so that the three lines read in the order
        // of the flight.
        if (k == 0)
            std::cout << PadRight("Flight time", 16) << FlightTimes::DurationText(r.duration) << '\n';
    }
    // With --night one of the two branches prints, because either night is set or noNight holds
    // the reason.
    if (night)
        std::cout << FlightNight::NightText(*night) << '\n'
                  << FlightNight::TakeoffText(*night) << '\n'
                  << FlightNight::LandingText(*night) << '\n';
    else if (o.night)
        std::cout << Cli::ForTerminal(noNight) << '\n';
    if (r.departure.ambiguous)
        std::cout << "Note: " << FlightTimes::OverlapText(Cli::ForTerminal(fromCode), *o.depart, r.departure) << '\n';
    if (r.arrival.ambiguous)
        std::cout << "Note: " << FlightTimes::OverlapText(Cli::ForTerminal(toCode), *o.arrive, r.arrival) << '\n';
    if (source == FlightTimes::ClockSource::Rules)
        std::cout << "Note: both airports follow their rules (--rules).\n";
    // The text output gathers the remarks on both airports in one note; in the JSON each place
    // carries its own.
    if (const std::string notes = FlightTimes::RuleNotes(from, ends[0].followed, to, ends[1].followed); !notes.empty())
        std::cout << "Note: " << Cli::ForTerminal(notes) << '\n';
    return 0;
}

// The zone an airport's clock follows at an instant: its zone in the PC's time-zone database,
// or "" where that does not answer and its rule stands in, as for flight times.
std::string ZoneFollowed(int pos, SunTimes::Instant at) {
    // FollowedAt works in whole minutes, so the seconds are cut off first. The source is the one
    // RunSun takes its clock from, which keeps the zone named and the times shown in step.
    const FlightTimes::UtcTime minute{std::chrono::floor<std::chrono::minutes>(at).time_since_epoch()};
    return FlightTimes::FollowedAt(pos, minute, FlightTimes::ClockSource::Zones).zone;
}

// An event's local time on the place's clock, to the nearest minute but inside its date.
FlightTimes::LocalTime EventLocal(const FlightTimes::PlaceClock& clock, SunTimes::Instant event,
                                  SunTimes::Instant dateEnd) {
    // With the date ending at midnight, an event at 23:59:40 rounds to 00:00, which belongs to the
    // next date, so it is cut back to 23:59. An event at 23:58:40 simply becomes 23:59.
    auto minute = std::chrono::round<std::chrono::minutes>(event);
    if (minute >= dateEnd)
        minute = std::chrono::floor<std::chrono::minutes>(event);
    return FlightTimes::ToLocal(clock, minute);
}

// Sun times at a built-in airport on a local date there.
int RunSun(const Cli::Options& o) {
    const int pos = ExactAirport(o.sunCode);
    if (pos == 0) {
        std::cerr << "meridel-cli: unknown airport code " << Cli::Quoted(o.sunCode) << '\n';
        return kExitUsage;
    }
    const std::string code = AirportData::AirportCode(pos);
    // The position is asked for before any clock, as there is nothing to compute without one. An
    // airport of the user's own ends here with a message that names the settings file.
    const std::optional<SunTimes::Position> where = AirportPositions::PositionAt(pos);
    if (!where) {
        std::cerr << "meridel-cli: " << Cli::ForTerminal(code) << " is an airport of your own (in "
                  << Cli::ForTerminal(INIUnit::SettingsPath())
                  << "), and Meridel knows no position for it: sun times are only known for the built-in airports\n";
        return kExitUsage;
    }
    // The database source is fixed here, whatever the ExactZones setting says.
    const FlightTimes::PlaceClock clock = FlightTimes::AirportClock(pos, FlightTimes::ClockSource::Zones);
    std::chrono::year_month_day date;
    if (o.sunDate) {
        date = *o.sunDate;
    } else {
        // Today is the airport's date, not the PC's: the current UTC minute is moved to the
        // airport's clock and cut to the day. At 23:00 UTC, a clock nine hours ahead already shows
        // 08:00 of the next date.
        date = std::chrono::year_month_day{
            std::chrono::floor<std::chrono::days>(FlightTimes::ToLocal(clock, FlightTimes::UtcNowToTheMinute()))};
    }
    // A zone that changes sides of the date line can leave out a whole date. Such a date has no
    // hours to look for the sun in, so it is refused before LocalDay is asked.
    if (const auto skipped = SunTimes::DateSkipped(date, clock)) {
        std::cerr << "meridel-cli: " << SunTimes::SkippedDateText(date, Cli::ForTerminal(code), *skipped) << '\n';
        return kExitUsage;
    }
    const SunTimes::SunDay day = SunTimes::LocalDay(*where, date, clock);
    const SunTimes::SunEvents& ev = day.events;

    // One entry feeds both outputs, label in the text and key in the JSON. An empty at means that
    // the event does not happen on this date, and horizon tells missing which pair of events to
    // explain it by.
    struct Line {
        const char* label;
        const char* key;
        std::optional<SunTimes::Instant> at;
        bool horizon; // sunrise or sunset; else dawn or dusk
    };
    const Line lines[] = {{"Dawn", "dawn", ev.dawn, false},
                          {"Sunrise", "sunrise", ev.sunrise, true},
                          {"Sunset", "sunset", ev.sunset, true},
                          {"Dusk", "dusk", ev.dusk, false}};
    // Rounded once, so that day_minutes in the JSON and the printed day length come from the same
    // number.
    const long long dayMinutes = std::chrono::round<std::chrono::minutes>(ev.daylight).count();
    const std::string zone = ZoneFollowed(pos, day.begin);
    const std::string isoDate = FlightTimes::DateText(date);

    if (o.json) {
        const auto lightName = [](SunTimes::Light light) {
            return light == SunTimes::Light::Day        ? "\"day\""
                   : light == SunTimes::Light::Twilight ? "\"twilight\""
                                                        : "\"night\"";
        };
        std::cout << "{\"code\": " << Cli::JsonString(code)
                  << ", \"icao\": " << Cli::JsonString(AirportData::IcaoCode(pos))
                  << ", \"city\": " << Cli::JsonString(AirportData::ShortCityName(pos))
                  << ", \"zone\": " << Cli::JsonString(zone) << ", \"date\": " << Cli::JsonString(isoDate);
        // LocalText begins with ten characters of date and a space, so substr(11) leaves the time
        // alone. The user's date and time formats play no part in this JSON.
        for (const Line& l : lines) {
            std::cout << ", \"" << l.key << "\": ";
            if (l.at)
                std::cout << Cli::JsonString(FlightTimes::LocalText(EventLocal(clock, *l.at, day.end)).substr(11));
            else
                std::cout << "null";
        }
        // lightName returns its words with the quotes already on, so that null can go out bare
        // through the same expression.
        std::cout << ", \"day_minutes\": " << dayMinutes
                  << ", \"all_day\": " << (ev.allDay ? lightName(*ev.allDay) : "null") << "}\n";
        return 0;
    }

    // In words, what does not happen: the sun stays up or down, or the sky light or dark, all
    // through the date; or the event falls on the date before or after.
    const bool upAtStart = SunTimes::SunAltitude(*where, day.begin) > SunTimes::kSunriseAltitude;
    const bool lightAtStart = SunTimes::SunAltitude(*where, day.begin) >= SunTimes::kCivilAltitude;
    const auto missing = [&](const Line& l) -> std::string {
        // Without a sunrise or a sunset the sun stays on one side of the limit all through the
        // date, so its height at the first instant tells which. The same goes for dawn and dusk.
        // If just one of a pair is missing, that reasoning fails and the last line applies.
        if (l.horizon && !ev.sunrise && !ev.sunset)
            return upAtStart ? "the sun does not set" : "the sun does not rise";
        if (!l.horizon && !ev.dawn && !ev.dusk)
            return lightAtStart ? "it does not get dark" : "it stays dark";
        return "not on this date";
    };
    const INIUnit::INIUnitT& settings = INIUnit::Settings;
    const std::string dateFormat = o.dateFormat.value_or(settings.DateFormat);
    const std::string timeFormat = o.timeFormat.value_or(settings.TimeFormat);
    // A format that shows seconds gets them; any other the time rounded to the minute.
    const double noon = DateTime::EncodeDate(2000, 1, 1) + 0.5;
    // Formats noon and one second past noon and compares: "hh:nn" gives 12:00 for both, while a
    // format with seconds gives two different texts. This saves taking the format string apart.
    const bool showsSeconds = Clock::FormatDateTime(timeFormat, noon) !=
                              Clock::FormatDateTime(timeFormat, noon + 1000.0 / DateTime::kMsPerDay);
    std::string values[4];
    std::size_t timeW = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        // An event that does not happen leaves its value empty and does not count towards the
        // width, as a reason is printed in its place.
        if (!lines[k].at)
            continue;
        double local;
        if (showsSeconds) {
            // ToLocal takes whole minutes, so the seconds are split off and added afterwards as a
            // fraction of a day. For 06:12:34 the minute 06:12 is converted and 34 * 1000.0 /
            // kMsPerDay added. Nothing is rounded up, so the event stays within its date.
            const auto minute = std::chrono::floor<std::chrono::minutes>(*lines[k].at);
            local = FlightTimes::ToDayCount(FlightTimes::ToLocal(clock, minute)) +
                    static_cast<double>((*lines[k].at - minute).count()) * 1000.0 / DateTime::kMsPerDay;
        } else {
            local = FlightTimes::ToDayCount(EventLocal(clock, *lines[k].at, day.end));
        }
        values[k] = Cli::ForTerminal(AirportData::AsciiUpper(Clock::FormatDateTime(timeFormat, local)));
        timeW = std::max(timeW, Cli::DisplayWidth(values[k]));
    }
    const double dateCount = FlightTimes::ToDayCount(std::chrono::local_days{date});
    // An empty zone means that the database gave no answer and the airport's rule stands in, which
    // the heading then says in words.
    std::string head = Cli::ForTerminal(code) + "  " + Cli::ForTerminal(AirportData::ShortCityName(pos)) + "  " +
                       Cli::ForTerminal(Clock::FormatDateTime(dateFormat, dateCount)) + "  " +
                       (zone.empty() ? std::string("its rule (no time from this PC's time-zone database)") : zone);
    std::cout << RightTrimmed(head) << '\n';
    for (std::size_t k = 0; k < 4; ++k)
        std::cout << PadRight(lines[k].label, 12)
                  << (lines[k].at ? PadLeft(values[k], timeW) : "none: " + missing(lines[k])) << '\n';
    std::cout << PadRight("Day length", 12) << FlightTimes::DurationText(std::chrono::minutes{dayMinutes}) << '\n';
    return 0;
}

// The day planner: the local airport's hours of a date, each airport's time and marks.
int RunPlan(const Cli::Options& o) {
    const INIUnit::INIUnitT& settings = INIUnit::Settings;
    // The local airport is always the first request, and positions, places and sources keep this
    // order. positions[0] therefore gives the date and the heading, and cell k of a plan column
    // belongs to positions[k].
    std::vector<CodeRequest> requests{o.local ? CodeRequest{*o.local, ""}
                                              : CodeRequest{settings.LocalCity, "LocalCity"}};
    for (const auto& c : o.codes)
        requests.push_back({c, ""});
    if (o.codes.empty()) {
        requests.push_back({settings.City1, "City1"});
        requests.push_back({settings.City2, "City2"});
    }
    bool unknown = false;
    std::vector<int> positions;
    positions.reserve(requests.size());
    for (const CodeRequest& r : requests)
        positions.push_back(Resolve(r, unknown));
    if (unknown)
        return kExitUsage;

    // Compares the optional itself, so this is true only when --rules was given; an empty optional
    // is not equal to false.
    const bool rulesOnly = o.exact == false;
    const FlightTimes::UtcTime now = FlightTimes::UtcNowToTheMinute();
    std::chrono::year_month_day date;
    if (o.planDate) {
        date = *o.planDate;
    } else {
        // Serves only to find today's date at the local airport. The loop below asks for each
        // place's clock again, at noon of the chosen date.
        const auto clock = DayPlanner::AirportPlaceClock(positions[0], now, rulesOnly).clock;
        date = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(FlightTimes::ToLocal(clock, now))};
    }
    // The database is asked about the date's own year.
    const FlightTimes::UtcTime noon{std::chrono::sys_days{date} + std::chrono::hours{12}};
    std::vector<DayPlanner::Place> places;
    std::vector<DayPlanner::PlaceClockSource> sources;
    for (const int pos : positions) {
        // sources and places grow in step with positions; the notes at the end read all three with
        // the same index.
        sources.push_back(DayPlanner::AirportPlaceClock(pos, noon, rulesOnly));
        places.push_back(
            {sources.back().clock, AirportPositions::PositionAt(pos), true, WorkWeek::AirportWorkDays(pos)});
    }
    const DayPlanner::Plan plan = DayPlanner::PlanDay(date, places);
    // An unknown rule of a user airport has been reported on stderr.
    if (Platform::EndRequested())
        return kExitFatal;
    // A date that cannot be planned has no columns to print, so it ends here, with the local
    // airport's code in the message.
    if (plan.error != DayPlanner::PlanError::None) {
        std::cerr << "meridel-cli: "
                  << DayPlanner::PlanErrorText(plan, Cli::ForTerminal(AirportData::AirportCode(positions[0]))) << '\n';
        return kExitUsage;
    }

    // An empty text means that no light is known for the place. The JSON turns it into null, and
    // the table leaves the mark out.
    const auto sunName = [](const std::optional<SunTimes::Light>& light) -> std::string {
        if (!light)
            return "";
        return *light == SunTimes::Light::Day ? "day" : *light == SunTimes::Light::Twilight ? "twilight" : "night";
    };
    if (o.json) {
        std::cout << "[\n";
        for (std::size_t c = 0; c < plan.columns.size(); ++c) {
            const DayPlanner::Column& column = plan.columns[c];
            std::cout << "  {\"utc\": "
                      << Cli::JsonString(Cli::IsoUtc(
                             FlightTimes::ToDayCount(FlightTimes::LocalTime{column.utc.time_since_epoch()})))
                      << ", \"places\": [";
            for (std::size_t k = 0; k < column.cells.size(); ++k) {
                const DayPlanner::Cell& cell = column.cells[k];
                // Date and time are cut from one text: ten characters, a space, then the time. The
                // user's formats are not used in the JSON.
                const std::string text = FlightTimes::LocalText(cell.local);
                const std::string sun = sunName(cell.sun);
                std::cout << (k ? ", " : "") << "{\"code\": " << Cli::JsonString(AirportData::AirportCode(positions[k]))
                          << ", \"icao\": " << Cli::JsonString(AirportData::IcaoCode(positions[k]))
                          << ", \"date\": " << Cli::JsonString(text.substr(0, 10))
                          << ", \"time\": " << Cli::JsonString(text.substr(11))
                          << ", \"dst\": " << (cell.dst ? "true" : "false")
                          << ", \"sun\": " << (sun.empty() ? std::string("null") : Cli::JsonString(sun))
                          << ", \"work\": " << (cell.work ? "true" : "false") << '}';
            }
            std::cout << "]}" << (c + 1 < plan.columns.size() ? ",\n" : "\n");
        }
        std::cout << "]\n";
        return 0;
    }

    const std::string timeFormat = DayPlanner::ShortTimeFormat(o.timeFormat.value_or(settings.TimeFormat));
    const std::string isoDate = FlightTimes::DateText(date);
    // Each place's column: the time, then its marks; padded to the widest of the day.
    std::vector<std::vector<std::string>> times(positions.size()), marks(positions.size());
    // Kept per place, so each has widths of its own. All cells are formatted before the first is
    // printed, because the widths are final only after the last one.
    std::vector<std::size_t> timeW(positions.size(), 0), markW(positions.size(), 0);
    for (const DayPlanner::Column& column : plan.columns) {
        for (std::size_t k = 0; k < column.cells.size(); ++k) {
            const DayPlanner::Cell& cell = column.cells[k];
            std::string time = Cli::ForTerminal(
                AirportData::AsciiUpper(Clock::FormatDateTime(timeFormat, FlightTimes::ToDayCount(cell.local))));
            std::string mark;
            // Puts a space between marks but none before the first: a working hour in daylight on
            // the next date reads "work day +1d".
            const auto add = [&mark](const std::string& m) { mark += (mark.empty() ? "" : " ") + m; };
            if (cell.work)
                add("work");
            if (cell.sun)
                add(sunName(cell.sun));
            if (cell.dateShift != 0)
                add(cell.dateShift > 0 ? "+1d" : "-1d");
            if (cell.clockChange)
                add("change");
            timeW[k] = std::max(timeW[k], Cli::DisplayWidth(time));
            markW[k] = std::max(markW[k], Cli::DisplayWidth(mark));
            times[k].push_back(std::move(time));
            marks[k].push_back(std::move(mark));
        }
    }
    std::cout << "Day plan for " << isoDate << " at " << Cli::ForTerminal(AirportData::AirportCode(positions[0]))
              << " (" << DayPlanner::DayLengthText(plan.length) << ")\n";
    std::string head;
    // The 4 stands for the two spaces after the time and the two after the marks. With a time
    // width of 5 and a mark width of 8, the code is padded to 17, right up to where the next place
    // begins.
    for (std::size_t k = 0; k < positions.size(); ++k)
        head += PadRight(Cli::ForTerminal(AirportData::AirportCode(positions[k])), timeW[k] + markW[k] + 4);
    std::cout << RightTrimmed(head) << '\n';
    // Each column of the plan becomes one printed line, so the hours run down the page and the
    // places across it. times[k][c] relies on each column having a cell for each place, in the
    // same order.
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        std::string line;
        for (std::size_t k = 0; k < positions.size(); ++k)
            line += PadLeft(times[k][c], timeW[k]) + "  " + PadRight(marks[k][c], markW[k]) + "  ";
        if (plan.columns[c].allWork)
            line += "ALL";
        std::cout << RightTrimmed(line) << '\n';
    }
    // Where a place follows its rule, or has no sun, the plan says so.
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::string code = Cli::ForTerminal(AirportData::AirportCode(positions[k]));
        if (!sources[k].why.empty())
            std::cout << "Note: " << code << ": " << Cli::ForTerminal(sources[k].why) << '\n';
        if (!places[k].where)
            std::cout << "Note: " << code << ": Meridel knows no position for an airport of your own: no sun shown.\n";
    }
    return 0;
}

// The team: each member's clock now (or at --at), as the team window shows it.
int RunTeam(const Cli::Options& o) {
    const INIUnit::INIUnitT& settings = INIUnit::Settings;
    const std::string path = Cli::ForTerminal(INIUnit::SettingsPath());
    const std::vector<std::string> none;
    // A settings file without team lines is read as an empty roster, which the check on members
    // below then reports.
    const Team::Roster roster = Team::ReadRoster(settings.TeamLines ? *settings.TeamLines : none);
    for (std::size_t k = 0; k < roster.lines.size(); ++k) {
        const Team::Line& line = roster.lines[k];
        // A line that cannot be read is reported and passed over, so one mistake does not hide the
        // other members. The number counts from 1 within the roster, not within the file.
        if (!line.member)
            std::cerr << "meridel-cli: [team] line " << k + 1 << " of " << path << ", "
                      << Cli::Quoted(Team::ShownLabel(line.text)) << ": " << Cli::ForTerminal(line.error) << '\n';
    }
    // These pointers lead to the roster's members, and rows keeps them until the output is done,
    // so roster must stay alive and unchanged until then.
    const std::vector<const Team::Member*> members = roster.Members();
    if (roster.leftOut > 0)
        std::cerr << "meridel-cli: " << roster.leftOut << (roster.leftOut == 1 ? " member" : " members")
                  << " of the [team] section left out: the first " << Team::kMostMembers << " are shown\n";
    // Two cases meet here: a roster without lines, and one whose lines all failed and have each
    // been named above. The first half of the message tells them apart.
    if (members.empty()) {
        std::cerr << "meridel-cli: " << (roster.lines.empty() ? "no team" : "no member of the team can be read")
                  << ": add members to the [team] section of " << path
                  << ", one a line, such as =JFK,Alice or =TLV,Dana,09:00-18:00,Sun-Thu\n";
        return kExitUsage;
    }

    // The PC's clock as the clocks mode reads it: the local airport, --at, --exact or --rules.
    const CodeRequest localRequest = o.local ? CodeRequest{*o.local, ""} : CodeRequest{settings.LocalCity, "LocalCity"};
    bool unknown = false;
    // The local airport links the PC's time to UTC, and the members' clocks are worked out from
    // that UTC. A wrong code would shift all of them, so an unknown one ends the run.
    const int localPos = Resolve(localRequest, unknown);
    if (unknown)
        return kExitUsage;
    const double moment = o.at ? *o.at : Platform::LocalNow();
    const Clock::ClockMode mode =
        o.exact.value_or(INIUnit::ExactZonesOn()) ? Clock::ClockMode::Exact : Clock::ClockMode::Rules;
    const std::optional<double> nearUtc =
        mode == Clock::ClockMode::Exact && !o.at ? std::optional<double>(Platform::UtcNow()) : std::nullopt;
    const Clock::ClockAirport local = AirportZones::ClockAirportAt(localPos);
    const Clock::ClockBase base =
        Clock::LocalClock(moment, Clock::OffsetToSpan(local.gmtOffsetHours), local, mode, nearUtc);
    if (Platform::EndRequested())
        return kExitFatal;
    // The members' clocks go by the minute; a format with seconds gets the PC's seconds.
    const auto minuteOf = [](double dayCount) {
        // Day counts are doubles, so a whole minute can come out slightly low: 719.9999999 would
        // be cut to 719. The added millionth of a minute, 0.06 ms, lifts it to 720. floor also
        // rounds the right way for counts below zero.
        return std::chrono::minutes{static_cast<long long>(std::floor(dayCount * 1440.0 + 1e-6))};
    };
    // Day 0 of the count, so a count of 1.5 is noon on 1899-12-31.
    constexpr std::chrono::sys_days kDayCountEpoch = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};
    const FlightTimes::UtcTime utc{kDayCountEpoch + minuteOf(base.utc)};
    // The difference of two whole-minute counts, hence whole minutes itself: 14:00 on the PC with
    // 12:00 UTC gives 120.
    const std::chrono::minutes pcOffset = minuteOf(base.moment) - minuteOf(base.utc);
    // What minuteOf cut off, as a fraction of a day. The loop adds it to each member's minute, so
    // the seconds shown are the same for all.
    const double seconds = base.utc - FlightTimes::ToDayCount(FlightTimes::LocalTime{utc.time_since_epoch()});
    // A day is kept free at either end. A member's local time is less than a day from UTC, so it
    // still falls within the years that the day count covers.
    const FlightTimes::UtcTime first{FlightTimes::FirstMinute().time_since_epoch() + std::chrono::days{1}};
    const FlightTimes::UtcTime last{FlightTimes::LastMinute().time_since_epoch() - std::chrono::days{1}};
    if (utc < first || utc > last) {
        std::cerr << "meridel-cli: the clocks would fall outside the years 1 to 9999\n";
        return kExitUsage;
    }
    // Members follow their zones unless --rules is given, even when the setting puts the PC's own
    // clock on its rule. The setting only enters through mode above.
    const FlightTimes::ClockSource source =
        o.exact == false ? FlightTimes::ClockSource::Rules : FlightTimes::ClockSource::Zones;
    const std::string dateFormat = o.dateFormat.value_or(settings.DateFormat);
    const std::string timeFormat = o.timeFormat.value_or(settings.TimeFormat);

    // Keeps the computed state next to its texts, because the JSON and the table both draw on the
    // two.
    struct Row {
        const Team::Member* member;
        Team::Now now;
        std::string date, time;
    };
    std::vector<Row> rows;
    rows.reserve(members.size());
    for (const Team::Member* m : members) {
        Row row{m, Team::At(*m, utc, pcOffset, source), {}, {}};
        const double shown = FlightTimes::ToDayCount(row.now.local) + seconds;
        row.date = Clock::FormatDateTime(dateFormat, shown);
        row.time = AirportData::AsciiUpper(Clock::FormatDateTime(timeFormat, shown));
        rows.push_back(std::move(row));
    }
    // An unknown rule of a user airport has been reported on stderr.
    if (Platform::EndRequested())
        return kExitFatal;

    if (o.json) {
        std::cout << "[\n";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Row& r = rows[k];
            const int pos = r.member->index;
            // An empty text means that there is no light to tell for the airport, and it is
            // written as null. The date, unlike in the table, is given for each member here.
            const std::string sun = Team::SunText(r.now.sun);
            std::cout << "  {\"label\": " << Cli::JsonString(r.member->label)
                      << ", \"code\": " << Cli::JsonString(AirportData::AirportCode(pos))
                      << ", \"city\": " << Cli::JsonString(AirportData::ShortCityName(pos))
                      << ", \"zone\": " << Cli::JsonString(r.now.zone) << ", \"date\": " << Cli::JsonString(r.date)
                      << ", \"time\": " << Cli::JsonString(r.time) << ", \"dst\": " << (r.now.dst ? "true" : "false")
                      << ", \"offset_minutes\": " << r.now.utcOffset.count()
                      << ", \"work\": " << (r.now.work == Team::Work::AtWork ? "true" : "false")
                      << ", \"sun\": " << (sun.empty() ? std::string("null") : Cli::JsonString(sun)) << '}'
                      << (k + 1 < rows.size() ? ",\n" : "\n");
        }
        std::cout << "]\n";
        return 0;
    }

    // Columns: label, code, city, date (where not the PC's), time, DST, offset, work, sun.
    std::vector<std::array<std::string, 8>> cells;
    // The braces set the widths to 0; without them a local array would start with undefined
    // values, and std::max would read those.
    std::array<std::size_t, 8> widths{};
    for (const Row& r : rows) {
        const int pos = r.member->index;
        // The date stays blank for a member who is on the PC's date. If that holds for all, the
        // column has a width of 0 and leaves only its gap.
        std::array<std::string, 8> c = {Cli::ForTerminal(Team::ShownLabel(r.member->label)),
                                        Cli::ForTerminal(AirportData::AirportCode(pos)),
                                        Cli::ForTerminal(AirportData::ShortCityName(pos)),
                                        r.now.dateShift != 0 ? Cli::ForTerminal(r.date) : std::string(),
                                        Cli::ForTerminal(r.time),
                                        r.now.dst ? "DST" : "",
                                        Team::FromYouText(r.now.fromYou),
                                        Team::WorkText(r.now.work)};
        for (std::size_t k = 0; k < c.size(); ++k)
            widths[k] = std::max(widths[k], Cli::DisplayWidth(c[k]));
        cells.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& c = cells[i];
        std::string line;
        for (std::size_t k = 0; k < c.size(); ++k) {
            // Times and offsets line up on the right.
            const bool right = k == 4 || k == 6;
            line += (right ? PadLeft(c[k], widths[k]) : PadRight(c[k], widths[k])) + "  ";
        }
        // The sun comes last and needs no padding, so it has no cell and no width: eight cells
        // make nine columns.
        line += Team::SunText(rows[i].now.sun);
        std::cout << RightTrimmed(line) << '\n';
    }
    if (o.utc) {
        std::cout << "UTC  " << Cli::ForTerminal(Clock::FormatDateTime(dateFormat, base.utc)) << "  "
                  << Clock::FormatDateTime("hh:nn", base.utc) << '\n';
    }
    // Where a member's airport follows its rule unasked, once per airport, as the plan says it.
    std::vector<int> told;
    for (const Row& r : rows) {
        const int pos = r.member->index;
        if (r.now.why.empty() || std::find(told.begin(), told.end(), pos) != told.end())
            continue;
        // Two members at the same airport would give the same remark, so the position is noted the
        // first time it is told.
        told.push_back(pos);
        std::cout << "Note: " << Cli::ForTerminal(AirportData::AirportCode(pos)) << ": " << Cli::ForTerminal(r.now.why)
                  << '\n';
    }
    return 0;
}

// Positions run from 1 up to and including AirportCount(); 0 is kept for a code that was not
// found.
int RunList() {
    for (int pos = 1; pos <= AirportData::AirportCount(); ++pos)
        std::cout << Cli::ForTerminal(AirportData::AirportHint(pos)) << '\n';
    return 0;
}

// The search window's filter: the text anywhere in the list line, letters a to z in any case,
// or a row's whole ICAO code.
int RunFind(const Cli::Options& o) {
    // Put in capitals once, before the loop, and then handed to SearchMatches for each row.
    const std::string needle = AirportData::AsciiUpper(o.findText);
    int found = 0;
    for (int pos = 1; pos <= AirportData::AirportCount(); ++pos) {
        // Tested before the next row is looked at, so a limit of 3 stops right after the third
        // match. Finding nothing is no error: the output is empty and the status 0.
        if (o.limit && found >= *o.limit)
            break;
        if (AirportData::SearchMatches(pos, needle)) {
            std::cout << Cli::ForTerminal(AirportData::AirportListLine(pos)) << '\n';
            ++found;
        }
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    const Cli::ParseResult parsed = Cli::ParseArgs(args);
    if (!parsed.error.empty()) {
        std::cerr << "meridel-cli: " << parsed.error << '\n';
        return kExitUsage;
    }
    const Cli::Options& o = parsed.options;
    // Help and version return before anything is loaded, so both work even when the settings file
    // cannot be read.
    if (o.mode == Cli::Mode::Help) {
        std::cout << Cli::HelpText();
        return 0;
    }
    if (o.mode == Cli::Mode::Version) {
        std::cout << "meridel-cli " MERIDEL_VERSION_TEXT "\n";
        return 0;
    }

    // The desktop program's start-up order; CheckOrAbort returns to its caller, so each step
    // that can fail is followed by a look at the request to end.
    InstallSeams(o);
    // A file that is there but cannot be read is no first run: the defaults' clocks would
    // mislead a script without a word.
    if (!INIUnit::LoadSettings()) {
        // Relies on LoadSettings recording a failure whenever it returns false; the dereference
        // has no check of its own.
        const INIUnit::ReadFailure& failure = *INIUnit::SettingsReadFailure();
        std::cerr << "meridel-cli: cannot read the settings file " << Cli::ForTerminal(failure.path) << ": "
                  << Cli::ForTerminal(failure.reason) << '\n';
        return kExitFatal;
    }
    // Comes after the settings, since the user's own airports are kept in that file.
    AirportData::BuildAirportTable();
    if (Platform::EndRequested())
        return kExitFatal;
    DLSRules::BuildDLSRuleTable();

    // The default covers Clocks; Help and Version have already returned above.
    switch (o.mode) {
    case Cli::Mode::List: return RunList();
    case Cli::Mode::Find: return RunFind(o);
    case Cli::Mode::Audit: return RunAudit(o);
    case Cli::Mode::Flight: return RunFlight(o);
    case Cli::Mode::Sun: return RunSun(o);
    case Cli::Mode::Plan: return RunPlan(o);
    case Cli::Mode::Team: return RunTeam(o);
    default: return RunClocks(o);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Leaves out argv[0], the program's own name, so the parser sees the user's arguments only.
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    // A full disk or a closed pipe may show only when the buffered text is really written, so the
    // flush has to come before this test. An error status from Run is kept; only a 0 turns into
    // kExitFatal.
    if (!std::cout) {
        std::cerr << "meridel-cli: cannot write the output\n";
        return status == 0 ? kExitFatal : status;
    }
    return status;
}
