// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The airport record, the built-in rows, the working table assembled from them and the
// user's own entries, and the lookups by code and by position.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AirportData {

// A text of at most N bytes that carries its own length; storing more keeps the first N.
template <std::size_t N> class BoundedText {
  public:
    BoundedText() = default;
    BoundedText(std::string_view s) { assign(s); }
    void assign(std::string_view s) {
        len_ = static_cast<std::uint8_t>(std::min(s.size(), N));
        std::copy_n(s.data(), len_, data_.data());
    }
    std::string_view view() const { return {data_.data(), len_}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return len_; }
    bool operator==(const BoundedText& o) const { return view() == o.view(); }
    static constexpr std::size_t capacity = N;

  private:
    std::uint8_t len_ = 0;
    std::array<char, N> data_{};
};

struct AirportRec {
    BoundedText<3> airportCode;
    BoundedText<39> cityName;
    BoundedText<32> country;
    double GMTOffset = 0;
    BoundedText<10> DLSRule;
};

constexpr int kBuiltInCount = 5522;
constexpr int kTableCapacity = 6000;
constexpr std::size_t kRecordSize = 104;

// The only case conversion: a..z to A..Z, every other byte unchanged.
std::string AsciiUpper(std::string_view text);

// The built-in rows, decoded once from the record block compiled into the program.
const std::vector<AirportRec>& BuiltInAirports();
// One 104-byte record of the block; lengths beyond a field's room are cut to it.
AirportRec DecodeRecord(const unsigned char* record);

// Assembles AirportTable from the built-in rows and INIUnit's user lines (which it releases).
void BuildAirportTable();

// Parsing one user entry text. The numbers are fmterr's error codes, which choose its message.
enum class EntryError { None = 0, BadLine = 1, BadCode = 2 };
struct ParsedEntry {
    EntryError error = EntryError::None;
    AirportRec rec;
};
ParsedEntry ParseAirportEntry(std::string_view text);
std::string fmterr(int errorCode, int lineNumber, const std::vector<std::string>& sortedLines);
std::string TrimSpaces(std::string_view s);
// 1-based, as the entry grammar counts; a range out of bounds reports on stdout and exits(1).
std::string str_delete(const std::string& s, int start, int count);
enum class QuoteError {
    None,
    NoQuote,      // no quote at the start
    Unterminated, // unterminated, or nested too deep
};
struct QuotedField {
    std::string value;
    QuoteError error = QuoteError::None;
    int endPos = 0; // 1-based position after the closing quote
};
QuotedField ReadQuotedField(std::string_view text, int startPos);
double OffsetValue(std::string_view f); // the decimal number the text spells, else 0

// Lookups; positions are 1-based. A position outside 1..6000 gives the empty record's values.
bool AirportsReady();
int FindAirport(std::string_view text);
// The first position whose code is exactly this one (any letter case of a..z), 0 when none is;
// unlike FindAirport it never beeps. Looked up in an index made on first use after each build.
int ExactAirport(std::string_view code);
int AirportCount();
std::string AirportCode(int pos);
std::string ShortCityName(int pos);
std::string AirportListLine(int pos);
// Whether the list line at pos, upper-cased, contains upperText (already upper-cased): the
// search filter, which runs over the whole table on every keystroke without a string per row.
bool ListLineContains(int pos, std::string_view upperText);
std::string AirportHint(int pos);
double AirportGMTOffset(int pos);
std::string AirportDLSRule(int pos);
// The built-in row (1-based, in BuiltInAirports) that the position holds; 0 for a user entry,
// which replaces or adds to the built-in rows and so carries nothing else of theirs.
int BuiltInRow(int pos);
// The built-in row (1-based) whose code is code, any letter case; 0 when none is.
int BuiltInRowOfCode(std::string_view code);
int NextAirport(int pos);
int PreviousAirport(int pos);

// ICAO location indicators (AirportIcao.cpp), compiled in from data/airport-icao.tsv: four
// letters A-Z, one row each at most. The code of a built-in row (1-based); "" for a row
// without one, 0 or a row out of range.
std::string BuiltInIcao(int builtInRow);
// The code of a working-table position: its built-in row's, "" for a user entry.
std::string IcaoCode(int pos);
// The working-table position of the built-in airport whose ICAO code is text (four letters,
// any case); 0 when no row has it or a user entry has replaced that row.
int FindIcao(std::string_view text);
// A code as a person gives it: the table's own (exactly, any letter case), or a built-in airport's
// four-letter ICAO code; 0 when it is neither.
int FindCodeOrIcao(std::string_view code);
// The search filter of the search window and meridel-cli --find: the list line, upper-cased,
// contains upperText (already upper-cased), or upperText is the position's ICAO code. Only a
// whole ICAO code finds a row, so a few letters find the same lines as before.
bool SearchMatches(int pos, std::string_view upperText);

void ResetForTests(); // empty, not-ready table

} // namespace AirportData
