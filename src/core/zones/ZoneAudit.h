// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The built-in rows whose offset and rule give other clocks than the PC's time-zone database in
// a year, worked out at run time so that it follows the database as the system updates it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ZoneAudit {

struct AuditRow {
    int builtInRow = 0; // 1-based
    std::string code;
    std::string zone;
    int daysOff = 0; // days of the year whose noon (the zone's local time) shows another clock
    // The [airports] line ("=" first) that puts the row right all year, when a rule of the
    // table, with the zone's lowest offset of the year, expresses the zone.
    std::optional<std::string> correction;
};

struct AuditResult {
    std::vector<AuditRow> rows; // in table order
    int compared = 0;           // rows compared
    int notCompared = 0;        // rows whose zone the database cannot answer for that year
};

// Needs the rule table built. Empty when there is no time-zone database.
AuditResult AuditBuiltInTable(int year);

// Days of the year whose noon shows another clock by the offset and rule than by the zone;
// nullopt when the database cannot answer for the zone in that year.
std::optional<int> DaysOff(const std::string& zone, double gmtOffsetHours, const std::string& rule, int year);

// An [airports] entry text (without the leading "=") for the row, quoted as the entry grammar
// wants; nullopt when the texts cannot be written so that they read back as they are.
std::optional<std::string> EntryText(const std::string& code, const std::string& city, const std::string& country,
                                     double gmtOffsetHours, const std::string& rule);

} // namespace ZoneAudit
