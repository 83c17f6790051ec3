// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "text/AsciiText.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace AsciiText {

// Compares, trims and reads numbers from 8-bit text byte by byte, with no locale and without
// copying the text it is given.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameByteNoCase);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix fails on size.
    return SameNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text, Blank blank) {
    // Bytes 0x80..0xFF are text.
    const auto trimmed = [blank](char c) {
        // The cast matters where char is signed: byte 0xE9 would be negative there and count as a
        // control byte.
        return blank == Blank::Space ? c == ' ' : static_cast<unsigned char>(c) <= 0x20;
    };
    std::size_t b = 0, e = text.size();
    while (b < e && trimmed(text[b]))
        ++b;
    while (e > b && trimmed(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::size_t LeadingDigits(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin());
}

std::optional<std::uint64_t> DigitsValue(std::string_view digits) {
    // Read as unsigned, from_chars takes no sign; it takes no blanks either.
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // A ptr short of end means a stray byte: "12a" stops at the a and gives no value.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace AsciiText
