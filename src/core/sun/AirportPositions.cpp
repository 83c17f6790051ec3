// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "sun/AirportPositions.h"

#include "airports/AirportData.h"

#include <cstddef>
#include <cstdint>

namespace AirportPositions::detail {
// Generated at build time from data/airport-positions.tsv (tools/airport-positions-block), in
// ten-thousandths of a degree: latitude, longitude.
extern const std::int32_t kRowPosition[][2];
extern const std::size_t kRowCount;
} // namespace AirportPositions::detail

namespace AirportPositions {

std::optional<SunTimes::Position> BuiltInPosition(int builtInRow) {
    if (builtInRow < 1 || static_cast<std::size_t>(builtInRow) > detail::kRowCount)
        return std::nullopt;
    const std::int32_t* p = detail::kRowPosition[builtInRow - 1];
    return SunTimes::Position{p[0] / 10000.0, p[1] / 10000.0};
}

std::optional<SunTimes::Position> PositionForCode(std::string_view code) {
    return BuiltInPosition(AirportData::BuiltInRowOfCode(code));
}

std::optional<SunTimes::Position> PositionAt(int pos) { return BuiltInPosition(AirportData::BuiltInRow(pos)); }

} // namespace AirportPositions
