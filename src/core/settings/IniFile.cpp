#include "settings/IniFile.h"

#include <limits>
#include <unordered_map>

namespace INIUnit {
namespace {

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string FoldedKey(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = FoldAscii(c);
    return out;
}

// Written values must read back the same: no line breaks inside, no blanks at the ends.
std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return std::string(TrimBlanks(out));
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
    // Bytes compared unsigned: 0x80..0xFF are text, not blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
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
        const std::string_view line = TrimBlanks(bytes.substr(pos, end - pos));
        pos = end;
        if (pos < bytes.size())
            pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;

        if (line.empty())
            continue;
        if (line.front() == ';') {
            if (current)
                ini.sections[*current].entries.push_back({true, {}, std::string(line)});
            else
                ini.leadingComments.emplace_back(line);
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            // A name met again (in any case) continues the section met first.
            const auto [it, added] = byName.try_emplace(FoldedKey(name), ini.sections.size());
            if (added)
                ini.sections.push_back({std::string(name), {}});
            current = it->second;
            continue;
        }
        if (!current)
            continue;
        IniEntry entry;
        if (const auto eq = line.find('='); eq != std::string_view::npos) {
            entry.key = TrimBlanks(line.substr(0, eq));
            entry.value = TrimBlanks(line.substr(eq + 1));
        } else {
            entry.value = line;
        }
        ini.sections[*current].entries.push_back(std::move(entry));
    }
    return ini;
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const std::string &comment : leadingComments)
        out.append(comment).append("\r\n");
    bool first = leadingComments.empty();
    for (const IniSection &section : sections) {
        if (!first)
            out.append("\r\n");
        first = false;
        out.append("[").append(section.name).append("]\r\n");
        for (const IniEntry &e : section.entries) {
            if (e.isComment)
                out.append(e.value);
            else
                out.append(e.key).append("=").append(e.value);
            out.append("\r\n");
        }
    }
    return out;
}

const IniSection *IniFile::FindSection(std::string_view name) const {
    for (const IniSection &s : sections)
        if (SameText(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::SectionPresent(std::string_view name) const {
    const IniSection *s = FindSection(name);
    if (!s)
        return false;
    for (const IniEntry &e : s->entries)
        if (!e.isComment)
            return true;
    return false;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
    const IniSection *s = FindSection(section);
    if (!s)
        return std::nullopt;
    for (const IniEntry &e : s->entries)
        if (!e.isComment && SameText(e.key, key))
            return StripQuotes(e.value);
    return std::nullopt;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    IniSection *s = nullptr;
    for (IniSection &candidate : sections)
        if (SameText(candidate.name, section)) {
            s = &candidate;
            break;
        }
    if (!s) {
        sections.push_back({OneLine(section), {}});
        s = &sections.back();
    }
    for (IniEntry &e : s->entries)
        if (!e.isComment && SameText(e.key, key)) {
            e.value = OneLine(value);
            return;
        }
    s->entries.push_back({false, OneLine(key), OneLine(value)});
}

} // namespace INIUnit
