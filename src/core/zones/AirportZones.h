// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The IANA time zone of every built-in airport row, compiled in from data/airport-zones.tsv.
// User airports have none: they follow their rule.
#pragma once

#include "clock/Clock.h"

#include <string_view>

namespace AirportZones {

// The zone of a built-in row (1-based, as AirportData::BuiltInRow gives it); "" for 0 or a
// row out of range.
std::string_view BuiltInZone(int builtInRow);
// The zone of the built-in row with exactly this code (any letter case); "" when none.
std::string_view ZoneForCode(std::string_view code);
// The zone of a position of the working table: its built-in row's, "" for a user entry.
std::string_view ZoneAt(int pos);
// What the clocks need of a position: its standard offset, its rule and its zone. The window's
// rows and the terminal's both take their airports from here.
Clock::ClockAirport ClockAirportAt(int pos);

} // namespace AirportZones
