// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "CliArgs.h"

#include "CliText.h"
#include "clock/Clock.h"
#include "flight/FlightTimes.h"

#include <chrono>
#include <climits>

namespace Cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of decimal digits, at most nine of them (so it cannot overflow).
std::optional<long> Digits(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

enum class Value { None, Required, Optional };

struct OptionDef {
    std::string_view name;
    Value value;
};

constexpr OptionDef kOptions[] = {
    {"--local", Value::Required},
    {"--at", Value::Required},
    {"--shift", Value::Required},
    {"--date-format", Value::Required},
    {"--time-format", Value::Required},
    {"--json", Value::None},
    {"--utc", Value::None},
    {"--find", Value::Required},
    {"--limit", Value::Required},
    {"--list", Value::None},
    {"--help", Value::None},
    {"--version", Value::None},
    {"--exact", Value::None},
    {"--rules", Value::None},
    {"--audit", Value::Optional},
    {"--flight", Value::None},
    {"--depart", Value::Required},
    {"--arrive", Value::Required},
    {"--duration", Value::Required},
    {"--later", Value::None},
    {"--sun", Value::Required},
    {"--plan", Value::None},
};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string WithHelp(const std::string& message) { return message + " (see meridel-cli --help)"; }

} // namespace

std::optional<double> ParseAt(std::string_view t) {
    // Positions: YYYY-MM-DD HH:MM, then optionally :SS, then optionally .mmm
    if (t.size() != 16 && t.size() != 19 && t.size() != 23)
        return std::nullopt;
    if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':')
        return std::nullopt;
    if (t.size() >= 19 && t[16] != ':')
        return std::nullopt;
    if (t.size() == 23 && t[19] != '.')
        return std::nullopt;
    const auto year = Digits(t.substr(0, 4)), month = Digits(t.substr(5, 2)), day = Digits(t.substr(8, 2));
    const auto hour = Digits(t.substr(11, 2)), minute = Digits(t.substr(14, 2));
    const auto second = t.size() >= 19 ? Digits(t.substr(17, 2)) : std::optional<long>(0);
    const auto ms = t.size() == 23 ? Digits(t.substr(20, 3)) : std::optional<long>(0);
    if (!year || !month || !day || !hour || !minute || !second || !ms)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*year)},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return DateTime::EncodeDateTime(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day),
                                    static_cast<int>(*hour), static_cast<int>(*minute), static_cast<int>(*second),
                                    static_cast<int>(*ms));
}

std::optional<int> ParseShift(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto value = Digits(text);
    if (!value || *value > 168)
        return std::nullopt;
    return static_cast<int>(negative ? -*value : *value);
}

std::optional<int> ParseLimit(std::string_view text) {
    const auto value = Digits(text);
    if (!value || *value < 1 || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<int> ParseYear(std::string_view text) {
    const auto value = Digits(text);
    if (!value || *value < 1 || *value > 9998)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<std::chrono::year_month_day> ParseDate(std::string_view text) {
    if (text.size() != 10)
        return std::nullopt;
    const auto midnight = FlightTimes::ParseLocal(std::string(text) + " 00:00");
    if (!midnight)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(*midnight)};
    if (date.year() > std::chrono::year{9998})
        return std::nullopt;
    return date;
}

ParseResult ParseArgs(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool list = false, find = false, audit = false, clockOption = false;
    bool flight = false, flightValue = false, windowOnlyOption = false, sun = false, plan = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.codes.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h") {
            o.mode = Mode::Help;
            return r;
        }

        // --name VALUE or --name=VALUE
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionDef* known = nullptr;
        for (const auto& s : kOptions)
            if (s.name == name)
                known = &s;
        if (!known) {
            r.error = WithHelp("unknown option " + Quoted(name));
            return r;
        }
        std::string value;
        bool hasValue = false;
        if (known->value == Value::Required) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                r.error = WithHelp(name + " needs a value");
                return r;
            }
            hasValue = true;
        } else if (known->value == Value::Optional) {
            // A value in the same word, or a next word made of digits (an airport code never is).
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                hasValue = true;
            } else if (i + 1 < args.size() && AllDigits(args[i + 1])) {
                value = args[++i];
                hasValue = true;
            }
        } else if (eq != std::string::npos) {
            r.error = WithHelp(name + " takes no value");
            return r;
        }

        if (name == "--help") {
            o.mode = Mode::Help;
            return r;
        } else if (name == "--version") {
            o.mode = Mode::Version;
            return r;
        } else if (name == "--local") {
            o.local = value;
            clockOption = windowOnlyOption = true;
        } else if (name == "--at") {
            o.at = ParseAt(value);
            if (!o.at) {
                r.error =
                    "--at: expected \"YYYY-MM-DD HH:MM[:SS[.mmm]]\", a real date and time of day, got " + Quoted(value);
                return r;
            }
            clockOption = windowOnlyOption = true;
        } else if (name == "--shift") {
            o.shift = ParseShift(value);
            if (!o.shift) {
                r.error = "--shift: expected a whole number of hours from -168 to 168, got " + Quoted(value);
                return r;
            }
            clockOption = windowOnlyOption = true;
        } else if (name == "--date-format") {
            o.dateFormat = value;
            clockOption = true;
        } else if (name == "--time-format") {
            o.timeFormat = value;
            clockOption = true;
        } else if (name == "--json") {
            o.json = true;
            clockOption = true;
        } else if (name == "--utc") {
            o.utc = true;
            clockOption = windowOnlyOption = true;
        } else if (name == "--find") {
            o.findText = value;
            find = true;
        } else if (name == "--limit") {
            o.limit = ParseLimit(value);
            if (!o.limit) {
                r.error = "--limit: expected a whole number from 1 up, got " + Quoted(value);
                return r;
            }
        } else if (name == "--list") {
            list = true;
        } else if (name == "--exact" || name == "--rules") {
            const bool exact = name == "--exact";
            if (o.exact && *o.exact != exact) {
                r.error = WithHelp("--exact and --rules cannot be combined");
                return r;
            }
            o.exact = exact;
            clockOption = true;
        } else if (name == "--flight") {
            flight = true;
        } else if (name == "--depart" || name == "--arrive") {
            auto& slot = name == "--depart" ? o.depart : o.arrive;
            slot = FlightTimes::ParseLocal(value);
            if (!slot) {
                r.error = name + ": expected \"YYYY-MM-DD HH:MM\", a real date and time of day, got " + Quoted(value);
                return r;
            }
            flightValue = true;
        } else if (name == "--duration") {
            o.duration = FlightTimes::ParseDuration(value);
            if (!o.duration) {
                r.error = "--duration: expected hours and minutes as H:MM, from 0:00 to 99:59, got " + Quoted(value);
                return r;
            }
            flightValue = true;
        } else if (name == "--later") {
            o.later = true;
            flightValue = true;
        } else if (name == "--plan") {
            plan = true;
        } else if (name == "--sun") {
            o.sunCode = value;
            sun = true;
        } else if (name == "--audit") {
            audit = true;
            if (hasValue) {
                o.auditYear = ParseYear(value);
                if (!o.auditYear) {
                    r.error = "--audit: expected a year from 1 to 9998, got " + Quoted(value);
                    return r;
                }
            }
        }
    }

    if (plan) {
        o.mode = Mode::Plan;
        // --local is the one clock option that applies: the plan's hours are the local airport's.
        if (sun || flight || flightValue || list || find || audit || o.limit || o.at || o.shift || o.utc) {
            r.error = WithHelp("--plan takes none of --sun, --flight, --list, --find, --limit, --audit, --at, "
                               "--shift, --utc");
            return r;
        }
        // A date, if any, comes first; then the codes.
        if (!o.codes.empty() && o.codes[0].size() != 3) {
            o.planDate = ParseDate(o.codes[0]);
            if (!o.planDate) {
                r.error = "--plan: expected a date written YYYY-MM-DD, a real date of the years 1 to 9998, got " +
                          Quoted(o.codes[0]);
                return r;
            }
            o.codes.erase(o.codes.begin());
        }
        return r;
    }
    if (sun) {
        o.mode = Mode::Sun;
        if (flight || flightValue || list || find || audit || o.limit || windowOnlyOption || o.exact)
            r.error = WithHelp("--sun takes none of --flight, --list, --find, --limit, --audit, --local, --at, "
                               "--shift, --exact, --rules");
        else if (o.codes.size() > 1)
            r.error = WithHelp("--sun takes one airport code and at most one date");
        else if (!o.codes.empty() && !(o.sunDate = ParseDate(o.codes[0])))
            r.error = "--sun: expected a date written YYYY-MM-DD, a real date of the years 1 to 9998, got " +
                      Quoted(o.codes[0]);
        return r;
    }
    if (flight) {
        const int values = int(o.depart.has_value()) + int(o.arrive.has_value()) + int(o.duration.has_value());
        if (list || find || audit || o.limit || windowOnlyOption)
            r.error =
                WithHelp("--flight takes none of --list, --find, --limit, --audit, --local, --at, --shift, --utc");
        else if (o.codes.size() != 2)
            r.error = WithHelp("--flight needs two airport codes, FROM and TO");
        else if (values != 2)
            r.error = WithHelp("--flight needs exactly two of --depart, --arrive and --duration");
        o.mode = Mode::Flight;
        return r;
    }
    if (flightValue) {
        r.error = WithHelp("--depart, --arrive, --duration and --later go with --flight");
        return r;
    }
    if (audit && (list || find || clockOption || !o.codes.empty() || o.limit)) {
        r.error = WithHelp("--audit takes no airport codes and no other option");
        return r;
    }
    if (list && find) {
        r.error = WithHelp("--list and --find cannot be combined");
    } else if ((list || find) && (clockOption || !o.codes.empty())) {
        r.error = WithHelp(std::string(list ? "--list" : "--find") +
                           " takes no airport codes and none of --local, --at, --shift, --date-format, "
                           "--time-format, --json, --utc, --exact, --rules");
    } else if (o.limit && !find) {
        r.error = WithHelp("--limit goes with --find");
    }
    o.mode = audit ? Mode::Audit : list ? Mode::List : find ? Mode::Find : Mode::Clocks;
    return r;
}

std::string HelpText() {
    return R"(Usage: meridel-cli [OPTION...] [CODE...]
       meridel-cli --find TEXT [--limit N]
       meridel-cli --list
       meridel-cli --audit [YEAR]
       meridel-cli --flight FROM TO [--depart T] [--duration H:MM] [--arrive T]
       meridel-cli --sun CODE [DATE]
       meridel-cli --plan [DATE] [CODE...]

Prints the PC's local clock and one clock per airport CODE (default: City1 and
City2 of the Meridel settings), computed as the Meridel window computes them.
Codes are three characters and must name an airport exactly (any letter case).

  --local CODE         the airport whose time zone the PC clock follows, for this
                       run (default: LocalCity of the settings)
  --at "YYYY-MM-DD HH:MM[:SS[.mmm]]"
                       the PC's local date and time to use instead of now
  --shift HOURS        the time shifter: round the moment to the nearest hour as
                       the window does, then move it by HOURS (-168 to 168)
  --date-format F      date pattern, e.g. dd-mm-yyyy (default: DateFormat setting)
  --time-format F      time pattern, e.g. hh:nn (default: TimeFormat setting)
  --json               one JSON array, one object per clock, the local clock first:
                       code, city, date, time, dst, saving_minutes, hint, utc, zone
                       (zone: the IANA zone the clock followed, "" for a rule)
  --utc                a UTC line after the clocks: the date, and the time on the
                       24-hour clock (HH:MM); the JSON carries utc in every object
  --exact              exact time zones for this run: UTC and the local clock as
                       the C library reads the PC's time (TZ, /etc/localtime),
                       each built-in airport from its zone in the PC's time-zone
                       database ($TZDIR, else /usr/share/zoneinfo)
  --rules              the airports' rules for this run, from the local airport
                       (default: ExactZones of the settings, else rules)
  --find TEXT          the airports whose code, city or country contain TEXT
                       (letter case ignored), as the search window lists them
  --limit N            with --find: at most the first N of them
  --list               every airport of the working table, one hint line each
  --audit [YEAR]       the built-in airports whose offset and rule give other
                       clocks than the PC's time-zone database in YEAR (default:
                       this year), with the days off at noon, the zone and, where
                       a rule of the table expresses the zone, the [airports] line
                       that corrects the airport
  --flight FROM TO     flight times: from exactly two of --depart T (local time
                       at FROM), --duration H:MM (0:00 to 99:59) and --arrive T
                       (local time at TO), T written "YYYY-MM-DD HH:MM", the
                       third. Each airport follows its zone in the PC's time-zone
                       database, whatever ExactZones says; its rule only for your
                       own airports, with --rules, or where the database cannot
                       answer, and a note then says so. --date-format,
                       --time-format and --json apply. With --json: one object,
                       from, to (code, city, zone, note), departure, arrival,
                       duration_minutes, day_change, ambiguous. A local time the
                       clocks skip is refused; one they show twice is read as the
                       earlier, or with --later the later, and both are named
  --sun CODE [DATE]    sun times at a built-in airport on DATE (YYYY-MM-DD;
                       default: today there), in its local time: dawn and dusk
                       (civil twilight: the sun's centre 6 degrees below the
                       horizon), sunrise and sunset, the day length, and in
                       words what does not happen. Local time from the airport's
                       zone in the PC's time-zone database, its rule without
                       one; to the nearest minute unless the time format shows
                       seconds. --date-format, --time-format and --json apply.
                       With --json: one object, code, city, zone, date, dawn,
                       sunrise, sunset, dusk (HH:MM, 24 hours, or null),
                       day_minutes, all_day ("day", "twilight" or "night" when
                       none of the four happens, else null). Airports of your
                       own have no position
  --plan [DATE] [CODE...]
                       a day planner: one line per local hour of DATE (YYYY-MM-DD;
                       default: today) at the local airport (--local applies), 23
                       or 25 on the days its clocks change: the local time, then
                       each airport's (default: City1 and City2) with its marks:
                       work (Monday to Friday, 09:00 to 16:59 there), day,
                       twilight or night (the sun there at that hour's start),
                       +1d or -1d (its date differs), change (its clocks change
                       inside that hour); ALL when all are in working hours.
                       Times from each airport's zone in the PC's time-zone
                       database, its rule without one or with --rules.
                       --time-format and --json apply. With --json: an array of
                       one object per hour, utc (ISO 8601, Z) and places, the
                       local airport first: code, date, time (HH:MM, 24 hours),
                       dst, sun ("day", "twilight", "night", or null without a
                       position), work
  --help               this text
  --version            the program's version

The settings are read from $XDG_CONFIG_HOME/meridel/meridel.ini (by default
~/.config/meridel/meridel.ini), the file of the desktop program; they are never
written. Without a settings file the desktop program's defaults apply.

Exit status: 0 done; 1 the settings file is there but cannot be read, or a check
failed on its airports or rules (the desktop program would stop too); 2 a usage
error, an unknown airport code, a skipped local time, a clock or flight time
outside the years 1 to 9999, or sun times asked for an airport of your own.
)";
}

} // namespace Cli
