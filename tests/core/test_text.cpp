// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The shared ASCII rules: only a..z fold, the two trims take what their name says, and digits
// read as a value only when they are digits alone.
#include "text/AsciiText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using AsciiText::Blank;

TEST(AsciiText, OnlyLettersAToZFold) {
    struct Case {
        std::string a, b;
        bool same;
    } const cases[] = {
        {"Settings", "SETTINGS", true},
        {"oz-lh", "OZ-LH", true},
        {"", "", true},
        {"abc", "abcd", false},
        {"@[", "`{", false},               // one bit apart, yet no letters
        {"\xE9t\xE9", "\xC9T\xC9", false}, // Latin-1 letters are bytes, not letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiText::SameNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(AsciiText::StartsWithNoCase(c.a + "tail", c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_FALSE(AsciiText::StartsWithNoCase("am", "AMPM")) << "a prefix longer than the text";
}

TEST(AsciiText, TrimTakesOnlyItsBlanks) {
    struct Case {
        std::string text;
        Blank blank;
        std::string trimmed;
    } const cases[] = {
        {"  a b  ", Blank::Space, "a b"},
        {"\t a \t", Blank::Space, "\t a \t"},
        {"\t\r\n a b \x01", Blank::SpaceOrControl, "a b"},
        {std::string("\0x\0", 3), Blank::SpaceOrControl, "x"},
        {"\x7Fz\xA0", Blank::SpaceOrControl, "\x7Fz\xA0"}, // DEL and 8-bit bytes are text
        {"   ", Blank::Space, ""},
        {"", Blank::SpaceOrControl, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsciiText::Trim(c.text, c.blank), c.trimmed);
}

TEST(AsciiText, DigitsAloneHaveAValue) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> value;
    } const cases[] = {
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"0x1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsciiText::DigitsValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(AsciiText::LeadingDigits("0123x4"), 4u);
    EXPECT_EQ(AsciiText::LeadingDigits("-1"), 0u);
    EXPECT_EQ(AsciiText::LeadingDigits(""), 0u);
}

} // namespace
