// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "airports/AirportData.h"

#include "platform.h"
#include "settings/INIUnit.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace AirportData::detail {
// Generated at build time from data/airports.tsv (tools/airports-block).
extern const unsigned char kAirportBlock[];
extern const std::size_t kAirportBlockSize;
} // namespace AirportData::detail

namespace AirportData {

namespace {

// The working table. Slots beyond g_count always hold empty records, so a lookup at any
// position from 1 to 6000 reads a well-defined record.
std::array<AirportRec, kTableCapacity> g_table{};
// For each position, the built-in row (1-based) it came from; 0 for a user entry.
std::array<std::int16_t, kTableCapacity> g_builtInRow{};
int g_count = 0;
bool g_ready = false;
// Each code of the table (upper-cased, packed in 24 bits) with its first position, sorted; made
// on first use, dropped with the table. A team reads thousands of codes.
std::vector<std::pair<std::uint32_t, int>> g_codeIndex;

std::uint32_t PackedCode(std::string_view code) {
    std::uint32_t packed = 0;
    for (const char c : code)
        packed = (packed << 8) | static_cast<unsigned char>(AsciiText::UpperByte(c));
    return packed;
}

const AirportRec kEmptyRec{};

void CheckReady() {
    static const std::string message = "airports table uninitialized";
    MeridelFrmUnit::CheckOrAbort(g_ready, message);
}

const AirportRec& At(int pos) {
    if (pos < 1 || pos > kTableCapacity)
        return kEmptyRec;
    return g_table[static_cast<std::size_t>(pos - 1)];
}

using AsciiText::UpperByte;

bool IsQuote(char c) { return c == '"' || c == '\''; }

// 1-based position of the first c in s, 0 when there is none (the way the grammar counts).
int PosOf(char c, std::string_view s) {
    const auto k = s.find(c);
    return k == std::string_view::npos ? 0 : static_cast<int>(k) + 1;
}

// The parse of one entry text. Every check goes through `check(condition, code)`, which says
// whether to go on; the first failed check ends the parse with that code.
template <class Check> ParsedEntry Parse(std::string_view text, Check&& check) {
    using enum EntryError;
    ParsedEntry out;
    auto fail = [&](EntryError code) {
        out.error = code;
        return out;
    };

    std::string r = TrimSpaces(text);
    int p = PosOf(',', r);
    if (!check(p > 1, BadLine))
        return fail(BadLine);
    const std::string code = TrimSpaces(std::string_view(r).substr(0, static_cast<std::size_t>(p - 1)));
    if (!check(code.size() == 3, BadCode))
        return fail(BadCode);
    out.rec.airportCode.assign(AsciiUpper(code));
    r = TrimSpaces(str_delete(r, 1, p));
    if (!check(!r.empty(), BadLine))
        return fail(BadLine);

    // City and country share their shape: quoted (up to the closing quote, then a comma that
    // is removed without trimming what follows) or plain (up to the next comma).
    auto field = [&](bool upperQuoted, std::string& value) -> bool {
        if (IsQuote(r.front())) {
            const QuotedField q = ReadQuotedField(r, 1);
            if (!check(q.error == QuoteError::None, BadLine))
                return false;
            value = upperQuoted ? AsciiUpper(q.value) : q.value;
            r = TrimSpaces(str_delete(r, 1, q.endPos - 1));
            if (!check(!r.empty() && r.front() == ',', BadLine))
                return false;
            r = str_delete(r, 1, 1);
            return true;
        }
        const int comma = PosOf(',', r);
        if (!check(comma > 1, BadLine))
            return false;
        value = TrimSpaces(std::string_view(r).substr(0, static_cast<std::size_t>(comma - 1)));
        r = TrimSpaces(str_delete(r, 1, comma));
        return true;
    };

    std::string city;
    if (!field(false, city))
        return fail(BadLine);
    out.rec.cityName.assign(city);
    if (!check(!r.empty(), BadLine))
        return fail(BadLine);
    std::string country;
    if (!field(true, country))
        return fail(BadLine);
    out.rec.country.assign(country);

    p = PosOf(',', r);
    if (!check(p > 1, BadLine))
        return fail(BadLine);
    const std::string f = TrimSpaces(std::string_view(r).substr(0, static_cast<std::size_t>(p - 1)));
    const bool offsetChars = std::all_of(
        f.begin(), f.end(), [](char c) { return c == '+' || c == '-' || c == '.' || AsciiText::IsDigit(c); });
    if (!check(offsetChars, BadLine))
        return fail(BadLine);
    out.rec.GMTOffset = OffsetValue(f);
    r = TrimSpaces(str_delete(r, 1, p));

    if (!check(r.find(',') == std::string::npos, BadLine))
        return fail(BadLine);
    out.rec.DLSRule.assign(TrimSpaces(r));
    return out;
}

std::string ListLine(const AirportRec& r) {
    std::string line;
    line.reserve(r.airportCode.size() + r.cityName.size() + r.country.size() + 3);
    line += r.airportCode.view();
    line += '-';
    line += r.cityName.view();
    line += ", ";
    line += r.country.view();
    return line;
}

struct UserEntry {
    AirportRec rec;
    std::size_t line; // index into the sorted lines, for the message about it
};

} // namespace

std::string AsciiUpper(std::string_view text) { return AsciiText::Upper(text); }

AirportRec DecodeRecord(const unsigned char* record) {
    auto text = [record](std::size_t at, std::size_t room) {
        const std::size_t len = std::min<std::size_t>(record[at], room);
        return std::string_view(reinterpret_cast<const char*>(record + at + 1), len);
    };
    AirportRec r;
    r.airportCode.assign(text(0, 3));
    r.cityName.assign(text(4, 39));
    r.country.assign(text(44, 32));
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) // little-endian whatever the machine
        bits = (bits << 8) | record[80 + b];
    r.GMTOffset = std::bit_cast<double>(bits);
    r.DLSRule.assign(text(88, 10));
    return r;
}

const std::vector<AirportRec>& BuiltInAirports() {
    static const std::vector<AirportRec> rows = [] {
        std::vector<AirportRec> v;
        const std::size_t n = detail::kAirportBlockSize / kRecordSize;
        v.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            v.push_back(DecodeRecord(detail::kAirportBlock + i * kRecordSize));
        return v;
    }();
    return rows;
}

std::string TrimSpaces(std::string_view s) { return std::string(AsciiText::Trim(s, AsciiText::Blank::Space)); }

std::string str_delete(const std::string& s, int start, int count) {
    if (count == 0)
        return s;
    const int len = static_cast<int>(s.size());
    if (count > len - start + 1)
        count = len - start + 1;
    if (start < 1 || start > len || count < 0) {
        std::cout << "str_delete: bounds problem.\n"
                  << "parm 1   : " << s << '\n'
                  << "parm 2   : " << start << '\n'
                  << "parm 3   : " << count << '\n'
                  << std::flush;
        std::exit(1);
    }
    std::string out = s;
    out.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
    return out;
}

QuotedField ReadQuotedField(std::string_view text, int startPos) {
    constexpr std::size_t kMaxDepth = 32;
    QuotedField out;
    std::size_t pos = startPos < 1 ? 0 : static_cast<std::size_t>(startPos - 1);
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= text.size() || !IsQuote(text[pos])) {
        out.error = QuoteError::NoQuote;
        out.endPos = static_cast<int>(pos) + 1;
        return out;
    }
    auto unterminated = [&] {
        out.error = QuoteError::Unterminated;
        out.value.clear();
        out.endPos = static_cast<int>(pos) + 1;
        return out;
    };

    std::array<char, kMaxDepth> stack{};
    std::size_t depth = 0;
    std::string buffer;
    for (;;) {
        if (pos >= text.size())
            return unterminated();
        const char c = text[pos++];
        buffer += c;
        if (!IsQuote(c))
            continue;
        if (depth == 0) {
            stack[depth++] = c;
        } else if (c == stack[depth - 1]) {
            if (depth == 1 && pos < text.size() && text[pos] == c) {
                ++pos; // a doubled quote: the buffer keeps one of the two
            } else if (--depth == 0) {
                break;
            }
        } else {
            if (depth == kMaxDepth)
                return unterminated();
            stack[depth++] = c;
        }
    }
    out.value = buffer.substr(1, buffer.size() - 2);
    out.endPos = static_cast<int>(pos) + 1;
    return out;
}

double OffsetValue(std::string_view f) {
    std::size_t i = 0;
    bool negative = false;
    if (i < f.size() && (f[i] == '+' || f[i] == '-'))
        negative = f[i++] == '-';
    auto digits = [&] {
        const std::size_t from = i;
        i += AsciiText::LeadingDigits(f.substr(i));
        return f.substr(from, i - from);
    };
    const std::string_view whole = digits();
    std::string_view fraction;
    if (i < f.size() && f[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (i != f.size() || (whole.empty() && fraction.empty()))
        return 0;
    // from_chars is locale-free, so a decimal comma in the user's locale changes nothing.
    std::string plain = whole.empty() ? std::string("0") : std::string(whole);
    plain += '.';
    plain += fraction.empty() ? std::string_view("0") : fraction;
    double value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return (negative && value != 0) ? -value : value; // "-0" is plain 0
}

ParsedEntry ParseAirportEntry(std::string_view text) {
    return Parse(text, [](bool ok, EntryError) { return ok; });
}

std::string fmterr(int errorCode, int lineNumber, const std::vector<std::string>& sortedLines) {
    const std::string prefix = errorCode == 2 ? "In INI file, bad airport code: " : "in INI file, bad line: ";
    if (lineNumber < 1 || lineNumber > static_cast<int>(sortedLines.size()))
        return prefix;
    return prefix + sortedLines[static_cast<std::size_t>(lineNumber - 1)];
}

void BuildAirportTable() {
    auto& settings = INIUnit::Settings;
    std::vector<std::string> lines;
    if (settings.UserAirportsPresent && settings.UserAirportLines)
        lines = std::move(*settings.UserAirportLines);
    settings.UserAirportLines.reset();

    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return Platform::CompareNoCase(a, b) < 0; });

    std::vector<UserEntry> entries;
    entries.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int lineNumber = static_cast<int>(k) + 1;
        ParsedEntry e = Parse(lines[k], [&](bool ok, EntryError code) {
            const std::string message = fmterr(static_cast<int>(code), lineNumber, lines);
            MeridelFrmUnit::CheckOrAbort(ok, message);
            return ok;
        });
        if (e.error == EntryError::None)
            entries.push_back({e.rec, k});
    }

    // The merge by code. A user entry with a built-in code takes that row's place; any other
    // needs a free slot, and is refused once taking one would leave no room for the built-in
    // rows still to come. Built-in rows are never dropped.
    // Built-in rows are decoded from the record block straight into their slots; no decoded copy
    // of the whole block is kept for this.
    const auto builtInRecord = [](std::size_t row) { return detail::kAirportBlock + row * kRecordSize; };
    const auto builtInCode = [&](std::size_t row) {
        const unsigned char* r = builtInRecord(row);
        return std::string_view(reinterpret_cast<const char*>(r + 1), std::min<std::size_t>(r[0], 3));
    };
    const std::size_t room = g_table.size(), n = std::min(detail::kAirportBlockSize / kRecordSize, room),
                      m = entries.size();
    std::size_t i = 0, j = 0, t = 0;
    const UserEntry* firstRefused = nullptr;
    const auto takeBuiltIn = [&] {
        g_builtInRow[t] = static_cast<std::int16_t>(i + 1);
        g_table[t++] = DecodeRecord(builtInRecord(i++));
    };
    // A user entry that adds a code, when hasRoom says a slot remains beyond what the built-in rows
    // still to come need; the first one refused is reported.
    const auto addUser = [&](bool hasRoom) {
        if (hasRoom) {
            g_builtInRow[t] = 0;
            g_table[t++] = entries[j].rec;
        } else if (!firstRefused) {
            firstRefused = &entries[j];
        }
        ++j;
    };
    while (i < n || j < m) {
        if (j >= m) {
            takeBuiltIn();
        } else if (i >= n) {
            addUser(t < room);
        } else {
            const std::string_view userCode = entries[j].rec.airportCode.view();
            const std::string_view code = builtInCode(i);
            if (userCode == code) {
                g_builtInRow[t] = 0;
                g_table[t++] = entries[j++].rec;
                ++i;
            } else if (userCode < code) {
                addUser(t + (n - i) < room);
            } else {
                takeBuiltIn();
            }
        }
    }
    if (firstRefused) {
        const std::string message =
            "in INI file, too many airports; first line not loaded: " + lines[firstRefused->line];
        MeridelFrmUnit::CheckOrAbort(false, message);
    }

    for (std::size_t k = t; k < static_cast<std::size_t>(g_count); ++k) {
        g_table[k] = AirportRec{};
        g_builtInRow[k] = 0;
    }
    g_count = static_cast<int>(t);
    g_ready = true;
    g_codeIndex.clear();
}

bool AirportsReady() { return g_ready; }

int FindAirport(std::string_view text) {
    CheckReady();
    for (int p = 1; p <= g_count; ++p)
        if (AsciiText::StartsWithNoCase(g_table[static_cast<std::size_t>(p - 1)].airportCode.view(), text))
            return p;
    Platform::PlayAsterisk();
    return 1;
}

int ExactAirport(std::string_view code) {
    CheckReady();
    if (code.size() != 3)
        return 0;
    if (g_codeIndex.empty()) {
        g_codeIndex.reserve(static_cast<std::size_t>(g_count));
        for (int p = 1; p <= g_count; ++p) {
            const std::string_view c = g_table[static_cast<std::size_t>(p - 1)].airportCode.view();
            if (c.size() == 3)
                g_codeIndex.emplace_back(PackedCode(c), p);
        }
        // Stable: of equal codes the first position stays first.
        std::stable_sort(g_codeIndex.begin(), g_codeIndex.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const std::uint32_t key = PackedCode(code);
    const auto it = std::lower_bound(g_codeIndex.begin(), g_codeIndex.end(), key,
                                     [](const auto& entry, std::uint32_t k) { return entry.first < k; });
    return it != g_codeIndex.end() && it->first == key ? it->second : 0;
}

int AirportCount() {
    CheckReady();
    return g_count;
}

std::string AirportCode(int pos) {
    CheckReady();
    return At(pos).airportCode.str();
}

std::string ShortCityName(int pos) {
    CheckReady();
    const std::string_view city = At(pos).cityName.view();
    return std::string(city.substr(0, std::min(city.find(','), city.find('('))));
}

std::string AirportListLine(int pos) {
    CheckReady();
    if (!g_ready)
        return {};
    return ListLine(At(pos));
}

bool ListLineContains(int pos, std::string_view upperText) {
    CheckReady();
    if (!g_ready)
        return false;
    // The upper-cased line on the stack: one pass over the table allocates nothing per row.
    const AirportRec& r = At(pos);
    char line[decltype(r.airportCode)::capacity + 1 + decltype(r.cityName)::capacity + 2 +
              decltype(r.country)::capacity];
    std::size_t n = 0;
    const auto put = [&](std::string_view part) {
        for (const char c : part)
            line[n++] = UpperByte(c);
    };
    put(r.airportCode.view());
    put("-");
    put(r.cityName.view());
    put(", ");
    put(r.country.view());
    return std::string_view(line, n).find(upperText) != std::string_view::npos;
}

std::string AirportHint(int pos) {
    CheckReady();
    if (!g_ready)
        return {};
    const AirportRec& r = At(pos);
    // Fixed, two decimals, padded to six; to_chars ignores the locale's decimal separator.
    const double offset = r.GMTOffset == 0 ? 0.0 : r.GMTOffset; // no "-0.00"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, offset, std::chars_format::fixed, 2);
    std::string number = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0.00");
    if (number.size() < 6)
        number.insert(0, 6 - number.size(), ' ');
    return ListLine(r) + "; " + number + "[" + r.DLSRule.str() + "]";
}

double AirportGMTOffset(int pos) {
    CheckReady();
    return At(pos).GMTOffset;
}

std::string AirportDLSRule(int pos) {
    CheckReady();
    return At(pos).DLSRule.str();
}

int BuiltInRow(int pos) {
    CheckReady();
    if (pos < 1 || pos > g_count)
        return 0;
    return g_builtInRow[static_cast<std::size_t>(pos - 1)];
}

int BuiltInRowOfCode(std::string_view code) {
    const auto& rows = BuiltInAirports();
    const std::string wanted = AsciiUpper(code);
    const auto it = std::lower_bound(rows.begin(), rows.end(), wanted, [](const AirportRec& r, const std::string& c) {
        return r.airportCode.view() < std::string_view(c);
    });
    if (it == rows.end() || it->airportCode.view() != wanted)
        return 0;
    return static_cast<int>(it - rows.begin()) + 1;
}

int NextAirport(int pos) {
    CheckReady();
    return (pos >= 1 && pos < g_count) ? pos + 1 : 1;
}

int PreviousAirport(int pos) {
    CheckReady();
    if (g_count < 1)
        return 1;
    return (pos > 1 && pos <= g_count) ? pos - 1 : g_count;
}

void ResetForTests() {
    for (int k = 0; k < g_count; ++k) {
        g_table[static_cast<std::size_t>(k)] = AirportRec{};
        g_builtInRow[static_cast<std::size_t>(k)] = 0;
    }
    g_count = 0;
    g_ready = false;
    g_codeIndex.clear();
}

} // namespace AirportData
