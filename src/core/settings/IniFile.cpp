// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "settings/IniFile.h"

#include "text/AsciiText.h"

#include <limits>
#include <unordered_map>

namespace INIUnit {
namespace {

char FoldAscii(char c) { return AsciiText::UpperByte(c); }

std::string FoldedKey(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20; // bytes 0x80..0xFF are text
}

// No line breaks inside: a line break would split the entry.
std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Keys and section names are read trimmed, so they are written trimmed.
std::string OneTrimmedLine(std::string_view s) { return std::string(TrimBlanks(OneLine(s))); }

// A value is read trimmed and loses one pair of enclosing quotes: one that would lose something
// that way is written inside a pair of double quotes, which the reader takes off again.
std::string WritableValue(std::string_view value) {
    std::string line = OneLine(value);
    if (!line.empty() && (IsBlank(line.front()) || IsBlank(line.back()) || StripQuotes(line) != line))
        return '"' + line + '"';
    return line;
}

// The first line of a file, without the byte-order marks (UTF-8) that editors elsewhere put
// before it and without blanks, so that a header there is a header.
std::string_view FirstLine(std::string_view line) {
    for (;;) {
        line = TrimBlanks(line);
        if (line.substr(0, kByteOrderMark.size()) != kByteOrderMark)
            return line;
        line.remove_prefix(kByteOrderMark.size());
    }
}

} // namespace

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t v = negative ? -magnitude : magnitude;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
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
        const std::string_view line = pos == 0 ? FirstLine(raw) : TrimBlanks(raw);
        pos = end;
        if (pos < bytes.size())
            pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2U : 1U;

        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            // A name met again (in any case) continues the section met first.
            const auto [it, added] = byName.try_emplace(FoldedKey(name), ini.sections.size());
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
            entry.key = TrimBlanks(line.substr(0, eq));
            entry.value = TrimBlanks(line.substr(eq + 1));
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
        if (SameText(s.name, name))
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
        if (!e.isComment && SameText(e.key, key))
            return StripQuotes(e.value);
    return std::nullopt;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    IniSection* s = nullptr;
    for (IniSection& candidate : sections)
        if (SameText(candidate.name, section)) {
            s = &candidate;
            break;
        }
    if (!s) {
        sections.push_back({OneTrimmedLine(section), {}});
        s = &sections.back();
    }
    for (IniEntry& e : s->entries)
        if (!e.isComment && SameText(e.key, key)) {
            e.value = WritableValue(value);
            return;
        }
    s->entries.push_back({false, OneTrimmedLine(key), WritableValue(value)});
}

} // namespace INIUnit
