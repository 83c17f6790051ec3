// SPDX-License-Identifier: MIT
#include "sun/AirportPositions.h"

#include "airports/AirportData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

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
    const auto& rows = AirportData::BuiltInAirports();
    const std::string wanted = AirportData::AsciiUpper(code);
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), wanted, [](const AirportData::AirportRec& r, const std::string& c) {
            return r.airportCode.view() < std::string_view(c);
        });
    if (it == rows.end() || it->airportCode.view() != wanted)
        return std::nullopt;
    return BuiltInPosition(static_cast<int>(it - rows.begin()) + 1);
}

std::optional<SunTimes::Position> PositionAt(int pos) { return BuiltInPosition(AirportData::BuiltInRow(pos)); }

} // namespace AirportPositions
