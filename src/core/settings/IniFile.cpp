// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "settings/IniFile.h"

#include "text/AsciiText.h"

#include <limits>
#include <unordered_map>
#include <utility>

namespace INIUnit {
namespace {

// Lines, keys and values are read without the blanks and control bytes around them
// (Blank::SpaceOrControl); names are compared without regard to case.
using AsciiText::Blank;
using AsciiText::SameNoCase;
using AsciiText::Trim;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// No line breaks inside: a line break would split the entry.
std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Keys and section names are read trimmed, so they are written trimmed.
std::string OneTrimmedLine(std::string_view s) { return std::string(Trim(OneLine(s), Blank::SpaceOrControl)); }

// A value is read trimmed and loses one pair of enclosing quotes: one that would lose something
// that way is written inside a pair of double quotes, which the reader takes off again.
std::string WritableValue(std::string_view value) {
    std::string line = OneLine(value);
    if (!line.empty() && (Trim(line, Blank::SpaceOrControl) != line || StripQuotes(line) != line))
        return '"' + line + '"';
    return line;
}

// The first line of a file, without the byte-order marks (UTF-8) that editors elsewhere put
// before it and without blanks, so that a header there is a header.
std::string_view FirstLine(std::string_view line) {
    for (;;) {
        line = Trim(line, Blank::SpaceOrControl);
        if (line.substr(0, kByteOrderMark.size()) != kByteOrderMark)
            return line;
        line.remove_prefix(kByteOrderMark.size());
    }
}

} // namespace

std::string StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<std::uint64_t> magnitude = AsciiText::DigitsValue(text);
    constexpr std::uint64_t most = std::numeric_limits<std::int32_t>::max();
    if (!magnitude || *magnitude > (negative ? most + 1 : most))
        return std::nullopt;
    const auto v = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -v : v);
}

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    std::unordered_map<std::string, std::size_t> byName; // folded name -> index in sections
    std::optional<std::size_t> current;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view raw = bytes.substr(pos, end - pos);
        const std::string_view line = pos == 0 ? FirstLine(raw) : Trim(raw, Blank::SpaceOrControl);
        pos = end;
        if (pos < bytes.size())
            pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2U : 1U;

        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            // A name met again (in any case) continues the section met first.
            const auto [it, added] = byName.try_emplace(AsciiText::Upper(name), ini.sections.size());
            if (added)
                ini.sections.push_back({std::string(name), {}});
            current = it->second;
            continue;
        }
        if (!current) {
            // Not read, but the user's: kept, blank lines too, for the writer.
            ini.leadingLines.emplace_back(line);
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == ';') {
            ini.sections[*current].entries.push_back({true, {}, std::string(line)});
            continue;
        }
        IniEntry entry;
        if (const auto eq = line.find('='); eq != std::string_view::npos) {
            entry.key = Trim(line.substr(0, eq), Blank::SpaceOrControl);
            entry.value = Trim(line.substr(eq + 1), Blank::SpaceOrControl);
        } else {
            entry.value = line;
        }
        ini.sections[*current].entries.push_back(std::move(entry));
    }
    // The blank lines just above the first header are the one empty line the writer puts there.
    while (!ini.leadingLines.empty() && ini.leadingLines.back().empty())
        ini.leadingLines.pop_back();
    return ini;
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const std::string& line : leadingLines)
        out.append(line).append("\r\n");
    bool first = leadingLines.empty();
    for (const IniSection& section : sections) {
        if (!first)
            out.append("\r\n");
        first = false;
        out.append("[").append(section.name).append("]\r\n");
        for (const IniEntry& e : section.entries) {
            if (e.isComment)
                out.append(e.value);
            else
                out.append(e.key).append("=").append(e.value);
            out.append("\r\n");
        }
    }
    return out;
}

const IniSection* IniFile::FindSection(std::string_view name) const {
    for (const IniSection& s : sections)
        if (SameNoCase(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::SectionPresent(std::string_view name) const {
    const IniSection* s = FindSection(name);
    if (!s)
        return false;
    for (const IniEntry& e : s->entries)
        if (!e.isComment)
            return true;
    return false;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
    const IniSection* s = FindSection(section);
    if (!s)
        return std::nullopt;
    for (const IniEntry& e : s->entries)
        if (!e.isComment && SameNoCase(e.key, key))
            return StripQuotes(e.value);
    return std::nullopt;
}

IniSection& IniFile::SectionToWrite(std::string_view section) {
    for (IniSection& candidate : sections)
        if (SameNoCase(candidate.name, section))
            return candidate;
    sections.push_back({OneTrimmedLine(section), {}});
    return sections.back();
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    IniSection* s = &SectionToWrite(section);
    for (IniEntry& e : s->entries)
        if (!e.isComment && SameNoCase(e.key, key)) {
            e.value = WritableValue(value);
            return;
        }
    s->entries.push_back({false, OneTrimmedLine(key), WritableValue(value)});
}

void IniFile::ReplaceEntries(std::string_view section, std::vector<IniEntry> entries) {
    SectionToWrite(section).entries = std::move(entries);
}

IniEntry IniFile::LineEntry(std::string_view text) { return {false, {}, WritableValue(text)}; }

} // namespace INIUnit
