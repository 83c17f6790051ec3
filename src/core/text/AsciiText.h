// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The ASCII text rules every module shares: upper-casing and comparing without regard to case (codes,
// rules, keys, format letters), trimming and reading digits. Bytes outside a..z pass through
// unchanged (the data is 8-bit, not always UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AsciiText {

constexpr char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperByte(c);
    return out;
}

// Case of a..z ignored, every other byte compared as is.
constexpr bool SameByteNoCase(char a, char b) { return UpperByte(a) == UpperByte(b); }
bool SameNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What Trim takes off both ends of a text.
enum class Blank {
    Space,          // the space (byte 32) alone
    SpaceOrControl, // bytes 0 to 32: the space, tabs, line ends and the other control bytes
};
std::string_view Trim(std::string_view text, Blank blank);

// How many decimal digits the text begins with.
std::size_t LeadingDigits(std::string_view text);
// The value of a text of decimal digits alone, at least one: no sign, no blanks. Empty for any
// other text, and for a value beyond 64 bits.
std::optional<std::uint64_t> DigitsValue(std::string_view digits);

} // namespace AsciiText
