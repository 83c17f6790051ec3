// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The reader and writer of meridel.ini, pure: bytes in, bytes out, no file access.
// Written by hand: no general INI library keeps comments as entries in place, takes lines
// without "=" as entries, or rewrites in this order (QSettings does none of it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace INIUnit {

struct IniEntry {
    bool isComment = false;
    std::string key;   // empty for a line without "=" (and for a comment)
    std::string value; // a comment's whole line
    bool operator==(const IniEntry&) const = default;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
    bool operator==(const IniSection&) const = default;
};

class IniFile {
  public:
    // Never fails. A UTF-8 byte-order mark before the first line is dropped.
    static IniFile Parse(std::string_view bytes);
    // CR LF after every line, one empty line between sections.
    std::string Serialize() const;

    const IniSection* FindSection(std::string_view name) const;
    // Present only with at least one entry that is not a comment.
    bool SectionPresent(std::string_view name) const;
    // The first entry with that key, its surrounding quotes removed.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // Replaces the value of the first entry with that key, or appends the entry at the end of its
    // section, or the section at the end of the file. The value is written so that ReadString
    // gives it back (line breaks, which no line can hold, become blanks).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Puts these entries in place of all the section's, or adds the section with them at the end
    // of the file.
    void ReplaceEntries(std::string_view section, std::vector<IniEntry> entries);
    // An entry without a key whose line ("=" and the text) reads back as the text: the way a
    // program writes a line of a section of lines ([airports], [team]).
    static IniEntry LineEntry(std::string_view text);

    bool operator==(const IniFile&) const = default;

    // The lines above the first section (trimmed, blank ones inside kept): read as nothing,
    // written back as they were.
    std::vector<std::string> leadingLines;
    std::vector<IniSection> sections; // names unique without regard to case

  private:
    IniSection& SectionToWrite(std::string_view section); // found, or added at the end
};

// "x" and 'x' lose their quotes; anything else is returned unchanged.
std::string StripQuotes(std::string_view value);
// An optional sign and decimal digits that fit 32 bits; anything else gives nothing.
std::optional<std::int32_t> ParseInt32(std::string_view text);

} // namespace INIUnit
