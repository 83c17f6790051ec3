// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Text for the terminal and for JSON: user and file texts made safe to print, column widths,
// and the ISO 8601 form of a day count.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace Cli {

// The next code point of a UTF-8 text from byte i on, i advanced past it. A byte that does not
// start a well-formed sequence (overlong forms and surrogates included) gives U+FFFD and
// advances by one byte, so a settings file written in another 8-bit encoding still prints.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

// A JSON string literal, quotes included: well-formed UTF-8 passes through, control characters
// are escaped, anything ill-formed becomes U+FFFD.
std::string JsonString(std::string_view text);

// The text with ill-formed UTF-8 replaced by U+FFFD and control characters (C0, DEL, C1) by
// '?', so that nothing read from a file or typed can drive the terminal.
std::string ForTerminal(std::string_view text);

// ForTerminal of the text between double quotes, for messages that echo what the user gave.
std::string Quoted(std::string_view text);

// Columns taken on a terminal: wcwidth's count of each character (two for a wide one, none for
// a combining mark), one for a character it does not know or without a UTF-8 locale.
std::size_t DisplayWidth(std::string_view text);

// "2012-07-02T03:00:00Z"; ".mmm" before the Z only when the milliseconds are not zero.
std::string IsoUtc(double dateTime);
// An instant to the second: "2026-06-15T14:02:11Z".
std::string IsoUtcSeconds(std::chrono::sys_seconds instant);

} // namespace Cli
