// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// ASCII upper-casing, the one rule every module compares codes, rules, keys and format letters
// by. Bytes outside a..z pass through unchanged (the data is 8-bit, not always UTF-8).
#pragma once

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

} // namespace AsciiText
