// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The latitude and longitude of every built-in airport row, compiled in from
// data/airport-positions.tsv. User airports have none.
#pragma once

#include "sun/SunTimes.h"

#include <optional>
#include <string_view>

namespace AirportPositions {

// The position of a built-in row (1-based, as AirportData::BuiltInRow gives it); none for 0 or
// a row out of range.
std::optional<SunTimes::Position> BuiltInPosition(int builtInRow);
// The position of the built-in row with exactly this code (any letter case); none when none.
std::optional<SunTimes::Position> PositionForCode(std::string_view code);
// The position of a position of the working table: its built-in row's, none for a user entry.
std::optional<SunTimes::Position> PositionAt(int pos);

} // namespace AirportPositions
