// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "airports/AirportData.h"

#include "text/AsciiText.h"

#include <cstddef>

namespace AirportData::detail {
// Generated at build time from data/airport-icao.tsv (tools/airport-icao-block): four bytes per
// built-in row, four NULs where it has no code.
extern const char kRowIcao[];
extern const std::size_t kRowCount;
} // namespace AirportData::detail

namespace AirportData {

namespace {

std::string_view RowIcao(std::size_t index) {
    const char* p = detail::kRowIcao + 4 * index;
    return p[0] == '\0' ? std::string_view() : std::string_view(p, 4);
}

} // namespace

std::string BuiltInIcao(int builtInRow) {
    if (builtInRow < 1 || static_cast<std::size_t>(builtInRow) > detail::kRowCount)
        return {};
    return std::string(RowIcao(static_cast<std::size_t>(builtInRow - 1)));
}

std::string IcaoCode(int pos) { return BuiltInIcao(BuiltInRow(pos)); }

int FindIcao(std::string_view text) {
    if (text.size() != 4)
        return 0;
    for (const char c : text)
        if (!AsciiText::IsLetter(c))
            return 0;
    const std::string wanted = AsciiUpper(text);
    int row = 0;
    for (std::size_t k = 0; k < detail::kRowCount && row == 0; ++k)
        if (RowIcao(k) == wanted)
            row = static_cast<int>(k) + 1;
    if (row == 0)
        return 0;
    // A user entry with the row's code takes the built-in row's place and none of its data.
    for (int pos = 1; pos <= AirportCount(); ++pos)
        if (BuiltInRow(pos) == row)
            return pos;
    return 0;
}

bool SearchMatches(int pos, std::string_view upperText) {
    if (ListLineContains(pos, upperText))
        return true;
    if (upperText.size() != 4)
        return false;
    const int row = BuiltInRow(pos);
    return row != 0 && static_cast<std::size_t>(row) <= detail::kRowCount &&
           RowIcao(static_cast<std::size_t>(row - 1)) == upperText;
}

int FindCodeOrIcao(std::string_view code) {
    // The table's own codes are three characters, so the two never meet.
    return code.size() == 4 ? FindIcao(code) : ExactAirport(code);
}

} // namespace AirportData
