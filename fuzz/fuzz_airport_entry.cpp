// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The parser of the user's airport entries ("<code>,<city>,<country>,<offset>,<rule>") on
// arbitrary text. Input: the entry text as LoadSettings hands it over.
// Checked beyond "no crash" (and beyond never reaching str_delete's exit, which the fuzzer
// reports as a finding):
//  - the verdict on the code agrees with a plain reading of the text up to its first comma;
//  - an accepted entry never exceeds its fields' room (code 3, city 39, country 32, rule 10),
//    its code is upper case and neither code nor rule holds a comma, its offset is finite;
//  - an accepted entry written back as plain fields parses to the same record;
//  - the offset value agrees with strtod on the texts the grammar accepts;
//  - the quoted-field reader agrees with a plain model of its rules (nested quotes of the other
//    kind, a doubled outer quote, at most 32 open) and stays inside the text.
#include "airports/AirportData.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace AirportData;

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz_airport_entry: property broken: %s\n  entry: [%.*s]\n", what,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

std::string_view TrimBlank(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool PlainFieldSafe(std::string_view v) {
    return !v.empty() && v.find(',') == std::string_view::npos && v.front() != '"' && v.front() != '\'' &&
           v.front() != ' ' && v.back() != ' ';
}

bool SameRecord(const AirportRec& a, const AirportRec& b) {
    return a.airportCode == b.airportCode && a.cityName == b.cityName && a.country == b.country &&
           a.DLSRule == b.DLSRule &&
           std::bit_cast<std::uint64_t>(a.GMTOffset) == std::bit_cast<std::uint64_t>(b.GMTOffset);
}

// "+", "-", digits, then optionally "." and digits, at least one digit in all, nothing after.
bool OffsetGrammar(std::string_view f) {
    std::size_t i = 0, digits = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-'))
        ++i;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        ++digits;
    if (i < f.size() && f[i] == '.')
        for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
            ++digits;
    return i == f.size() && digits > 0;
}

void CheckOffsetValue(std::string_view text) {
    const double mine = OffsetValue(text);
    if (!std::isfinite(mine))
        Fail("offset value not finite", text);
    if (!OffsetGrammar(text)) {
        if (mine != 0)
            Fail("a text outside the offset grammar gives a value", text);
        return;
    }
    const std::string copy(text);
    const double reference = std::strtod(copy.c_str(), nullptr);
    // Beyond the double range the program keeps 0; within it both round correctly.
    if (std::isfinite(reference) && (reference == 0 || std::fabs(reference) >= 2.2250738585072014e-308) &&
        mine != reference)
        Fail("offset value differs from strtod", text);
}

// The quoted-field rules, written the plain way: 1-based positions, a stack of open quotes.
QuotedField ModelQuotedField(std::string_view t, int start) {
    QuotedField out;
    std::size_t i = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) {
        out.error = QuoteError::NoQuote;
        return out;
    }
    std::string stack, buffer;
    for (;;) {
        if (i >= t.size()) {
            out.error = QuoteError::Unterminated;
            return out;
        }
        const char c = t[i++];
        buffer += c;
        if (c != '"' && c != '\'')
            continue;
        if (stack.empty()) {
            stack += c;
        } else if (c == stack.back()) {
            if (stack.size() == 1 && i < t.size() && t[i] == c) {
                ++i;
            } else {
                stack.pop_back();
                if (stack.empty())
                    break;
            }
        } else {
            stack += c;
            if (stack.size() > 32) {
                out.error = QuoteError::Unterminated;
                return out;
            }
        }
    }
    out.value = buffer.substr(1, buffer.size() - 2);
    out.endPos = static_cast<int>(i) + 1;
    return out;
}

void CheckQuotedField(std::string_view text, int start) {
    const QuotedField q = ReadQuotedField(text, start);
    const QuotedField model = ModelQuotedField(text, start);
    if (q.error != model.error || q.value != model.value || (q.error == QuoteError::None && q.endPos != model.endPos))
        Fail("quoted field differs from its rules", text);
    if (q.endPos < 1 || q.endPos > static_cast<int>(text.size()) + 1)
        Fail("quoted field end outside the text", text);
    if (q.error == QuoteError::None && (q.endPos < 3 || q.value.size() + 2 > text.size()))
        Fail("quoted field longer than the text", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedEntry e = ParseAirportEntry(text);

    // The code step, read plainly: a bad line without a comma after something, a bad code unless
    // exactly three characters stand before it.
    const std::string_view r = TrimBlank(text);
    const std::size_t comma = r.find(',');
    if (comma == std::string_view::npos || comma == 0) {
        if (e.error != EntryError::BadLine)
            Fail("no field before the first comma, yet not a bad line", text);
    } else {
        const std::string_view code = TrimBlank(r.substr(0, comma));
        if ((code.size() != 3) != (e.error == EntryError::BadCode))
            Fail("bad-code verdict disagrees with the code text", text);
        if (e.error == EntryError::None && e.rec.airportCode.view() != AsciiUpper(code))
            Fail("code stored other than upper-cased", text);
    }

    CheckOffsetValue(TrimBlank(text));
    // From the first few positions, and from past the end.
    const int last = static_cast<int>(text.size()) + 1;
    for (int start = 0; start <= std::min(last, 8); ++start)
        CheckQuotedField(text, start);
    CheckQuotedField(text, last);

    if (e.error != EntryError::None)
        return 0;
    const AirportRec& rec = e.rec;
    if (rec.airportCode.size() != 3 || rec.cityName.size() > 39 || rec.country.size() > 32 || rec.DLSRule.size() > 10)
        Fail("a field exceeds its room", text);
    if (rec.airportCode.view().find_first_of(",abcdefghijklmnopqrstuvwxyz") != std::string_view::npos)
        Fail("code holds a comma or a lower-case letter", text);
    if (rec.DLSRule.view().find(',') != std::string_view::npos)
        Fail("rule holds a comma", text);
    if (!std::isfinite(rec.GMTOffset))
        Fail("offset not finite", text);

    // Written back as plain fields, the record reads the same.
    if (PlainFieldSafe(rec.cityName.view()) && PlainFieldSafe(rec.country.view()) &&
        (rec.DLSRule.size() == 0 || (rec.DLSRule.view().front() != ' ' && rec.DLSRule.view().back() != ' '))) {
        char number[512];
        const auto res = std::to_chars(number, number + sizeof number, rec.GMTOffset, std::chars_format::fixed);
        if (res.ec != std::errc())
            return 0;
        std::string line(rec.airportCode.view());
        line.append(",").append(rec.cityName.view()).append(",").append(rec.country.view()).append(",");
        line.append(number, res.ptr).append(",").append(rec.DLSRule.view());
        const ParsedEntry again = ParseAirportEntry(line);
        if (again.error != EntryError::None || !SameRecord(again.rec, rec))
            Fail("an accepted entry written back plainly reads differently", text);
    }
    return 0;
}
