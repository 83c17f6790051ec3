// SPDX-License-Identifier: MIT
// Exact time zones from the PC's own time-zone database (the system's zoneinfo, read through
// the date/tz library): for a zone and an instant, the UTC offset, the daylight saving and the
// year's begin/end hint in the words of the rule engine.
//
// Daylight saving is in effect when the offset is above the lowest offset the zone has in that
// year (its own local calendar year), the same notion of a standard offset the airport table
// uses; so Dublin saves in summer although the database calls its winter time the exception.
// Everything a look-up needs is kept per zone and year, so a clock refresh only searches a few
// cached segments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ExactZones {

enum class Status {
    Known,       // the zone answered
    NoDatabase,  // this PC has no time-zone database the library can read
    UnknownZone, // the database has no zone of that name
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

// The hint for a year's changes, in the rule engine's words when there is one begin and one end.
std::string HintFor(const std::vector<Change>& changes);

// Empties the caches; withoutDatabase makes every look-up answer as on a PC without one.
void ResetForTests(bool withoutDatabase = false);

} // namespace ExactZones
