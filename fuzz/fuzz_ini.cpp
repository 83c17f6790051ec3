// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The settings file reader and writer on arbitrary bytes.
// Input: the file's bytes; after a NUL byte, NUL-separated values that SaveSettings would write
// for its fifteen keys (missing ones take the defaults).
// Checked beyond "no crash":
//  - writing what was read and reading it back gives the same sections and entries, and writing
//    that again gives the same bytes;
//  - every entry read is one line with no blanks at its ends, and a key holds no "=";
//  - the lines above the first section are kept trimmed, none of them a header, the first
//    without a byte-order mark, the last not blank;
//  - after the fifteen keys are set, each reads back as written (line breaks become blanks),
//    and every other section and entry is still there, unchanged and in its order;
//  - the integer reading agrees with a plain reference.
#include "settings/IniFile.h"
#include "text/AsciiText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using INIUnit::IniFile;
using INIUnit::IniSection;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_ini: property broken: %s\n", what);
    std::abort();
}
void Require(bool ok, const char* what) {
    if (!ok)
        Fail(what);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool OneTrimmedLine(std::string_view s) {
    if (s.find_first_of("\r\n") != std::string_view::npos)
        return false;
    return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()));
}

// What a value set by the writer must read back as: itself, but for line breaks.
std::string ExpectedReadBack(std::string_view written) {
    std::string s(written);
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::optional<std::int32_t> ReferenceInt32(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty())
        return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9')
            return std::nullopt;
    while (t.size() > 1 && t.front() == '0')
        t.remove_prefix(1);
    if (t.size() > 10)
        return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    if (negative)
        v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

const char* const kKeys[15] = {"MainTop",     "MainLeft",     "LocalCity",  "City1",    "City2",
                               "SettingsTop", "SettingsLeft", "HelpTop",    "HelpLeft", "SearchTop",
                               "SearchLeft",  "DateFormat",   "TimeFormat", "CalcTop",  "CalcLeft"};
const char* const kDefaults[15] = {"100", "100", "SEA", "LHR",        "GMT",        "100", "100", "100",
                                   "100", "100", "100", "mm-dd-yyyy", "h:nn am/pm", "100", "100"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view fileBytes = input.substr(0, nul);

    const IniFile read = IniFile::Parse(fileBytes);
    for (const std::string& l : read.leadingLines) {
        Require(OneTrimmedLine(l), "a line above the first section is one trimmed line");
        Require(!(l.size() >= 2 && l.front() == '[' && l.back() == ']'), "a header starts a section");
    }
    if (!read.leadingLines.empty()) {
        Require(read.leadingLines.front().rfind("\xEF\xBB\xBF", 0) != 0, "no byte-order mark on the first line");
        Require(!read.leadingLines.back().empty(), "no blank line right above the first section");
    }
    for (const IniSection& s : read.sections) {
        Require(s.name.find_first_of("\r\n") == std::string::npos, "section name is one line");
        for (const auto& e : s.entries) {
            Require(OneTrimmedLine(e.key) && OneTrimmedLine(e.value), "entry is one trimmed line");
            Require(e.key.find('=') == std::string::npos, "a key holds no '='");
            Require(!e.isComment || (e.key.empty() && !e.value.empty() && e.value.front() == ';'),
                    "a comment is a ';' line");
            const auto mine = INIUnit::ParseInt32(e.value);
            Require(mine == ReferenceInt32(e.value), "ParseInt32 agrees with the reference");
        }
    }

    const std::string written = read.Serialize();
    const IniFile reread = IniFile::Parse(written);
    Require(reread == read, "write then read gives the same sections and entries");
    Require(reread.Serialize() == written, "writing again gives the same bytes");

    // What SaveSettings does to the file it read.
    std::vector<std::string> values(std::begin(kDefaults), std::end(kDefaults));
    if (nul != std::string_view::npos) {
        std::string_view rest = input.substr(nul + 1);
        for (std::size_t k = 0; k < 15 && !rest.empty(); ++k) {
            const std::size_t end = rest.find('\0');
            values[k] = std::string(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    IniFile saved = read;
    for (std::size_t k = 0; k < 15; ++k)
        saved.WriteString("Settings", kKeys[k], values[k]);
    const IniFile afterSave = IniFile::Parse(saved.Serialize());
    Require(afterSave == saved, "the saved file reads back as it was written");
    Require(afterSave.SectionPresent("settings"), "the saved file has its Settings section");
    for (std::size_t k = 0; k < 15; ++k) {
        const auto v = afterSave.ReadString("SETTINGS", kKeys[k]);
        Require(v.has_value(), "a saved key is found");
        // A file may hold the key twice: the first one is set and read.
        Require(*v == ExpectedReadBack(values[k]), "a saved key reads back as written");
    }

    // Nothing the program does not own is lost or moved.
    Require(afterSave.leadingLines == read.leadingLines, "lines above the first section kept");
    std::size_t settingsAt = read.sections.size();
    for (std::size_t i = 0; i < read.sections.size(); ++i) {
        if (AsciiText::SameNoCase(read.sections[i].name, "Settings")) {
            settingsAt = i;
            continue;
        }
        Require(i < afterSave.sections.size() && afterSave.sections[i] == read.sections[i],
                "other sections kept in place");
    }
    if (settingsAt < read.sections.size()) {
        const auto& before = read.sections[settingsAt].entries;
        const auto& after = afterSave.sections[settingsAt].entries;
        Require(after.size() >= before.size(), "no Settings entry dropped");
        for (std::size_t i = 0; i < before.size(); ++i) {
            bool owned = false;
            for (const char* key : kKeys)
                owned = owned || (!before[i].isComment && AsciiText::SameNoCase(before[i].key, key));
            Require(owned ? AsciiText::SameNoCase(after[i].key, before[i].key) : after[i] == before[i],
                    "Settings entries kept in place");
        }
    } else {
        Require(afterSave.sections.size() == read.sections.size() + 1, "Settings appended at the end");
    }
    return 0;
}
