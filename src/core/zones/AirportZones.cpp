// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "zones/AirportZones.h"

#include "airports/AirportData.h"

#include <cstddef>
#include <cstdint>

namespace AirportZones::detail {
// Generated at build time from data/airport-zones.tsv (tools/airport-zones-block).
extern const char* const kZoneNames[];
extern const std::size_t kZoneNameCount;
extern const std::uint16_t kRowZone[];
extern const std::size_t kRowCount;
} // namespace AirportZones::detail

namespace AirportZones {

std::string_view BuiltInZone(int builtInRow) {
    if (builtInRow < 1 || static_cast<std::size_t>(builtInRow) > detail::kRowCount)
        return {};
    const std::uint16_t zone = detail::kRowZone[builtInRow - 1];
    return zone < detail::kZoneNameCount ? std::string_view(detail::kZoneNames[zone]) : std::string_view();
}

std::string_view ZoneForCode(std::string_view code) { return BuiltInZone(AirportData::BuiltInRowOfCode(code)); }

std::string_view ZoneAt(int pos) { return BuiltInZone(AirportData::BuiltInRow(pos)); }

Clock::ClockAirport ClockAirportAt(int pos) {
    return {AirportData::AirportGMTOffset(pos), AirportData::AirportDLSRule(pos), std::string(ZoneAt(pos))};
}

} // namespace AirportZones
