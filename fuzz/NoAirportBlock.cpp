// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Stands in for the generated record block: the fuzz targets parse entries and formats and
// never read the built-in rows, so they are built without them.
#include <cstddef>
namespace AirportData::detail {
extern const unsigned char kAirportBlock[];
extern const std::size_t kAirportBlockSize;
alignas(8) const unsigned char kAirportBlock[] = {0};
const std::size_t kAirportBlockSize = 0;
} // namespace AirportData::detail
