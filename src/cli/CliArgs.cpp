// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "CliArgs.h"

#include "CliText.h"
#include "datetime/DateTime.h"
#include "flight/FlightTimes.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace Cli {
namespace {

// The value of a run of decimal digits, at most nine of them (so it fits a long anywhere).
std::optional<long> Digits(std::string_view text) {
    // The length is checked before the value, so leading zeros count: "0000000005" has ten digits
    // and is refused although it means 5.
    if (text.size() > 9)
        return std::nullopt;
    const auto value = AsciiText::DigitsValue(text);
    if (!value)
        return std::nullopt;
    return static_cast<long>(*value);
}

// The empty text needs its own test, because its zero leading digits equal its size of zero. There
// is no length limit here: ParseArgs takes a ten-digit word after --audit as the year, and
// ParseYear then refuses it.
bool AllDigits(std::string_view text) { return !text.empty() && AsciiText::LeadingDigits(text) == text.size(); }

// For errors about which options exist or go together. An error about a value that cannot be read
// goes without it, since it already says what was expected.
std::string WithHelp(const std::string& message) { return message + " (see meridel-cli --help)"; }

} // namespace

// Turns the text into one double, the encoded date plus the encoded time of day. No time zone is
// applied on the way: the local date and time are encoded just as they were written.
std::optional<double> ParseAt(std::string_view text) {
    const auto at = FlightTimes::ParseLocalPrecise(text);
    if (!at)
        return std::nullopt;
    // floor, not a cast that truncates: before 1970 the count is negative, and truncation would
    // pick the following day and leave a negative time of day.
    const auto day = std::chrono::floor<std::chrono::days>(*at);
    // Splits what is left after midnight: 18:30:05.250 gives 18 hours, 30 minutes, 5 seconds and
    // 250 milliseconds.
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{*at - day};
    // The day count is relabelled from local to system days only because of the type; the calendar
    // date stays the same.
    return DateTime::EncodeDate(std::chrono::sys_days{day.time_since_epoch()}) +
           DateTime::EncodeTime(static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
}

// The sign is taken off first, since Digits reads digits alone, and put back after the range
// check. One upper limit thus serves both directions: "+5" gives 5, "-168" gives -168, and "169"
// and "-169" are both refused. 168 hours are seven days.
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

// No sign is stripped here, unlike in ParseShift, and 0 is refused, so a limit that is set is at
// least 1.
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
    const auto date = FlightTimes::ParseDate(text);
    // The same last year as in ParseYear: 9999-01-01 is refused even though it is a real date.
    if (!date || date->year() > std::chrono::year{9998})
        return std::nullopt;
    return date;
}

namespace {

// How ParseArgs looks for an option's value. None refuses "=". Required takes the text after "="
// or else the next word, whatever it looks like. Optional takes the text after "=", or the next
// word only if it is all digits.
enum class Value { None, Required, Optional };

// What an option stands for when the options are checked against each other, once all are read.
enum Mark : unsigned {
    // Only --limit has it: the checks in ParseArgs look at o.limit itself, so the option needs no
    // bit.
    kNoMark = 0,
    kClockOption = 1u << 0, // changes the clocks
    // Set together with kClockOption, never alone. It lets --sun and --flight refuse --local, --at
    // and --shift while still accepting the formats and --json.
    kWindowOnly = 1u << 1,  // of the clocks' options, one that only the three clocks take
    kList = 1u << 2,
    kFind = 1u << 3,
    kAudit = 1u << 4,
    kFlight = 1u << 5,
    kFlightValue = 1u << 6, // --depart, --arrive, --duration, --later, --night
    kSun = 1u << 7,
    kPlan = 1u << 8,
    kTeam = 1u << 9,
    kLast = 1u << 10, // --help, --version: nothing after it is read
};

// What an option does with its value: "", or the usage error, already worded for the user.
using Handler = std::string (*)(Options& o, std::string_view name, const std::string& value, bool hasValue);

// The member to set is a template argument, so each use in kOptions is a plain function that fits
// Handler. A repeated option overwrites the earlier value: the last one wins.
template <auto field> std::string Store(Options& o, std::string_view, const std::string& value, bool) {
    o.*field = value;
    return {};
}

template <auto field> std::string Switch(Options& o, std::string_view, const std::string&, bool) {
    o.*field = true;
    return {};
}

template <Mode mode> std::string SetMode(Options& o, std::string_view, const std::string&, bool) {
    o.mode = mode;
    return {};
}

// Serves both options and tells them apart by name. o.exact has three states: unset (the settings
// decide), true and false. The same option given twice is harmless; the opposite one is refused as
// soon as it is read, in either order.
std::string ExactOrRules(Options& o, std::string_view name, const std::string&, bool) {
    const bool exact = name == "--exact";
    if (o.exact && *o.exact != exact)
        return WithHelp("--exact and --rules cannot be combined");
    o.exact = exact;
    return {};
}

// The reference selects the field, so one body serves both options. A text that cannot be read
// leaves the field empty, but the error ends ParseArgs at once, so its later count of flight
// values sees only times that were read.
std::string DepartOrArrive(Options& o, std::string_view name, const std::string& value, bool) {
    auto& slot = name == "--depart" ? o.depart : o.arrive;
    slot = FlightTimes::ParseLocal(value);
    if (!slot)
        return std::string(name) + ": expected \"YYYY-MM-DD HH:MM\", a real date and time of day, got " + Quoted(value);
    return {};
}

// Every option once: its name, its value, what it stands for, its lines in --help and what it
// does with its value (nothing: it only marks).
struct OptionDef {
    std::string_view name;
    Value value;
    // Mark bits, which ParseArgs collects over all the options given. A new option that conflicts
    // with others needs a mark or a field that the checks at the end of ParseArgs look at.
    unsigned marks;
    std::string_view synopsis; // the option as --help shows it; "" for those another one's help describes
    std::string_view help;     // its lines in --help, each ending in a newline
    // A plain function pointer, which lets the table be constexpr; the lambdas in it convert
    // because they capture nothing. It is null for options that only mark, so ParseArgs tests it
    // before the call.
    Handler handle;
};

// The one place where an option is declared: ParseArgs looks names up here, and OptionsHelp prints
// the entries in this order. The entries with an empty synopsis are left out there, as the help of
// --flight describes them.
constexpr OptionDef kOptions[] = {
    {"--local", Value::Required, kClockOption | kWindowOnly, "--local CODE",
     "the airport whose time zone the PC clock follows, for this\n"
     "run (default: LocalCity of the settings)\n",
     Store<&Options::local>},
    {"--at", Value::Required, kClockOption | kWindowOnly, "--at \"YYYY-MM-DD HH:MM[:SS[.mmm]]\"",
     "the PC's local date and time to use instead of now\n",
     [](Options& o, std::string_view, const std::string& value, bool) {
         // The field is assigned even when parsing fails. The empty optional then selects the
         // message, and ParseArgs stops on any text that is not empty.
         o.at = ParseAt(value);
         return o.at ? std::string()
                     : "--at: expected \"YYYY-MM-DD HH:MM[:SS[.mmm]]\", a real date and time of day, got " +
                           Quoted(value);
     }},
    {"--shift", Value::Required, kClockOption | kWindowOnly, "--shift HOURS",
     "the time shifter: round the moment to the nearest hour as\n"
     "the window does, then move it by HOURS (-168 to 168)\n",
     [](Options& o, std::string_view, const std::string& value, bool) {
         o.shift = ParseShift(value);
         return o.shift ? std::string()
                        : "--shift: expected a whole number of hours from -168 to 168, got " + Quoted(value);
     }},
    {"--date-format", Value::Required, kClockOption, "--date-format F",
     "date pattern, e.g. dd-mm-yyyy (default: DateFormat setting)\n", Store<&Options::dateFormat>},
    {"--time-format", Value::Required, kClockOption, "--time-format F",
     "time pattern, e.g. hh:nn (default: TimeFormat setting)\n", Store<&Options::timeFormat>},
    {"--json", Value::None, kClockOption, "--json",
     "one JSON array, one object per clock, the local clock first:\n"
     "code, icao, city, date, time, dst, saving_minutes, hint, utc,\n"
     "zone (icao: the airport's ICAO code, \"\" where it has none;\n"
     "zone: the IANA zone the clock followed, \"\" for a rule)\n",
     Switch<&Options::json>},
    {"--utc", Value::None, kClockOption, "--utc",
     "a UTC line after the clocks: the date, and the time on the\n"
     "24-hour clock (HH:MM); the JSON carries utc in every object.\n"
     "With --flight: each end's time in UTC as pilots write it\n"
     "(0215Z) after its local time; the JSON is the same, its\n"
     "departure and arrival carry utc already\n",
     Switch<&Options::utc>},
    {"--exact", Value::None, kClockOption, "--exact",
     "exact time zones for this run: UTC and the local clock as\n"
     "the C library reads the PC's time (TZ, /etc/localtime),\n"
     "each built-in airport from its zone in the PC's time-zone\n"
     "database ($TZDIR, else /usr/share/zoneinfo)\n",
     ExactOrRules},
    {"--rules", Value::None, kClockOption, "--rules",
     "the airports' rules for this run, from the local airport\n"
     "(default: ExactZones of the settings, else rules)\n",
     ExactOrRules},
    {"--find", Value::Required, kFind, "--find TEXT",
     "the airports whose code, city or country contain TEXT\n"
     "(letter case ignored), or whose ICAO code TEXT is, as the\n"
     "search window lists them\n",
     Store<&Options::findText>},
    {"--limit", Value::Required, kNoMark, "--limit N", "with --find: at most the first N of them\n",
     [](Options& o, std::string_view, const std::string& value, bool) {
         o.limit = ParseLimit(value);
         return o.limit ? std::string() : "--limit: expected a whole number from 1 up, got " + Quoted(value);
     }},
    {"--list", Value::None, kList, "--list", "every airport of the working table, one hint line each\n", nullptr},
    {"--audit", Value::Optional, kAudit, "--audit [YEAR]",
     "the built-in airports whose offset and rule give other\n"
     "clocks than the PC's time-zone database in YEAR (default:\n"
     "this year), with the days off at noon, the zone and, where\n"
     "a rule of the table expresses the zone, the [airports] line\n"
     "that corrects the airport\n",
     [](Options& o, std::string_view, const std::string& value, bool hasValue) {
         // Without a year auditYear stays unset, which is how the default is told from a year that
         // was given. This has to come before ParseYear, or a bare --audit would be refused for
         // having no digits.
         if (!hasValue)
             return std::string();
         o.auditYear = ParseYear(value);
         return o.auditYear ? std::string() : "--audit: expected a year from 1 to 9998, got " + Quoted(value);
     }},
    {"--flight", Value::None, kFlight, "--flight FROM TO",
     "flight times: from exactly two of --depart T (local time\n"
     "at FROM), --duration H:MM (0:00 to 99:59) and --arrive T\n"
     "(local time at TO), T written \"YYYY-MM-DD HH:MM\", the\n"
     "third. Each airport follows its zone in the PC's time-zone\n"
     "database, whatever ExactZones says; its rule only for your\n"
     "own airports, with --rules, or where the database cannot\n"
     "answer, and a note then says so. --date-format,\n"
     "--time-format and --json apply. With --json: one object,\n"
     "from, to (code, icao, city, zone, note), departure, arrival,\n"
     "duration_minutes, day_change, ambiguous. A local time the\n"
     "clocks skip is refused; one they show twice is read as the\n"
     "earlier, or with --later the later, and both are named\n",
     nullptr},
    {"--depart", Value::Required, kFlightValue, "", "", DepartOrArrive},
    {"--arrive", Value::Required, kFlightValue, "", "", DepartOrArrive},
    {"--duration", Value::Required, kFlightValue, "", "",
     [](Options& o, std::string_view, const std::string& value, bool) {
         o.duration = FlightTimes::ParseDuration(value);
         return o.duration ? std::string()
                           : "--duration: expected hours and minutes as H:MM, from 0:00 to 99:59, got " + Quoted(value);
     }},
    {"--later", Value::None, kFlightValue, "", "", Switch<&Options::later>},
    // An optional value is read only in the same word: a next word would be an airport code
    // (FAA is one).
    {"--night", Value::Optional, kFlightValue, "--night[=RULE]",
     "with --flight: the time flown at night under RULE (faa,\n"
     "easa or uk; default faa), the aircraft flying the great\n"
     "circle at constant speed, the sun at its position at sea\n"
     "level. faa and easa: the sun's centre below -6 degrees\n"
     "(civil twilight). uk: from 30 minutes after sunset to 30\n"
     "minutes before sunrise at the aircraft's position, read as:\n"
     "at the place it is over, the sun's centre below -0.833\n"
     "degrees from 30 minutes before that instant to 30 after.\n"
     "Also whether the take-off and the landing are at night by\n"
     "RULE, and for FAA night currency (from 1 hour after sunset\n"
     "to 1 hour before sunrise at the airport). With --json:\n"
     "night {rule, minutes, stretches [{start_utc, end_utc}],\n"
     "takeoff_night, landing_night, takeoff_currency,\n"
     "landing_currency}; for an airport of your own (no\n"
     "position) night is null and night_reason says why\n",
     [](Options& o, std::string_view, const std::string& value, bool hasValue) {
         // A bare --night stores a rule as well, so after a successful read o.night is set exactly
         // when the option was given.
         o.night = hasValue ? FlightNight::ParseRule(value) : FlightNight::Rule::Faa;
         return o.night ? std::string() : "--night: expected faa, easa or uk, got " + Quoted(value);
     }},
    {"--sun", Value::Required, kSun, "--sun CODE [DATE]",
     "sun times at a built-in airport on DATE (YYYY-MM-DD;\n"
     "default: today there), in its local time: dawn and dusk\n"
     "(civil twilight: the sun's centre 6 degrees below the\n"
     "horizon), sunrise and sunset, the day length, and in\n"
     "words what does not happen. Local time from the airport's\n"
     "zone in the PC's time-zone database, its rule without\n"
     "one; to the nearest minute unless the time format shows\n"
     "seconds. --date-format, --time-format and --json apply.\n"
     "With --json: one object, code, icao, city, zone, date, dawn,\n"
     "sunrise, sunset, dusk (HH:MM, 24 hours, or null),\n"
     "day_minutes, all_day (\"day\", \"twilight\" or \"night\" when\n"
     "none of the four happens, else null). Airports of your\n"
     "own have no position\n",
     Store<&Options::sunCode>},
    {"--plan", Value::None, kPlan, "--plan [DATE] [CODE...]",
     "a day planner: one line per local hour of DATE (YYYY-MM-DD;\n"
     "default: today) at the local airport (--local applies), 23\n"
     "or 25 on the days its clocks change (a change by half an\n"
     "hour starts a line of its own): the local time, then\n"
     "each airport's (default: City1 and City2) with its marks:\n"
     "work (09:00 to 16:59 there on its country's working days,\n"
     "as CLDR gives them; your own airports Monday to Friday), day,\n"
     "twilight or night (the sun there at that hour's start),\n"
     "+1d or -1d (its date differs), change (its clocks change\n"
     "inside that hour); ALL when all are in working hours.\n"
     "Times from each airport's zone in the PC's time-zone\n"
     "database, its rule without one or with --rules.\n"
     "--time-format and --json apply. With --json: an array of\n"
     "one object per hour, utc (ISO 8601, Z) and places, the\n"
     "local airport first: code, icao, date, time (HH:MM, 24\n"
     "hours), dst, sun (\"day\", \"twilight\", \"night\", or null\n"
     "without a position), work\n",
     nullptr},
    {"--team", Value::None, kTeam, "--team",
     "the team of the [team] section of the settings file: one\n"
     "line per member, in file order (the first 100): label,\n"
     "code, city, the date where it is not the PC's, the time,\n"
     "DST while daylight saving is in effect there, the offset\n"
     "from the PC's clock, at work, off or weekend (its hours,\n"
     "default 09:00-17:00, on its working days, default its\n"
     "country's), and the sun (day, twilight, night; none for\n"
     "your own airports). Times from each airport's zone in the\n"
     "PC's time-zone database, its rule without one or with\n"
     "--rules. --local, --at, --utc, --date-format,\n"
     "--time-format and --json apply. With --json: an array of\n"
     "one object per member, label, code, city, zone, date,\n"
     "time, dst, offset_minutes (its offset from UTC), work\n"
     "(true or false), sun (\"day\", \"twilight\", \"night\" or\n"
     "null). Lines that cannot be read are named on stderr\n",
     nullptr},
    {"--help", Value::None, kLast, "--help", "this text\n", SetMode<Mode::Help>},
    {"--version", Value::None, kLast, "--version", "the program's version\n", SetMode<Mode::Version>},
};

// Only the full name matches, so a shortened option counts as unknown. The caller must cut off
// "=VALUE" first. The pointer leads into the constant table and stays valid.
const OptionDef* FindOption(std::string_view name) {
    for (const OptionDef& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

// The options' part of --help: each synopsis, its help from this column on (on a line of its own
// when the synopsis reaches it), and the help's further lines under the first.
constexpr std::size_t kHelpColumn = 23;

// Builds the text line by line: the first line of an option's help follows its synopsis, and each
// further line is indented to the column where the first one starts.
std::string OptionsHelp() {
    std::string text;
    for (const OptionDef& option : kOptions) {
        if (option.synopsis.empty())
            continue;
        std::string head = "  " + std::string(option.synopsis);
        // At least two spaces must separate the synopsis from its help. "--limit N" with its
        // indent has 11 characters, so 12 spaces bring it to column 23. "--plan [DATE] [CODE...]"
        // has 25, so its help starts on the next line.
        head += head.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                               : "\n" + std::string(kHelpColumn, ' ');
        std::string_view help = option.help;
        for (bool first = true; !help.empty(); first = false) {
            // The cut includes the newline, so none has to be added. Every help text must end in
            // one: without it find returns npos, the sum wraps to 0, nothing is removed and the
            // loop never ends.
            const std::size_t end = help.find('\n') + 1;
            text += (first ? head : std::string(kHelpColumn, ' ')) + std::string(help.substr(0, end));
            help.remove_prefix(end);
        }
    }
    return text;
}

} // namespace

// Works in two passes: the loop reads the words, fills the options and collects their marks; the
// checks after it then choose the mode and refuse what does not go together. The first matching
// mode decides, in the order team, plan, sun, flight, and then audit, list, find and clocks. The
// words must not include the program's name, which would be read as an airport code. An empty
// error means success; mode may be set even when there is an error, so the error has to be looked
// at first.
ParseResult ParseArgs(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    unsigned marks = 0;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // What is not an option is kept in order, and its meaning depends on the mode: airport
        // codes, or a date for --plan and --sun. A lone "-" and an empty word land here too.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.codes.push_back(arg);
            continue;
        }
        // Everything after the first "--" is taken as a code, even with a leading dash. A second
        // "--" is a code as well, because the test above comes first.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The short form is not in kOptions, so it is handled here. It returns at once, as --help
        // does, and skips the checks between options.
        if (arg == "-h") {
            o.mode = Mode::Help;
            return r;
        }

        // --name VALUE or --name=VALUE
        const auto eq = arg.find('=');
        // Without "=" find gives npos, and substr then keeps the whole word. Only the first "="
        // splits: --find=a=b searches for "a=b".
        const std::string name = arg.substr(0, eq);
        const OptionDef* known = FindOption(name);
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
                // Taken without a look at its first character, so that "--shift -5" works. The
                // increment keeps the loop from reading the word a second time.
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
                // "--audit 2025" takes the year. In "--audit LHR" the word stays for the next
                // round, becomes a code and is refused by the audit check below.
                value = args[++i];
                hasValue = true;
            }
        } else if (eq != std::string::npos) {
            r.error = WithHelp(name + " takes no value");
            return r;
        }

        if (known->handle)
            r.error = known->handle(o, name, value, hasValue);
        // Marks add up over the whole line, so the order in which options are given does not
        // matter to the checks below.
        marks |= known->marks;
        // --help and --version end the reading here, before the checks, so they work next to
        // options that would otherwise conflict. An error in an earlier word still comes first, as
        // the loop has already returned on it.
        if (!r.error.empty() || (marks & kLast))
            return r;
    }
    // True if at least one of the given bits is set. It copies marks, so it must stay after the
    // loop that fills them.
    const auto has = [marks](unsigned any) { return (marks & any) != 0; };

    // --limit and --shift are tested through their fields: the first has no mark, and the second
    // shares its marks with --local and --at, which are allowed here.
    if (has(kTeam)) {
        o.mode = Mode::Team;
        // The clocks' options that say what the PC's clock shows, and how to write it, apply.
        if (has(kSun | kFlight | kFlightValue | kList | kFind | kAudit | kPlan) || o.limit || o.shift ||
            !o.codes.empty())
            r.error = WithHelp("--team takes no airport codes and none of --sun, --flight, --plan, --list, --find, "
                               "--limit, --audit, --shift");
        return r;
    }
    if (has(kPlan)) {
        o.mode = Mode::Plan;
        // --local is the one clock option that applies: the plan's hours are the local airport's.
        if (has(kSun | kFlight | kFlightValue | kList | kFind | kAudit) || o.limit || o.at || o.shift || o.utc) {
            r.error = WithHelp("--plan takes none of --sun, --flight, --list, --find, --limit, --audit, --at, "
                               "--shift, --utc");
            return r;
        }
        // A date, if any, comes first; then the codes (three characters, or an ICAO code's
        // four letters).
        const auto isCode = [](const std::string& text) {
            // Length and letters alone decide; whether the airport exists is not checked here.
            // "LHR" and "EGLL" are codes. "2026" has four characters but no letters, so it is
            // treated as a date.
            return text.size() == 3 || (text.size() == 4 && std::all_of(text.begin(), text.end(), AsciiText::IsLetter));
        };
        // Only the first word can be the date. Any other first word that does not look like a
        // code, such as "LONDON", is therefore reported as a bad date and not as an unknown
        // airport.
        if (!o.codes.empty() && !isCode(o.codes[0])) {
            o.planDate = ParseDate(o.codes[0]);
            if (!o.planDate) {
                r.error = "--plan: expected a date written YYYY-MM-DD, a real date of the years 1 to 9998, got " +
                          Quoted(o.codes[0]);
                return r;
            }
            // Removed so that codes holds airports only; if it is then empty, no airport was
            // named.
            o.codes.erase(o.codes.begin());
        }
        return r;
    }
    if (has(kSun)) {
        // The airport is the option's own value, already stored in sunCode, so the one word
        // allowed in codes is the date: "--sun LHR 2026-03-01" leaves only the date there. The
        // last condition below both stores the date and tests it.
        o.mode = Mode::Sun;
        // o.exact is tested for being set, not for its value: --rules stores false and is refused
        // just as --exact is.
        if (has(kFlight | kFlightValue | kList | kFind | kAudit | kWindowOnly) || o.limit || o.exact || o.utc)
            r.error = WithHelp("--sun takes none of --flight, --list, --find, --limit, --audit, --local, --at, "
                               "--shift, --utc, --exact, --rules");
        else if (o.codes.size() > 1)
            r.error = WithHelp("--sun takes one airport code and at most one date");
        else if (!o.codes.empty() && !(o.sunDate = ParseDate(o.codes[0])))
            r.error = "--sun: expected a date written YYYY-MM-DD, a real date of the years 1 to 9998, got " +
                      Quoted(o.codes[0]);
        return r;
    }
    if (has(kFlight)) {
        // Two values determine the third. With one there is too little to compute from, and with
        // all three they could contradict each other, so both cases are refused.
        const int values = int(o.depart.has_value()) + int(o.arrive.has_value()) + int(o.duration.has_value());
        if (has(kList | kFind | kAudit | kWindowOnly) || o.limit)
            r.error = WithHelp("--flight takes none of --list, --find, --limit, --audit, --local, --at, --shift");
        else if (o.codes.size() != 2)
            r.error = WithHelp("--flight needs two airport codes, FROM and TO");
        else if (values != 2)
            r.error = WithHelp("--flight needs exactly two of --depart, --arrive and --duration");
        o.mode = Mode::Flight;
        return r;
    }
    // Reached only without --flight, and refused because these options would otherwise have no
    // effect on the clocks, a list or an audit.
    if (has(kFlightValue)) {
        r.error = WithHelp("--depart, --arrive, --duration, --later and --night go with --flight");
        return r;
    }
    // kClockOption covers the three window options too, since each of them carries both marks. The
    // modes handled above have already returned.
    if (has(kAudit) && (has(kList | kFind | kClockOption) || !o.codes.empty() || o.limit)) {
        r.error = WithHelp("--audit takes no airport codes and no other option");
        return r;
    }
    // One error at most is reported. The pair comes first, because the next message names a single
    // option, and the limit comes last, when nothing else is wrong.
    if (has(kList) && has(kFind)) {
        r.error = WithHelp("--list and --find cannot be combined");
    } else if (has(kList | kFind) && (has(kClockOption) || !o.codes.empty())) {
        r.error = WithHelp(std::string(has(kList) ? "--list" : "--find") +
                           " takes no airport codes and none of --local, --at, --shift, --date-format, "
                           "--time-format, --json, --utc, --exact, --rules");
    } else if (o.limit && !has(kFind)) {
        r.error = WithHelp("--limit goes with --find");
    }
    // With no mode option at all it is the clocks, and codes may be empty then.
    o.mode = has(kAudit) ? Mode::Audit : has(kList) ? Mode::List : has(kFind) ? Mode::Find : Mode::Clocks;
    return r;
}

// The usage lines and the closing text are written by hand, while the options between them come
// from kOptions. A new option appears there by itself, but a new mode also needs its usage line
// here. Within the raw strings a closing parenthesis directly before a double quote would end the
// text.
std::string HelpText() {
    return std::string(R"(Usage: meridel-cli [OPTION...] [CODE...]
       meridel-cli --find TEXT [--limit N]
       meridel-cli --list
       meridel-cli --audit [YEAR]
       meridel-cli --flight FROM TO [--depart T] [--duration H:MM] [--arrive T]
                    [--night[=RULE]]
       meridel-cli --sun CODE [DATE]
       meridel-cli --plan [DATE] [CODE...]
       meridel-cli --team

Prints the PC's local clock and one clock per airport CODE (default: City1 and
City2 of the Meridel settings), computed as the Meridel window computes them.
Codes are three characters and must name an airport exactly (any letter case);
a built-in airport's four-letter ICAO code names it too (EGLL for LHR).

)") + OptionsHelp() +
           R"(
The settings are read from $XDG_CONFIG_HOME/meridel/meridel.ini (by default
~/.config/meridel/meridel.ini), the file of the desktop program; they are never
written. Without a settings file the desktop program's defaults apply.

Exit status: 0 done; 1 the settings file is there but cannot be read, or a check
failed on its airports or rules (the desktop program would stop too); 2 a usage
error, an unknown airport code, a skipped local time, a clock or flight time
outside the years 1 to 9999, sun times asked for an airport of your own, or a
team asked for when the settings file has no member that can be read.
)";
}

} // namespace Cli
