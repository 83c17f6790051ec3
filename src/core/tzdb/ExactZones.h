// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Exact time zones from the PC's own time-zone database (the system's zoneinfo): for a zone and an
// instant, the UTC offset, the daylight saving and the year's begin/end hint in the words of the
// rule engine.
//
// The zone files are read here, one file per zone and only when a zone is asked for; nothing walks
// the zone folder. A file is opened without blocking, must be a regular file of at most 256 KiB,
// and is checked whole (header, counts, sizes, ascending changes, offsets within 26 hours, the
// footer's rule) before anything is taken from it; a file that fails is "unreadable" and its zone
// answers nothing. Past a zone's last listed change its footer rule (a POSIX TZ string) carries it
// on, up to the year 9999.
//
// The folder is $TZDIR when set and not empty, as the C library reads it, else
// /usr/share/zoneinfo.
//
// Daylight saving is in effect when the offset is above the lowest offset the zone has in that
// year (its own local calendar year), the same notion of a standard offset the airport table
// uses; so Dublin saves in summer although the database calls its winter time the exception.
// Everything a look-up needs is kept per zone and year, so a clock refresh only searches a few
// cached segments.
//
// For another module, the one question most need is OffsetAt: "the offset of zone Z at UTC
// instant T, or not available":
//
//     if (const std::optional<int> offset = ExactZones::OffsetAt("Europe/Paris", utcSeconds))
//         local = utcSeconds + *offset; // seconds east of UTC, daylight saving included
//     else
//         ...; // no database, no such zone, a damaged file, or a year it has no dates for
//
// At gives the same with the reason (Status) and the year's saving and hint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ExactZones {

enum class Status {
    Known,       // the zone answered
    NoDatabase,  // this PC has no time-zone folder
    UnknownZone, // the database has no zone of that name
    Unreadable,  // the zone's file cannot be read, or is damaged
    BeyondData,  // the database's dates for the zone end before that year
};

struct ZoneTime {
    Status status = Status::NoDatabase;
    int offsetSeconds = 0; // UTC offset at the instant
    int savingSeconds = 0; // above the year's lowest offset
    int year = 0;          // the zone's local year of the instant
    std::string_view hint; // the year's changes; empty without any. Valid until ResetForTests.
};

// utc: a day count (days since 30 December 1899) of UTC.
ZoneTime At(std::string_view zone, double utc);

// The UTC offset in seconds (east positive) of the zone at an instant given as seconds since
// 1970-01-01 00:00 UTC; empty when the database cannot answer for the zone then.
std::optional<int> OffsetAt(std::string_view zone, std::int64_t utcSeconds);

// The UTC of a local date-time in the zone. A local time that occurs twice (the hour repeated
// when clocks go back) gives the earlier of the two, or, with `near`, the one nearer to it; one
// that never occurs (the hour skipped) is read with the offset before the skip. Empty when the
// zone does not answer.
std::optional<double> LocalToUtc(std::string_view zone, double local, std::optional<double> near = {});

// One change of daylight saving within a year, for the hint and for comparisons.
struct Change {
    double utc;     // the instant
    bool begins;    // true: daylight saving begins; false: it ends
    int month, day; // local date of the change (by the offset before it)
    int year;
};
struct YearSummary {
    Status status = Status::NoDatabase;
    int lowestOffsetSeconds = 0;
    std::vector<Change> changes;
    // The offsets through the year: from each instant (UTC day count) on, until the next.
    std::vector<std::pair<double, int>> segments;
    double begin = 0, end = 0; // the year's first instant, and the next year's
    std::string hint;
};
YearSummary Year(std::string_view zone, int year);

bool DatabaseAvailable();
bool ZoneExists(std::string_view zone);
// The zone's status as a whole: Known when its file is there and sound.
Status ZoneStatus(std::string_view zone);

// The hint for a year's changes, in the rule engine's words when there is one begin and one end.
std::string HintFor(const std::vector<Change>& changes);
// A date as the hints write it, month-day-year without leading zeros: "3-29-2026".
std::string HintDate(int month, int day, int year);
// The sentence of a year with one begin and one end of daylight saving, the rule engine's and a
// zone's alike: "Daylight Savings begins on 3-29-2026. Ends on 10-25-2026. ".
std::string BeginEndHint(const std::string& beginDate, const std::string& endDate);

// The folder the zones are read from ($TZDIR, else /usr/share/zoneinfo), without a trailing '/'.
std::string ZoneFolder();
// Whether a text can name a zone file inside the folder: relative, no "." or ".." part, no empty
// part, at most 255 bytes of letters, digits and "/_+-.".
bool IsZoneName(std::string_view name);

// Whether the file at path holds a sound zone and exactly the bytes of the database's zone
// `zone` (so the C library's zone file can be named).
bool SameZoneFile(const std::string& path, std::string_view zone);

// A small regular file read without blocking: Missing when there is none (or a folder stands
// there), Unusable for anything else that is not a regular file of at most `cap` bytes that reads
// whole (a FIFO, a device, a link loop, no permission, an error).
enum class FileRead { Read, Missing, Unusable };
FileRead ReadSmallFile(const std::string& path, std::size_t cap, std::string& bytes);

// Counts the resets, so that a cache kept elsewhere can tell its answers are stale.
int Generation();
// Empties the caches and looks at $TZDIR again; withoutDatabase makes every look-up answer as on a
// PC without one.
void ResetForTests(bool withoutDatabase = false);

} // namespace ExactZones
