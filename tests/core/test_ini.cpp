// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// meridel.ini: the reader/writer rules, LoadSettings, SaveSettings and the first-run guess.
#include "settings_folder_fixture.h"

#include "platform.h"
#include "settings/INIUnit.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// GCC sets __SANITIZE_ADDRESS__ by itself, while Clang answers through __has_feature. The second
// test is nested because a compiler that lacks __has_feature could not parse the call if it stood
// on the same line as the defined() check.
#define MERIDEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERIDEL_TEST_ASAN 1
#endif
#endif
#ifndef MERIDEL_TEST_ASAN
// The macro must end up as 0 or 1, since LoadThenSave negates its value in an #if to decide
// whether the child gets a memory cap.
#define MERIDEL_TEST_ASAN 0
#endif

using namespace std::string_literals;
namespace fs = std::filesystem;
using INIUnit::IniFile;

namespace {

// Compared whole with the message the user would see. A bare \r is the line break in these
// messages, and the blank before it is part of the text.
const std::string kFirstRunMessage = "First time using Meridel? You MUST first go to the \r"
                                     "Settings Windows and set the local time zone! Press the Help button \r"
                                     "for more information.";

// What a first run saves when the PC's zone is at -8 hours, which is where SEA comes from. It is
// compared byte for byte, so the order of the keys and the CRLF ends count. Tests append optional
// keys straight to it, which works because Settings is the last section and the text ends with a
// line break.
const std::string kExampleSettings = "[Settings]\r\n"
                                     "MainTop=100\r\n"
                                     "MainLeft=100\r\n"
                                     "LocalCity=SEA\r\n"
                                     "City1=LHR\r\n"
                                     "City2=GMT\r\n"
                                     "SettingsTop=100\r\n"
                                     "SettingsLeft=100\r\n"
                                     "HelpTop=100\r\n"
                                     "HelpLeft=100\r\n"
                                     "SearchTop=100\r\n"
                                     "SearchLeft=100\r\n"
                                     "DateFormat=mm-dd-yyyy\r\n"
                                     "TimeFormat=h:nn am/pm\r\n"
                                     "CalcTop=100\r\n"
                                     "CalcLeft=100\r\n";
// Starts with the empty line that the writer puts between two sections, so kExampleSettings +
// kExampleAirports is exactly what a later save has to give back.
const std::string kExampleAirports = "\r\n[airports]\r\n=ZZZ,Test,US,-8,US\r\n";

// Makes bytes printable for failure messages: CR becomes the two characters \r, and LF becomes \n
// followed by a real line break, so that a long difference is shown line by line. Other bytes
// outside printable ASCII become hex.
std::string Show(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        // Where char is signed, byte E9 would be negative and print as \xFFFFFFE9. As unsigned it
        // gives \xE9, which with its end mark needs five of the eight bytes in buf.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// ---------------------------------------------------------------- the pure reader/writer

struct LineEndCase {
    const char* name;
    std::string bytes;
};
class IniLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(IniLineEnds, CrLfAndCrLfAllEndALine) {
    // The first member holds the lines before any section, here none. An entry is a comment flag,
    // a key and a value: a comment keeps its whole text in the value, and a line without an equals
    // sign becomes a value with an empty key.
    const IniFile expected{{}, {{"S", {{false, "a", "1"}, {true, "", ";c"}, {false, "", "w"}}}}};
    EXPECT_EQ(IniFile::Parse(GetParam().bytes), expected);
}

// All these spellings must give the same entries. In LfCrIsTwoBreaks the pair counts as two line
// ends, so an empty line follows each line, and the reader drops empty lines inside a section. The
// last line counts even when no break follows it.
INSTANTIATE_TEST_SUITE_P(Reader, IniLineEnds,
                         ::testing::Values(LineEndCase{"Lf", "[S]\na=1\n;c\nw\n"},
                                           LineEndCase{"Cr", "[S]\ra=1\r;c\rw\r"},
                                           LineEndCase{"CrLf", "[S]\r\na=1\r\n;c\r\nw\r\n"},
                                           LineEndCase{"Mixed", "[S]\r\na=1\r;c\nw"},
                                           LineEndCase{"LfCrIsTwoBreaks", "[S]\n\ra=1\n\r;c\n\rw\n\r"},
                                           LineEndCase{"NoFinalBreak", "[S]\na=1\n;c\nw"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct RewriteCase {
    const char* name;
    std::string input;
    std::string output;
};
class IniRewrite : public ::testing::TestWithParam<RewriteCase> {};

// Parsing followed by writing brings a file to its normal form: CRLF ends, no blanks around keys
// and values, one empty line between sections. Both sides go through Show so that a difference in
// invisible bytes can be seen.
TEST_P(IniRewrite, ParseThenSerialize) {
    EXPECT_EQ(Show(IniFile::Parse(GetParam().input).Serialize()), Show(GetParam().output));
}

// FirstEqualsSplits shows the rule for keys: "a = b = c" has key a and value "b = c", and "==" has
// an empty key and the value "=". In HeaderNeedsBothBrackets, "[T" and "T]" are therefore ordinary
// values of section S, written back with a leading equals sign, while "[]" does open a section,
// one with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Writer, IniRewrite,
    ::testing::Values(
        RewriteCase{"CommentsStayInPlace", "[S]\n;one\na=1\n   ; two  \nb=2\n",
                    "[S]\r\n;one\r\na=1\r\n; two\r\nb=2\r\n"},
        RewriteCase{"EntryWithoutEqualsGainsOne", "[airports]\nZZZ,Test,US,-8,US\n",
                    "[airports]\r\n=ZZZ,Test,US,-8,US\r\n"},
        RewriteCase{"BlanksAroundLinesKeysAndValuesGo", "  [S]  \n\n\t key \t=\t two  inner  blanks \t\n\n\n",
                    "[S]\r\nkey=two  inner  blanks\r\n"},
        RewriteCase{"ControlBytesCountAsBlanks",
                    "[S]\n\x01\x1f"
                    "a=1\x0b\x0c\n",
                    "[S]\r\na=1\r\n"},
        RewriteCase{"OneEmptyLineBetweenSectionsNoneAfterLast", "[A]\na=1\n\n\n[B]\n\n\n[C]\nc=3\n\n\n",
                    "[A]\r\na=1\r\n\r\n[B]\r\n\r\n[C]\r\nc=3\r\n"},
        // Lines before the first section are no entries, but they are the user's: kept.
        RewriteCase{"LinesBeforeTheFirstSectionKept", "junk=1\n;top\n\n  # note  \n[S]\na=1\n",
                    "junk=1\r\n;top\r\n\r\n# note\r\n\r\n[S]\r\na=1\r\n"},
        RewriteCase{"BlankLinesBeforeTheFirstHeaderBecomeOne", "# note\n\n\n\n[S]\n", "# note\r\n\r\n[S]\r\n"},
        RewriteCase{"OnlyBlankLinesBeforeTheFirstHeaderGo", "\n\n[S]\na=1\n", "[S]\r\na=1\r\n"},
        RewriteCase{"NoSectionAtAll", "note\n\nmore\n\n\n", "note\r\n\r\nmore\r\n"},
        // A UTF-8 byte-order mark, as editors elsewhere write it, is no part of the first line.
        RewriteCase{"ByteOrderMarkBeforeTheFirstHeaderGoes", "\xEF\xBB\xBF[S]\na=1\n", "[S]\r\na=1\r\n"},
        RewriteCase{"ByteOrderMarkBeforeACommentGoes", "\xEF\xBB\xBF; note\n[S]\n", "; note\r\n\r\n[S]\r\n"},
        RewriteCase{"ByteOrderMarkElsewhereKept", "[S]\na=\xEF\xBB\xBFx\n", "[S]\r\na=\xEF\xBB\xBFx\r\n"},
        RewriteCase{"SameSectionInOtherCaseContinuesTheFirst", "[Settings]\na=1\n[X]\nx=1\n[SETTINGS]\nb=2\n",
                    "[Settings]\r\na=1\r\nb=2\r\n\r\n[X]\r\nx=1\r\n"},
        RewriteCase{"FirstEqualsSplits", "[S]\na = b = c\n==\n=\n", "[S]\r\na=b = c\r\n==\r\n=\r\n"},
        RewriteCase{"QuotesKeptOnRewrite", "[S]\na=\"q\"\nb='r'\n", "[S]\r\na=\"q\"\r\nb='r'\r\n"},
        RewriteCase{"HeaderNeedsBothBrackets", "[S]\n[T\nT]\n[]\nv\n", "[S]\r\n=[T\r\n=T]\r\n\r\n[]\r\n=v\r\n"},
        RewriteCase{"SectionNameKeptAsWritten", "[ My Section ]\na=1\n", "[ My Section ]\r\na=1\r\n"},
        RewriteCase{"BytesBeyondAsciiKept", "[S\xE9]\nk\xFF=\xA0v\xC3\xA9\xA0\n",
                    "[S\xE9]\r\nk\xFF=\xA0v\xC3\xA9\xA0\r\n"},
        RewriteCase{"NulBytesKept", "[S]\na=x\0y\n\0\n"s, "[S]\r\na=x\0y\r\n"s}, RewriteCase{"Empty", "", ""},
        RewriteCase{"OnlyComments", ";a\n;b", ";a\r\n;b\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    // No value means that the key was not found; an empty string means that it is there with
    // nothing after the equals sign. Callers need the difference, because an empty text setting
    // does not fall back to its default.
    std::optional<std::string> value;
};
class IniReadValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadValue, SingleValue) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(IniFile::Parse(c.file).ReadString(c.section, c.key), c.value);
}

// One matching pair of outer quotes is taken off, and what lies inside stays: "x"y" gives x"y. A
// single quote character is not a pair and stays. Names are compared without regard to case for
// ASCII letters alone, so bytes E9 and C9 remain different keys.
INSTANTIATE_TEST_SUITE_P(
    Reader, IniReadValue,
    ::testing::Values(ReadCase{"SectionAndKeyInAnyCase", "[Settings]\nMainTop=5\n", "sEtTiNgS", "MAINTOP", "5"},
                      ReadCase{"ByteOrderMarkBeforeTheHeader", "\xEF\xBB\xBF[Settings]\r\nMainTop=5\r\n", "Settings",
                               "MainTop", "5"},
                      ReadCase{"DoubleQuotesGo", "[S]\na=\"x y\"\n", "S", "a", "x y"},
                      ReadCase{"SingleQuotesGo", "[S]\na='x'\n", "S", "a", "x"},
                      ReadCase{"OnlyTheOuterPairGoes", "[S]\na=\"x\"y\"\n", "S", "a", "x\"y"},
                      ReadCase{"MismatchedQuotesStay", "[S]\na=\"x'\n", "S", "a", "\"x'"},
                      ReadCase{"LoneQuoteStays", "[S]\na=\"\n", "S", "a", "\""},
                      ReadCase{"EmptyQuotesGiveEmpty", "[S]\na=''\n", "S", "a", ""},
                      ReadCase{"QuotesAfterBlanks", "[S]\na =  \"q\"  \n", "S", "a", "q"},
                      ReadCase{"EmptyValue", "[S]\na=\n", "S", "a", ""},
                      ReadCase{"FirstOfTwoWins", "[S]\na=1\nA=2\n", "S", "a", "1"},
                      ReadCase{"CommentIsNoKey", "[S]\n;a=1\n", "S", ";a", std::nullopt},
                      ReadCase{"KeyOfOtherSection", "[T]\na=1\n[S]\nb=2\n", "S", "a", std::nullopt},
                      ReadCase{"NoSuchSection", "[T]\na=1\n", "S", "a", std::nullopt},
                      ReadCase{"BeforeAnySection", "a=1\n[S]\n", "S", "a", std::nullopt},
                      ReadCase{"CaseOnlyFoldsAsciiLetters", "[S]\n\xE9=1\n", "S", "\xC9", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

struct PresentCase {
    const char* name;
    std::string file;
    bool present;
};
class IniSectionPresent : public ::testing::TestWithParam<PresentCase> {};

TEST_P(IniSectionPresent, NeedsAnEntryThatIsNoComment) {
    EXPECT_EQ(IniFile::Parse(GetParam().file).SectionPresent("airports"), GetParam().present);
}

// BareEquals counts as an entry although its key and value are both empty, while any number of
// comments does not. In EntryInLaterHeader the two headers name one section, so the entry under
// the second makes the first present.
INSTANTIATE_TEST_SUITE_P(Reader, IniSectionPresent,
                         ::testing::Values(PresentCase{"Missing", "[x]\na=1\n", false},
                                           PresentCase{"Empty", "[airports]\n[x]\na=1\n", false},
                                           PresentCase{"OnlyComments", "[airports]\n;a\n;b=c\n", false},
                                           PresentCase{"BareEquals", "[airports]\n=\n", true},
                                           PresentCase{"LineWithoutEquals", "[airports]\n;a\nZZZ\n", true},
                                           PresentCase{"UpperCaseHeader", "[AIRPORTS]\n=ZZZ\n", true},
                                           PresentCase{"EntryInLaterHeader", "[airports]\n;a\n[Airports]\nk=v\n",
                                                       true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct WriteCase {
    const char* name;
    std::string input;
    const char* section;
    const char* key;
    std::string value;
    std::string output;
};
class IniWriteValue : public ::testing::TestWithParam<WriteCase> {};

// WriteString changes the parsed file in memory, and the bytes appear with Serialize. The whole
// output is compared, so a write that moved or altered a neighbouring line would fail as well.
TEST_P(IniWriteValue, SetThenSerialize) {
    const WriteCase& c = GetParam();
    IniFile ini = IniFile::Parse(c.input);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(Show(ini.Serialize()), Show(c.output));
}

// A key that exists keeps its place and spelling, a new one goes to the end of its section, and a
// new section to the end of the file. In the line break case, CR and LF each turn into one blank,
// so "x\r\n[T]\ny" stays a single line with two blanks and then one. A value that already has
// outer quotes gets a second pair, because the reader takes one pair off.
INSTANTIATE_TEST_SUITE_P(
    Writer, IniWriteValue,
    ::testing::Values(
        WriteCase{"ExistingKeyKeepsPlaceAndSpelling", "[S]\nmaintop=1\nb=2\n", "S", "MainTop", "7",
                  "[S]\r\nmaintop=7\r\nb=2\r\n"},
        WriteCase{"NewKeyAtEndOfItsSection", "[S]\na=1\n\n[T]\nt=1\n", "s", "b", "2",
                  "[S]\r\na=1\r\nb=2\r\n\r\n[T]\r\nt=1\r\n"},
        WriteCase{"NewSectionAtEndOfFile", "[T]\nt=1\n", "S", "b", "2", "[T]\r\nt=1\r\n\r\n[S]\r\nb=2\r\n"},
        WriteCase{"CommentOnlySectionTakesTheKey", "[S]\n;note\n[T]\n", "S", "a", "1",
                  "[S]\r\n;note\r\na=1\r\n\r\n[T]\r\n"},
        WriteCase{"CommentLookingLikeKeyUntouched", "[S]\n;a=1\n", "S", ";a", "2", "[S]\r\n;a=1\r\n;a=2\r\n"},
        WriteCase{"LineBreakInValueCannotSplitTheLine", "", "S", "a", "x\r\n[T]\ny", "[S]\r\na=x  [T] y\r\n"},
        WriteCase{"QuotedValueGetsAnotherPair", "[S]\na=x\n", "S", "a", "'yyyy'", "[S]\r\na=\"'yyyy'\"\r\n"},
        WriteCase{"BlanksAtTheEndsKeptInQuotes", "", "S", "a", " h:nn ", "[S]\r\na=\" h:nn \"\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// A value written reads back the same, whatever quotes and blanks it has at its ends.
TEST(IniWriteThenRead, ValueComesBackAsWritten) {
    // Chosen for what a reader would otherwise change: outer quotes to strip, blanks at the ends
    // to trim, and a trailing NUL, which counts as a blank. The others look like structure, such
    // as ";no comment" and "[no header]", but are plain text once they stand after the equals
    // sign.
    const std::string values[] = {
        "plain",       "'yyyy'", "\"yyyy\"",      "''",       "\"\"", "'",    "\"",      "'a' and 'b'", "\"x'",
        "'x\"",        " lead",  "trail ",        "  ",       "\t",   "x\0"s, "\"'x'\"", "a=b",         ";no comment",
        "[no header]", "",       "\xEF\xBB\xBFx", "\xA0x\xA0"};
    for (const std::string& value : values) {
        IniFile ini = IniFile::Parse("[S]\na=old\n");
        ini.WriteString("S", "a", value);
        const IniFile reread = IniFile::Parse(ini.Serialize());
        EXPECT_EQ(reread.ReadString("S", "a"), value) << Show(value);
        // Writing the reread file once more must give the same bytes; otherwise a value could gain
        // a further pair of quotes with each save.
        EXPECT_EQ(reread.Serialize(), ini.Serialize()) << Show(value);
    }
}

// A line a program writes into a section of lines reads back as its text, whatever it holds.
TEST(IniLineEntry, ReadsBackAsItsText) {
    // As raw lines several of these would mean something else: ";JFK,Carol" would be a comment,
    // "[team]" a header, "Alice=JFK" a key with a value, and the empty text no entry at all.
    const std::string texts[] = {"JFK,Alice", "=JFK,Bob",         "Alice=JFK",   ";JFK,Carol", "[team]",
                                 " lead,x",   "x,trail ",         "\"JFK,Dan\"", "'x'",        "",
                                 "JFK,A\0B"s, "JFK,\x01\x1B[31m", "\t"};
    for (const std::string& text : texts) {
        IniFile ini = IniFile::Parse("[team]\n=LHR,Ops\n");
        // The section is named in another case than in the file. If ReplaceEntries missed the
        // match and added a second section, the count of one below would fail.
        ini.ReplaceEntries("TEAM", {IniFile::LineEntry(text)});
        const IniFile reread = IniFile::Parse(ini.Serialize());
        // The two size checks are ASSERTs because the lines after them index the first section and
        // its first entry, which would be out of bounds if either were empty.
        ASSERT_EQ(reread.sections.size(), 1u) << Show(text);
        ASSERT_EQ(reread.sections[0].entries.size(), 1u) << Show(text);
        const INIUnit::IniEntry& e = reread.sections[0].entries[0];
        EXPECT_FALSE(e.isComment) << Show(text);
        EXPECT_EQ(e.key, "") << Show(text);
        // The entry holds the value as it stands in the file, with the quotes that protect blanks
        // or quotes at its ends, so they have to come off before it can equal the text.
        EXPECT_EQ(INIUnit::StripQuotes(e.value), text) << Show(text);
    }
}

// Replacing a section's entries leaves the other sections and the lines above them alone; a
// section not there is added at the end.
TEST(IniReplaceEntries, OnlyThatSectionChanges) {
    IniFile ini = IniFile::Parse("; top\r\n[Settings]\r\nCity1=LHR\r\n[team]\r\n=JFK,Alice\r\n;note\r\n"
                                 "[airports]\r\n=ZZZ,Test,US,-8,US\r\n");
    // The second entry is built by hand as a comment: flag set, empty key, text in the value. It
    // comes out as ";kept" without an equals sign, whereas the LineEntry text is written as
    // "=SYD,On call".
    ini.ReplaceEntries("team", {IniFile::LineEntry("SYD,On call"), {true, {}, ";kept"}});
    EXPECT_EQ(Show(ini.Serialize()), Show("; top\r\n\r\n[Settings]\r\nCity1=LHR\r\n\r\n[team]\r\n=SYD,On call\r\n"
                                          ";kept\r\n\r\n[airports]\r\n=ZZZ,Test,US,-8,US\r\n"));
    ini.ReplaceEntries("Other", {IniFile::LineEntry("x")});
    EXPECT_EQ(ini.sections.back().name, "Other");
    EXPECT_EQ(ini.sections.size(), 4u);
    // An empty list takes away the old entries, after which the section no longer counts as
    // present.
    ini.ReplaceEntries("team", {});
    EXPECT_FALSE(ini.SectionPresent("team"));
}

// Whatever comes in, the reader must not crash, and writing what it read then reading that
// back must give the same sections and entries (the same bytes, too).
TEST(IniRoundTrip, AnyBytesReadWriteReadIsStable) {
    // A fixed seed makes the engine give the same numbers on each run, so a failure can be
    // repeated with the same build.
    std::mt19937 rng(20240611);
    // Bytes that mean something to the reader: brackets, equals sign, comment mark, line ends,
    // blanks, both quotes and NUL, with a few letters and high bytes as filler.
    const std::string structural = "[]=;\r\n \t\"'aAbB\xE9\xFF"s + '\0';
    std::vector<std::string> inputs = {std::string(3 << 20, 'x'),                     // a very long line
                                       "[S]\nk=" + std::string(1 << 20, '\0') + "\n", // NULs galore
                                       "[" + std::string(1 << 16, '[') + "]\n" + std::string(1 << 16, '='),
                                       std::string(1 << 16, '\r') + std::string(1 << 16, '\n')};
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Written twice so that the low bytes, with the line ends and NUL among them, also follow the
    // high ones and do not just precede them.
    inputs.push_back(all + all);
    for (int i = 0; i < 3000; ++i) {
        std::string s(std::uniform_int_distribution<std::size_t>(0, 200)(rng), '\0');
        // About one byte in four is arbitrary and the rest come from the structural set. With
        // wholly random bytes, headers, quotes and comments would turn up too seldom in strings of
        // at most 200 bytes.
        for (char& c : s)
            c = (rng() % 4 == 0) ? static_cast<char>(rng() & 0xFF) : structural[rng() % structural.size()];
        inputs.push_back(std::move(s));
    }
    for (const std::string& in : inputs) {
        const IniFile first = IniFile::Parse(in);
        const std::string written = first.Serialize();
        // The first write may change the bytes, as it brings them to the normal form, so the input
        // itself is not compared. What must hold is that reading that form gives the same
        // structure and writing it again the same bytes.
        const IniFile second = IniFile::Parse(written);
        // Cut to 300 bytes because one of the inputs is 3 MiB long and would flood the log.
        ASSERT_EQ(second, first) << Show(in.substr(0, 300));
        ASSERT_EQ(second.Serialize(), written) << Show(in.substr(0, 300));
    }
}

// ---------------------------------------------------------------- the first-run guess

TEST(FirstRunLocalCode, WholeTable) {
    // One code for each whole hour from -11 to 14. Offsets that round to a number outside this
    // range get LHR, as the cases of FirstRunGuess show.
    const std::pair<int, const char*> table[] = {
        {-11, "PPG"}, {-10, "HNL"}, {-9, "ANC"}, {-8, "SEA"}, {-7, "DEN"}, {-6, "ORD"}, {-5, "JFK"},
        {-4, "YHZ"},  {-3, "BUE"},  {-2, "KUS"}, {-1, "FLW"}, {0, "LHR"},  {1, "BER"},  {2, "IST"},
        {3, "BGW"},   {4, "DME"},   {5, "LHE"},  {6, "CGP"},  {7, "JKT"},  {8, "BJS"},  {9, "TYO"},
        {10, "BNE"},  {11, "KNQ"},  {12, "AKL"}, {13, "EAU"}, {14, "CXI"}};
    for (const auto& [offset, code] : table)
        EXPECT_EQ(INIUnit::FirstRunLocalCode(offset), code) << offset;
}

struct GuessCase {
    double offset;
    const char* code;
};
class FirstRunGuess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(FirstRunGuess, RoundsHalvesToEvenAndFallsBackToLHR) {
    EXPECT_EQ(INIUnit::FirstRunLocalCode(GetParam().offset), GetParam().code) << GetParam().offset;
}

INSTANTIATE_TEST_SUITE_P(Rounding, FirstRunGuess,
                         ::testing::Values(GuessCase{5.5, "CGP"}, GuessCase{4.5, "DME"}, GuessCase{-3.5, "YHZ"},
                                           GuessCase{-4.5, "YHZ"}, GuessCase{0.5, "LHR"}, GuessCase{-0.5, "LHR"},
                                           GuessCase{1.5, "IST"}, GuessCase{5.75, "CGP"}, GuessCase{-9.5, "HNL"},
                                           GuessCase{12.75, "EAU"}, GuessCase{4.49, "DME"}, GuessCase{4.51, "LHE"},
                                           GuessCase{14.5, "CXI"}, GuessCase{-11.5, "LHR"}, GuessCase{-12, "LHR"},
                                           GuessCase{15, "LHR"}, GuessCase{1e300, "LHR"}, GuessCase{-1e300, "LHR"},
                                           GuessCase{NAN, "LHR"}, GuessCase{INFINITY, "LHR"}));

// ---------------------------------------------------------------- the settings file on disk

class SettingsFile : public SettingsFolderTest {
  protected:
    // Replaces the question for the PC's zone with offset_. The lambda holds the fixture and reads
    // the member when it is called, so a test may set offset_ at any point before LoadSettings.
    void AddSeams(Platform::Seams& seams) override {
        seams.standardOffsetHours = [this] {
            ++offsetCalls_;
            return offset_;
        };
    }
    double offset_ = 0;
    // Lets a test prove that the zone was not asked for at all, which the resulting settings alone
    // could not show.
    int offsetCalls_ = 0;
};

TEST_F(SettingsFile, NoFileIsAFirstRunWithDefaults) {
    offset_ = -5;
    INIUnit::LoadSettings();
    EXPECT_EQ(messages_, std::vector<std::string>{kFirstRunMessage});
    const INIUnit::INIUnitT& s = INIUnit::Settings;
    EXPECT_EQ(s.LocalCity, "JFK");
    EXPECT_EQ(s.City1, "LHR");
    EXPECT_EQ(s.City2, "GMT");
    // The ten window positions share the default 100, so one loop covers them.
    for (int v : {s.MainTop, s.MainLeft, s.SettingsTop, s.SettingsLeft, s.HelpTop, s.HelpLeft, s.SearchTop,
                  s.SearchLeft, s.CalcTop, s.CalcLeft})
        EXPECT_EQ(v, 100);
    EXPECT_EQ(s.DateFormat, "mm-dd-yyyy");
    EXPECT_EQ(s.TimeFormat, "h:nn am/pm");
    EXPECT_FALSE(s.UserAirportsPresent);
    EXPECT_FALSE(s.UserAirportLines.has_value());
    EXPECT_FALSE(fs::exists(root_ + "/config")) << "reading must create nothing";
}

class FirstRunOffset : public SettingsFile, public ::testing::WithParamInterface<GuessCase> {};

// Takes a few offsets of the guess table through the whole load, to show that the zone's answer
// reaches LocalCity and that the first-run message comes once.
TEST_P(FirstRunOffset, LocalCityFollowsThePcZone) {
    offset_ = GetParam().offset;
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.LocalCity, GetParam().code);
    EXPECT_EQ(messages_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Examples, FirstRunOffset,
                         ::testing::Values(GuessCase{-5, "JFK"}, GuessCase{5.5, "CGP"}, GuessCase{4.5, "DME"},
                                           GuessCase{12.75, "EAU"}, GuessCase{-12, "LHR"}));

struct FirstRunFileCase {
    const char* name;
    std::string file;
};
class FirstRunFile : public SettingsFile, public ::testing::WithParamInterface<FirstRunFileCase> {};

TEST_P(FirstRunFile, NoSettingsEntryMeansFirstRun) {
    // Nine hours gives TYO, which is neither SEA, the default when Settings has entries, nor LHR,
    // the fallback of the guess. LocalCity therefore tells which way the load went.
    offset_ = 9;
    WriteFile(GetParam().file);
    INIUnit::LoadSettings();
    EXPECT_EQ(messages_, std::vector<std::string>{kFirstRunMessage});
    EXPECT_EQ(INIUnit::Settings.LocalCity, "TYO");
}

// A file that exists can still mean a first run: what counts is an entry in Settings that is no
// comment. A key above the header belongs to no section, so LocalCity=JFK there is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunFile,
    ::testing::Values(FirstRunFileCase{"EmptyFile", ""},
                      FirstRunFileCase{"OnlyCommentsInSettings", "[Settings]\n;LocalCity=JFK\n; MainTop=5\n"},
                      FirstRunFileCase{"EmptySettings", "[Settings]\n\n[airports]\n=ZZZ,Test,US,-8,US\n"},
                      FirstRunFileCase{"KeysBeforeTheHeader", "LocalCity=JFK\n[Settings]\n"},
                      FirstRunFileCase{"OtherSectionsOnly", "[dlsrules]\na=b\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFile, SettingsWithOnlyCity1IsNoFirstRun) {
    offset_ = -5;
    WriteFile("[Settings]\r\nCity1=NRT\r\n");
    INIUnit::LoadSettings();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(offsetCalls_, 0) << "the zone is asked on the first run only";
    // SEA is the fixed default for a file that has settings but no LocalCity. The zone's guess for
    // -5 would have been JFK.
    EXPECT_EQ(INIUnit::Settings.LocalCity, "SEA");
    EXPECT_EQ(INIUnit::Settings.City1, "NRT");
    EXPECT_EQ(INIUnit::Settings.City2, "GMT");
}

using NumberKey = std::int32_t INIUnit::INIUnitT::*;
using TextKey = std::string INIUnit::INIUnitT::*;
// One case covers one setting, through a pointer to its member: either number or text is set and
// the other is null, and the null one's expected value is not looked at.
struct ValueCase {
    const char* name;
    std::string body; // the Settings section's lines
    NumberKey number;
    TextKey text;
    std::int32_t expectedNumber;
    std::string expectedText;
};
class SettingsValue : public SettingsFile, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsValue, ReadAsTypedWithDefaults) {
    const ValueCase& c = GetParam();
    // HelpTop=1 keeps Settings from being empty when the body is just a comment, as in
    // CommentedKeyIgnored. Without it the load would be a first run and the check for no messages
    // would fail. For the same reason a case cannot test HelpTop's own default here.
    WriteFile("[Settings]\n" + c.body + "\nHelpTop=1\n");
    INIUnit::LoadSettings();
    ASSERT_TRUE(messages_.empty());
    if (c.number)
        EXPECT_EQ(INIUnit::Settings.*c.number, c.expectedNumber);
    else
        EXPECT_EQ(Show(INIUnit::Settings.*c.text), Show(c.expectedText));
}

using T = INIUnit::INIUnitT;
// A number must be a whole int32 from end to end; anything else gives the default 100, not a
// clamped or partly read value: 2147483647 is taken and 2147483648 gives 100. City codes lose
// their quotes before the cut to three, so "NRTX" gives NRT and not a quote with two letters. The
// cut counts bytes: C3 89 T E becomes C3 89 T.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValue,
    ::testing::Values(ValueCase{"NegativeWhole", "MainTop=-40", &T::MainTop, nullptr, -40, ""},
                      ValueCase{"PlusSign", "MainLeft=+7", &T::MainLeft, nullptr, 7, ""},
                      ValueCase{"LeadingZeros", "SearchLeft=007", &T::SearchLeft, nullptr, 7, ""},
                      ValueCase{"Letters", "MainTop=abc", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"NotWhole", "MainTop=12.5", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"Exponent", "MainTop=1e3", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"Hex", "MainTop=0x10", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"TrailingJunk", "MainTop=12px", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"InnerBlank", "MainTop=- 4", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"SignOnly", "MainTop=-", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"EmptyInteger", "MainTop=", &T::MainTop, nullptr, 100, ""},
                      ValueCase{"Int32Max", "CalcTop=2147483647", &T::CalcTop, nullptr, 2147483647, ""},
                      ValueCase{"Int32Min", "CalcLeft=-2147483648", &T::CalcLeft, nullptr, -2147483647 - 1, ""},
                      ValueCase{"AboveInt32", "CalcTop=2147483648", &T::CalcTop, nullptr, 100, ""},
                      ValueCase{"BelowInt32", "CalcLeft=-2147483649", &T::CalcLeft, nullptr, 100, ""},
                      ValueCase{"ManyDigits", "HelpLeft=99999999999999999999999", &T::HelpLeft, nullptr, 100, ""},
                      ValueCase{"QuotedInteger", "SettingsTop=\"42\"", &T::SettingsTop, nullptr, 42, ""},
                      ValueCase{"BlanksAroundInteger", "  SettingsLeft  =  -3  ", &T::SettingsLeft, nullptr, -3, ""},
                      ValueCase{"KeyInOtherCase", "mAiNlEfT=12", &T::MainLeft, nullptr, 12, ""},
                      ValueCase{"FirstOfTwo", "SearchTop=1\nSearchTop=2", &T::SearchTop, nullptr, 1, ""},
                      ValueCase{"CommentedKeyIgnored", ";HelpLeft=5", &T::HelpLeft, nullptr, 100, ""},
                      ValueCase{"CodeCutToThreeCaseKept", "LocalCity=abcd", nullptr, &T::LocalCity, 0, "abc"},
                      ValueCase{"ShortCode", "City2=X", nullptr, &T::City2, 0, "X"},
                      ValueCase{"EmptyCodeIsNoDefault", "City2=", nullptr, &T::City2, 0, ""},
                      ValueCase{"QuotesGoBeforeTheCut", "City1=\"NRTX\"", nullptr, &T::City1, 0, "NRT"},
                      ValueCase{"CodeCutByBytes", "City1=\xC3\x89TE", nullptr, &T::City1, 0, "\xC3\x89T"},
                      ValueCase{"EmptyTextIsNoDefault", "DateFormat=", nullptr, &T::DateFormat, 0, ""},
                      ValueCase{"QuotedText", "DateFormat='dd-mm-yyyy'", nullptr, &T::DateFormat, 0, "dd-mm-yyyy"},
                      ValueCase{"TextKeptAsIs", "TimeFormat=hh:nn:ss \xE9t\xE9", nullptr, &T::TimeFormat, 0,
                                "hh:nn:ss \xE9t\xE9"},
                      ValueCase{"TextWithEquals", "TimeFormat=a=b", nullptr, &T::TimeFormat, 0, "a=b"},
                      ValueCase{"MissingTextDefault", "City1=NRT", nullptr, &T::DateFormat, 0, "mm-dd-yyyy"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFile, UpperCaseHeaderAndKeysNameTheSameThings) {
    WriteFile("[SETTINGS]\nLOCALCITY=nrt\nMAINTOP=5\n[AIRPORTS]\n=ZZZ,Test,US,-8,US\n");
    INIUnit::LoadSettings();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(INIUnit::Settings.LocalCity, "nrt");
    EXPECT_EQ(INIUnit::Settings.MainTop, 5);
    EXPECT_TRUE(INIUnit::Settings.UserAirportsPresent);
}

struct AirportLinesCase {
    const char* name;
    std::string section; // the airports section's lines, or a whole file when it starts with '['
    std::optional<std::vector<std::string>> lines;
};
class UserAirportLines : public SettingsFile, public ::testing::WithParamInterface<AirportLinesCase> {};

// An entry with a key is handed over as key=value, one without as the bare value. A comment gets
// an equals sign at its end, so "; mine" arrives as "; mine=". When the section has nothing but
// comments, there is no list at all, not an empty one.
TEST_P(UserAirportLines, HandedOverAsWritten) {
    const AirportLinesCase& c = GetParam();
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // asks whether the text begins with a bracket and brings its own header.
    WriteFile("[Settings]\nMainTop=1\n\n" + (c.section.rfind('[', 0) == 0 ? c.section : "[airports]\n" + c.section));
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.UserAirportsPresent, c.lines.has_value());
    EXPECT_EQ(INIUnit::Settings.UserAirportLines, c.lines);
}

using Lines = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Cases, UserAirportLines,
    ::testing::Values(
        AirportLinesCase{"EqualsThenDefinition", "=ZZZ,Test,US,-8,US\n", Lines{"ZZZ,Test,US,-8,US"}},
        AirportLinesCase{"WithoutEquals", "ZZZ,Test,US,-8,US\n", Lines{"ZZZ,Test,US,-8,US"}},
        AirportLinesCase{"CommentGetsEquals", "; mine\n=ZZZ,Test,US,-8,US\n", Lines{"; mine=", "ZZZ,Test,US,-8,US"}},
        AirportLinesCase{"KeyEqualsValue", "ZZZ , Test = x \n", Lines{"ZZZ , Test=x"}},
        AirportLinesCase{"QuotesStrippedFromValue", "=\"ZZZ,'T',US,-8,US\"\nk='v'\n'w'\n",
                         Lines{"ZZZ,'T',US,-8,US", "k=v", "w"}},
        AirportLinesCase{"FileOrderBlankLinesDropped", "=B\n\n\n=A\n;c\n=C\n", Lines{"B", "A", ";c=", "C"}},
        AirportLinesCase{"UpperCaseHeader", "[AIRPORTS]\n=X\n", Lines{"X"}},
        AirportLinesCase{"OnlyComments", ";a\n;b\n", std::nullopt}, AirportLinesCase{"EmptySection", "", std::nullopt},
        AirportLinesCase{"NoSection", "[dlsrules]\n=X\n", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFile, FirstRunFileIsTheFifteenKeysInOrder) {
    offset_ = -8;
    INIUnit::LoadSettings();
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(Show(ReadFile()), Show(kExampleSettings));

    // The user adds an airport by hand; the next run keeps it and shows no first-run message.
    std::ofstream(Path(), std::ios::binary | std::ios::app) << kExampleAirports;
    // Clears the loaded settings as a new start of the program would, while messages_ belongs to
    // the fixture and keeps what the first load said. The list with one message below therefore
    // proves that the second load added none.
    INIUnit::ResetForTests();
    INIUnit::LoadSettings();
    EXPECT_EQ(messages_, std::vector<std::string>{kFirstRunMessage});
    EXPECT_EQ(INIUnit::Settings.UserAirportLines, Lines{"ZZZ,Test,US,-8,US"});
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(Show(ReadFile()), Show(kExampleSettings + kExampleAirports));
}

// Changes A to Z and nothing else, whatever the locale, so bytes beyond ASCII stay as they are and
// positions found in the lowered copy are valid in the original.
std::string AsciiLower(std::string s) {
    for (char& c : s)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
}

// The switches ExactZones and TrayIcon: read when the file has them, written only once set, so
// every other file stays as it was. "KEY" and "key" in a case stand for the switch's name as
// written and in small letters.
struct SwitchCase {
    const char* name;
    std::string settingsLines; // after [Settings]
    std::optional<bool> read;  // what LoadSettings finds
    std::optional<bool> set;   // what the user then chooses, if anything
    std::string writtenLine;   // the line SaveSettings leaves, "" for none
};

using SwitchField = std::optional<bool> INIUnit::INIUnitT::*;
// Ties a switch's key in the file to its member in Settings and to the function that gives its
// state, so that the same cases can run on each switch.
struct SwitchKeyDef {
    const char* key;
    SwitchField value;
    bool (*on)();
};

const SwitchKeyDef kSwitchKeys[] = {
    {"ExactZones", &INIUnit::INIUnitT::ExactZones, &INIUnit::ExactZonesOn},
    {"TrayIcon", &INIUnit::INIUnitT::TrayIcon, &INIUnit::TrayIconOn},
};

// Two passes: "KEY" becomes the name as written, then "key" the name in small letters, so for
// TrayIcon "key = 0" turns into "trayicon = 0". The search goes on behind the inserted text. The
// second pass also runs over names put in by the first, so this works as long as no switch name
// contains "key" in small letters.
std::string WithKey(std::string text, const std::string& key) {
    for (const auto& [from, to] : {std::pair{std::string("KEY"), key}, std::pair{std::string("key"), AsciiLower(key)}})
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

class SwitchKey : public SettingsFile, public ::testing::WithParamInterface<std::tuple<SwitchKeyDef, SwitchCase>> {};

TEST_P(SwitchKey, ReadWhenPresentWrittenOnceSet) {
    const auto& [sw, c] = GetParam();
    // LocalCity=JFK gives Settings an entry, so a case without the switch is still an ordinary
    // load and not a first run.
    WriteFile("[Settings]\nLocalCity=JFK\n" + WithKey(c.settingsLines, sw.key));
    INIUnit::LoadSettings();
    // The member tells three states apart: on, off and not set. The function called next folds the
    // last two into false, which is why both are checked.
    EXPECT_EQ(INIUnit::Settings.*sw.value, c.read);
    EXPECT_EQ(sw.on(), c.read.value_or(false));
    // The other switch is not touched by this one.
    for (const SwitchKeyDef& other : kSwitchKeys) {
        if (other.value != sw.value) {
            EXPECT_EQ(INIUnit::Settings.*other.value, std::nullopt);
        }
    }
    // Asks whether the case makes a choice, not whether the choice is on: SetOffReplacesOn holds
    // false and still goes in here.
    if (c.set)
        INIUnit::Settings.*sw.value = c.set;
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string file = ReadFile();
    const auto at = AsciiLower(file).find(AsciiLower(sw.key)); // the key keeps the case the file gave it
    if (c.writtenLine.empty()) {
        EXPECT_EQ(at, std::string::npos) << Show(file);
    } else {
        ASSERT_NE(at, std::string::npos) << Show(file);
        // Takes the line from the key up to the CR and compares all of it, so "key = 0" has to
        // come back as "key=0", with the file's spelling of the key and without the blanks.
        EXPECT_EQ(file.substr(at, file.find('\r', at) - at), WithKey(c.writtenLine, sw.key));
    }
    for (const SwitchKeyDef& other : kSwitchKeys) {
        if (other.value != sw.value) {
            EXPECT_EQ(AsciiLower(file).find(AsciiLower(other.key)), std::string::npos) << Show(file);
        }
    }
    // Read back by the next run.
    INIUnit::ResetForTests();
    INIUnit::LoadSettings();
    // The user's choice wins where there is one, also when it is false; otherwise the next run
    // must find what this one found, with a value such as "yes" still counting as not set.
    EXPECT_EQ(INIUnit::Settings.*sw.value, c.set ? c.set : c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SwitchKey,
    ::testing::Combine(::testing::ValuesIn(kSwitchKeys),
                       ::testing::Values(SwitchCase{"AbsentStaysAbsent", "", std::nullopt, std::nullopt, ""},
                                         SwitchCase{"On", "KEY=1\n", true, std::nullopt, "KEY=1"},
                                         SwitchCase{"OffIsKept", "key = 0\n", false, std::nullopt, "key=0"},
                                         SwitchCase{"SetOnAppendsTheKey", "", std::nullopt, true, "KEY=1"},
                                         SwitchCase{"SetOffReplacesOn", "KEY=1\n", true, false, "KEY=0"},
                                         // Not a value the program writes: not set, and left in the file untouched.
                                         SwitchCase{"OtherValueIsLeftAsWritten", "KEY=yes\n", std::nullopt,
                                                    std::nullopt, "KEY=yes"})),
    [](const auto& p) { return std::string(std::get<0>(p.param).key) + "_" + std::get<1>(p.param).name; });

// The day planner's place: a file that never opened it keeps exactly its keys; one that has
// them reads and writes them back; the planner's first opening adds them.
TEST_F(SettingsFile, PlannerPlaceIsWrittenOnlyOnceKnown) {
    WriteFile("[Settings]\nLocalCity=JFK\nCalcTop=7\n");
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.PlanTop, std::nullopt);
    EXPECT_EQ(INIUnit::Settings.PlanLeft, std::nullopt);
    ASSERT_TRUE(INIUnit::SaveSettings());
    // Searches for the bare stem in small letters, so that either key would be found in any
    // spelling.
    EXPECT_EQ(AsciiLower(ReadFile()).find("plan"), std::string::npos) << Show(ReadFile());

    WriteFile("[Settings]\nLocalCity=JFK\nplantop=-40\nPlanLeft=1900\n");
    INIUnit::ResetForTests();
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.PlanTop, -40);
    EXPECT_EQ(INIUnit::Settings.PlanLeft, 1900);
    INIUnit::Settings.PlanTop = 12;
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string file = ReadFile();
    // The key keeps the small letters the file gave it, while PlanLeft below, which was not
    // changed, goes back with its own spelling and value.
    EXPECT_NE(file.find("plantop=12\r\n"), std::string::npos) << Show(file);
    EXPECT_NE(file.find("PlanLeft=1900\r\n"), std::string::npos) << Show(file);

    // A first run that opens the planner: the fifteen keys, then the place.
    fs::remove(Path());
    INIUnit::ResetForTests();
    offset_ = -8;
    INIUnit::LoadSettings();
    INIUnit::Settings.PlanTop = 300;
    INIUnit::Settings.PlanLeft = 40;
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(Show(ReadFile()), Show(kExampleSettings + "PlanTop=300\r\nPlanLeft=40\r\n"));
}

// The team window's place is kept the same way, after the planner's.
TEST_F(SettingsFile, TeamPlaceIsWrittenOnlyOnceKnown) {
    WriteFile("[Settings]\nLocalCity=JFK\nPlanTop=3\nPlanLeft=4\n");
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.TeamTop, std::nullopt);
    EXPECT_EQ(INIUnit::Settings.TeamLeft, std::nullopt);
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(AsciiLower(ReadFile()).find("team"), std::string::npos) << Show(ReadFile());

    WriteFile("[Settings]\nLocalCity=JFK\nteamtop=-40\nTeamLeft=1900\n");
    INIUnit::ResetForTests();
    INIUnit::LoadSettings();
    EXPECT_EQ(INIUnit::Settings.TeamTop, -40);
    EXPECT_EQ(INIUnit::Settings.TeamLeft, 1900);

    fs::remove(Path());
    INIUnit::ResetForTests();
    offset_ = -8;
    INIUnit::LoadSettings();
    // The team's place is set before the planner's, yet the planner's keys are expected first: the
    // order in the file comes from the save and not from the order in which the values were set.
    INIUnit::Settings.TeamTop = 120;
    INIUnit::Settings.TeamLeft = 60;
    INIUnit::Settings.PlanTop = 300;
    INIUnit::Settings.PlanLeft = 40;
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(Show(ReadFile()),
              Show(kExampleSettings + "PlanTop=300\r\nPlanLeft=40\r\nTeamTop=120\r\nTeamLeft=60\r\n"));
}

TEST_F(SettingsFile, SwitchesSetOnAFirstRunComeAfterTheFifteenKeys) {
    offset_ = -8;
    INIUnit::LoadSettings();
    INIUnit::Settings.ExactZones = true;
    INIUnit::Settings.TrayIcon = true;
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_EQ(Show(ReadFile()), Show(kExampleSettings + "ExactZones=1\r\nTrayIcon=1\r\n"));
}

TEST_F(SettingsFile, SaveKeepsWhatItDoesNotOwn) {
    WriteFile(";top comment\n"
              "stray line\n"
              "[dlsrules]\n"
              "rule=1\n"
              "\n"
              "[SETTINGS]\n"
              "; my window\n"
              "maintop=5\n"
              "City1=nrt\n"
              "Unknown=keep me\n"
              "DateFormat='dd-mm-yyyy'\n"
              "\n"
              "[airports]\n"
              "; mine\n"
              "ZZZ,Test,US,-8,US\n"
              "\n"
              "=YYY,Other,US,-5,US\n"
              "[other]\n"
              "x\n");
    INIUnit::LoadSettings();
    INIUnit::Settings.MainTop = -40;
    INIUnit::Settings.City2 = "SYD";
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_TRUE(messages_.empty());
    // Keys the file already had stay where they were, with their spelling, and the rest follow at
    // the end of Settings in the order of a first-run file, defaults such as LocalCity=SEA
    // included. DateFormat loses its quotes because dd-mm-yyyy needs none to read back the same.
    // Other sections keep their lines and are brought to the writer's form, so "x" becomes "=x".
    EXPECT_EQ(Show(ReadFile()), Show(";top comment\r\n"
                                     "stray line\r\n"
                                     "\r\n"
                                     "[dlsrules]\r\n"
                                     "rule=1\r\n"
                                     "\r\n"
                                     "[SETTINGS]\r\n"
                                     "; my window\r\n"
                                     "maintop=-40\r\n"
                                     "City1=nrt\r\n"
                                     "Unknown=keep me\r\n"
                                     "DateFormat=dd-mm-yyyy\r\n"
                                     "MainLeft=100\r\n"
                                     "LocalCity=SEA\r\n"
                                     "City2=SYD\r\n"
                                     "SettingsTop=100\r\n"
                                     "SettingsLeft=100\r\n"
                                     "HelpTop=100\r\n"
                                     "HelpLeft=100\r\n"
                                     "SearchTop=100\r\n"
                                     "SearchLeft=100\r\n"
                                     "TimeFormat=h:nn am/pm\r\n"
                                     "CalcTop=100\r\n"
                                     "CalcLeft=100\r\n"
                                     "\r\n"
                                     "[airports]\r\n"
                                     "; mine\r\n"
                                     "=ZZZ,Test,US,-8,US\r\n"
                                     "=YYY,Other,US,-5,US\r\n"
                                     "\r\n"
                                     "[other]\r\n"
                                     "=x\r\n"));
}

TEST_F(SettingsFile, SaveReadsTheFileAfresh) {
    WriteFile("[Settings]\nMainTop=5\n");
    INIUnit::LoadSettings();
    // Edited by hand while the program ran: the new airport must not be lost.
    WriteFile("[Settings]\nMainTop=5\n[airports]\n=ZZZ,Test,US,-8,US\n");
    // This passes just because the save parses the file again and sets its own keys in the result.
    // Writing out what LoadSettings had read would drop the new section.
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_NE(ReadFile().find("[airports]\r\n=ZZZ,Test,US,-8,US\r\n"), std::string::npos);
}

TEST_F(SettingsFile, SaveCreatesMissingParentsPrivately) {
    // Three levels are missing below root_. The root itself gets mode 0755, which differs from the
    // 0700 expected of new folders, so the last check can tell that it was left alone.
    folder_ = root_ + "/home/.config/meridel/";
    ::chmod(root_.c_str(), 0755);
    ASSERT_TRUE(INIUnit::SaveSettings());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ReadFile().substr(0, 12), "[Settings]\r\n");
    for (const char* sub : {"/home", "/home/.config", "/home/.config/meridel"}) {
        struct stat st = {};
        ASSERT_EQ(::stat((root_ + sub).c_str(), &st), 0) << sub;
        // The mask 07777 takes in the set-id and sticky bits too, so the mode has to be 0700 and
        // nothing more.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << sub;
    }
    struct stat st = {};
    ASSERT_EQ(::stat(root_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "an existing folder keeps its mode";
}

// Failures are told, SaveSettings says false, and the old file is left as it was.
// Every case here fails for root too (tests run as root in CI).
TEST_F(SettingsFile, FolderUnderARegularFileIsReported) {
    // A regular file in the middle of the path makes both creating the folder and opening the file
    // fail with ENOTDIR, whatever rights the user has.
    std::ofstream(root_ + "/plainfile") << "x";
    folder_ = root_ + "/plainfile/meridel/";
    EXPECT_FALSE(INIUnit::SaveSettings());
    // Two messages, in order: one for the folder that could not be made and one for the save that
    // failed after it. SaveSettings goes on after the first failure and names the full file path
    // in the second.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "Unable to creatdir \r" + folder_);
    EXPECT_NE(messages_[1].find(folder_ + "meridel.ini"), std::string::npos) << messages_[1];
    EXPECT_NE(messages_[1].find(std::strerror(ENOTDIR)), std::string::npos) << messages_[1];
}

TEST_F(SettingsFile, SettingsPathTakenByAFolderIsReported) {
    // Loading while nothing is there succeeds, so the save that follows is a real attempt. After a
    // load that could not read the file, a save says nothing, as UnreadableSettings checks.
    INIUnit::LoadSettings(); // no file yet: a first run
    EXPECT_EQ(messages_, std::vector<std::string>{kFirstRunMessage});
    messages_.clear();
    // The folder is given something inside so that the last check can show it was neither replaced
    // nor emptied.
    fs::create_directories(Path() + "/inside");
    EXPECT_FALSE(INIUnit::SaveSettings());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(Path()), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(std::strerror(EISDIR)), std::string::npos) << messages_[0];
    EXPECT_TRUE(fs::is_directory(Path() + "/inside"));
}

TEST_F(SettingsFile, ByteOrderMarkKeepsTheFirstSection) {
    // If the three bytes of the mark stayed on the first line, it would not begin with a bracket
    // and the airports section would lose its header.
    WriteFile("\xEF\xBB\xBF[airports]\r\n=ZZZ,Test,US,-8,US\r\n\r\n[Settings]\r\nLocalCity=JFK\r\n");
    INIUnit::LoadSettings();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(INIUnit::Settings.LocalCity, "JFK");
    EXPECT_EQ(INIUnit::Settings.UserAirportLines, Lines{"ZZZ,Test,US,-8,US"});
    ASSERT_TRUE(INIUnit::SaveSettings());
    const std::string head = "[airports]\r\n=ZZZ,Test,US,-8,US\r\n\r\n[Settings]\r\nLocalCity=JFK\r\nMainTop=100\r\n";
    EXPECT_EQ(Show(ReadFile().substr(0, head.size())), Show(head));
}

TEST_F(SettingsFile, QuotedValuesReadBackTheSameAfterEverySave) {
    WriteFile("[Settings]\r\nDateFormat=\"'yyyy'\"\r\nTimeFormat=' h:nn am/pm '\r\n");
    std::string firstSave;
    // One run would not be enough: if the quotes were not renewed on saving, the first load would
    // still give 'yyyy' and the second yyyy. From the second run on, the file must also equal the
    // first save byte for byte.
    for (int run = 1; run <= 3; ++run) {
        INIUnit::ResetForTests();
        INIUnit::LoadSettings();
        EXPECT_EQ(INIUnit::Settings.DateFormat, "'yyyy'") << "run " << run;
        EXPECT_EQ(INIUnit::Settings.TimeFormat, " h:nn am/pm ") << "run " << run;
        ASSERT_TRUE(INIUnit::SaveSettings());
        if (run == 1)
            firstSave = ReadFile();
        else
            EXPECT_EQ(Show(ReadFile()), Show(firstSave)) << "run " << run;
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SettingsFile, FileOfSixteenMebibytesIsStillRead) {
    WriteFile("[Settings]\nMainTop=5\n");
    // Exactly 16,777,216 bytes, the largest size accepted; the TooLarge case has one byte more.
    // Growing the file fills it with NULs, and the reader trims those as blanks.
    fs::resize_file(Path(), 16u << 20); // the rest reads as blanks
    INIUnit::LoadSettings();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(INIUnit::Settings.MainTop, 5);
}

// ---------------------------------------------------------------- what is no settings file

// Everything below a folder as one line each: kind, mode, size or contents, link target, device.
std::vector<std::string> Snapshot(const std::string& root) {
    std::vector<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st = {};
        // lstat looks at a link itself and not at its target, and it opens nothing, so FIFOs and
        // devices can be listed without waiting on them or reading from them.
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        std::string line =
            it->path().string() + " mode " + std::to_string(st.st_mode) + " rdev " + std::to_string(st.st_rdev);
        // Contents are taken from regular files of up to 64 KiB; a larger one, such as the 16 MiB
        // case, is described by its size and change time instead. A link adds its target, so a
        // link that was swapped for another shows up.
        if (S_ISLNK(st.st_mode))
            line += " -> " + fs::read_symlink(it->path()).string();
        else if (S_ISREG(st.st_mode) && st.st_size <= (1 << 16)) {
            std::ifstream in(it->path(), std::ios::binary);
            std::string bytes = Show(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            std::erase(bytes, '\n'); // one line per file
            line += " " + bytes;
        } else if (S_ISREG(st.st_mode))
            line += " size " + std::to_string(st.st_size) + " mtime " + std::to_string(st.st_mtim.tv_nsec);
        lines.push_back(line);
    }
    // The order in which a folder is walked is unspecified, so two snapshots can be compared only
    // after sorting.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Ends each item with a line feed, so no items give an empty string, and one empty item gives a
// single break. An item must not contain a line feed itself; the program's messages can pass
// because they use CR.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += item + '\n';
    return out;
}
// Undoes Joined and relies on the break after the last item. Without it find would give npos, and
// end + 1 would wrap to 0 and start over.
std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t end = joined.find('\n', at);
        items.push_back(joined.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

// What a load and a save did.
struct BoundedRun {
    bool finished = false; // false: the child hung, ran out of memory or crashed
    bool loaded = false;   // what LoadSettings said
    std::vector<std::string> loadMessages, saveMessages;
    std::string localCity;
    bool saved = false;
    std::vector<std::string> beforeSave; // the folder as the save found it
};

class HostileSettingsFile : public SettingsFile {
  protected:
    // LoadSettings, then `between`, then SaveSettings, in a child process with a time limit and
    // a memory cap: a file that makes the reader wait for ever (a FIFO) or read for ever (a zero
    // device) fails the test instead of hanging it or eating the machine's memory.
    BoundedRun LoadThenSave(const std::function<void()>& between = {}, bool asNobody = false) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        // The child has its own copy of Settings and messages_, so what it loads never reaches the
        // parent except through the pipe; changes on disk are shared. It leaves with _exit so that
        // it does not run the test program's exit handlers or flush output buffers copied from the
        // parent.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            ::alarm(10);
#if !MERIDEL_TEST_ASAN // AddressSanitizer reserves far more address space than that
            // Soft and hard limit of 1 GiB of address space, so reading an endless device ends in
            // a failed allocation instead of using up the machine.
            const rlimit cap{1u << 30, 1u << 30};
            ::setrlimit(RLIMIT_AS, &cap);
#endif
            // The group has to go first: once the user is no longer root, the process may not
            // change its group. When the tests already run as an ordinary user nothing is dropped,
            // and a file of mode 0 is unreadable anyway.
            if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            // The report is six fields with a NUL between them: load result, load messages,
            // LocalCity, folder listing, save result, save messages. The NULs are added as
            // characters, because a "\0" string literal would append nothing.
            std::string out = INIUnit::LoadSettings() ? "1" : "0";
            out += '\0' + Joined(messages_) + '\0' + INIUnit::Settings.LocalCity + '\0';
            // What the load said is already in the report, so the last field holds the save's
            // messages alone.
            messages_.clear();
            if (between)
                between();
            // Taken after `between` has made its changes and before the save, so a caller can tell
            // what the save itself did.
            out += Joined(Snapshot(root_)) + '\0';
            out += INIUnit::SaveSettings() ? "1" : "0";
            out += '\0' + Joined(messages_);
            // A pipe may take fewer bytes than offered, so the rest is sent in further rounds. Any
            // failure ends the child with code 4, which the parent counts as not finished.
            for (std::size_t done = 0; done < out.size();) {
                const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0)
                    ::_exit(4);
                done += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent closed its own writing end just above; with that still open, read would never
        // report the end of the data.
        std::string got;
        char buf[4096];
        // Reads until the child's end is closed and waits for its exit afterwards. The other way
        // round, a report larger than the pipe's buffer would leave the child stuck in write and
        // the parent in waitpid. A read interrupted by a signal is tried again.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;)
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        BoundedRun run;
        std::vector<std::string> fields;
        // Splits at each NUL and keeps empty fields, so a run without messages still gives six.
        // The text after the last NUL is a field too, even when it is empty.
        for (std::size_t at = 0;;) {
            const std::size_t end = got.find('\0', at);
            fields.push_back(got.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        // A child ended by the alarm or by a crash has not exited by itself, so WIFEXITED is
        // false. The field count also catches a report that was cut short.
        run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fields.size() == 6;
        if (!run.finished)
            return run;
        run.loaded = fields[0] == "1";
        run.loadMessages = Split(fields[1]);
        run.localCity = fields[2];
        run.beforeSave = Split(fields[3]);
        run.saved = fields[4] == "1";
        run.saveMessages = Split(fields[5]);
        return run;
    }

    // A device node of our own (null 1,3 or zero 1,5), never the system's; "" when this cannot
    // be done here (not root, or a file system that will not open device nodes).
    std::string DeviceNode(unsigned minor) {
        const std::string node = root_ + "/devices/" + std::to_string(minor);
        fs::create_directories(root_ + "/devices");
        if (::geteuid() != 0 || ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0)
            return {};
        // Making the node can succeed on a file system mounted without device access, and then
        // just the opening fails. Trying it here lets the caller skip the test instead of seeing a
        // different error.
        const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return {};
        ::close(fd);
        return node;
    }
};

enum class Hostile { Folder, LinkLoop, NoPermission, Fifo, NullDevice, ZeroDevice, TooLarge };
struct HostileCase {
    const char* name;
    Hostile kind;
    std::string reason;
};
// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSettings : public HostileSettingsFile, public ::testing::WithParamInterface<HostileCase> {};

// The window says so, with the path and the reason, uses the defaults (the zone's guess for the
// local airport) and leaves the file exactly as it is.
TEST_P(UnreadableSettings, IsReportedAndLeftAlone) {
    offset_ = 9;
    bool asNobody = false;
    switch (GetParam().kind) {
    case Hostile::Folder: fs::create_directories(Path() + "/inside"); break;
    case Hostile::LinkLoop:
        fs::create_directories(folder_);
        // The two links point at each other by relative names, which resolve inside folder_, so
        // following either ends in ELOOP.
        fs::create_symlink("loop.ini", Path());
        fs::create_symlink("meridel.ini", folder_ + "loop.ini");
        break;
    case Hostile::NoPermission:
        WriteFile("[Settings]\nMainTop=5\n");
        ::chmod(Path().c_str(), 0);
        ::chmod(root_.c_str(), 0755); // root reads anything: the child runs as nobody
        asNobody = true;
        break;
    case Hostile::Fifo:
        fs::create_directories(folder_);
        // Opening a FIFO to read normally waits until someone opens it to write, and here nobody
        // does. A reader that tried it would be stopped by the child's alarm.
        ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
        break;
    case Hostile::NullDevice:
    case Hostile::ZeroDevice: {
        // Minor number 3 is the null device and 5 the zero device. The settings path is a link to
        // the node, so looking at the link alone would not reveal a device.
        const std::string node = DeviceNode(GetParam().kind == Hostile::NullDevice ? 3 : 5);
        if (node.empty())
            GTEST_SKIP() << "device nodes need root and a file system that opens them";
        fs::create_directories(folder_);
        fs::create_symlink(node, Path());
        break;
    }
    case Hostile::TooLarge:
        WriteFile("[Settings]\nMainTop=5\n");
        // One byte past the limit. FileOfSixteenMebibytesIsStillRead holds the other side of the
        // edge.
        fs::resize_file(Path(), (16u << 20) + 1);
        break;
    }
    const std::vector<std::string> before = Snapshot(root_);
    const BoundedRun run = LoadThenSave({}, asNobody);
    ASSERT_TRUE(run.finished) << "the program hung, ran out of memory or crashed";
    EXPECT_FALSE(run.loaded);
    ASSERT_EQ(run.loadMessages.size(), 1u);
    // The message has the path, the reason and the consequence, with a bare CR between them. The
    // reason is the system's own error text, or the program's wording where the system reports no
    // error.
    EXPECT_EQ(Show(run.loadMessages[0]), Show("Unable to read the settings file " + Path() + '\r' + GetParam().reason +
                                              "\rThe defaults are used, and the file is left as it is."));
    EXPECT_EQ(run.localCity, "TYO");
    // After a failed load the settings in memory are just defaults, so a save would overwrite the
    // user's file with them. It is refused, and without a second message, as the load has already
    // told the user.
    EXPECT_FALSE(run.saved);
    // The streamed operand is evaluated when the check fails, and then the list has at least one
    // item, so the index is valid.
    EXPECT_TRUE(run.saveMessages.empty()) << run.saveMessages[0];
    EXPECT_EQ(Snapshot(root_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(HostileCase{"Folder", Hostile::Folder, std::strerror(EISDIR)},
                      HostileCase{"LinkLoop", Hostile::LinkLoop, std::strerror(ELOOP)},
                      HostileCase{"NoPermission", Hostile::NoPermission, std::strerror(EACCES)},
                      HostileCase{"Fifo", Hostile::Fifo, "Not a regular file (a FIFO)"},
                      HostileCase{"LinkToNullDevice", Hostile::NullDevice, "Not a regular file (a device)"},
                      HostileCase{"LinkToZeroDevice", Hostile::ZeroDevice, "Not a regular file (a device)"},
                      HostileCase{"TooLarge", Hostile::TooLarge, "File too large (over 16 MiB)"}),
    [](const auto& p) { return std::string(p.param.name); });

class SaveOverHostile : public HostileSettingsFile, public ::testing::WithParamInterface<HostileCase> {};

// The file was read, then something that is no regular file took its place: the save is refused
// and nothing is renamed over it.
TEST_P(SaveOverHostile, IsRefusedAndNothingReplaced) {
    WriteFile("[Settings]\nMainTop=5\n");
    std::string node;
    // The node is made just for the device case; for the FIFO it stays empty, and the lambda below
    // uses that to choose what to put in the file's place. Skipping has to happen here, before the
    // child is started.
    if (GetParam().kind == Hostile::NullDevice && (node = DeviceNode(3)).empty())
        GTEST_SKIP() << "device nodes need root and a file system that opens them";
    // Runs in the child between its load and its save, so the load still sees the regular file and
    // the save meets what has replaced it.
    const BoundedRun run = LoadThenSave([&] {
        fs::remove(Path());
        if (node.empty())
            ::mkfifo(Path().c_str(), 0600);
        else
            fs::create_symlink(node, Path());
    });
    ASSERT_TRUE(run.finished) << "the program hung, ran out of memory or crashed";
    EXPECT_TRUE(run.loaded);
    EXPECT_TRUE(run.loadMessages.empty());
    EXPECT_FALSE(run.saved);
    // Here the load went well, so this failure is news to the user and is reported, unlike the
    // silent refusal after a failed load.
    ASSERT_EQ(run.saveMessages.size(), 1u);
    EXPECT_EQ(Show(run.saveMessages[0]), Show("Unable to save the settings to " + Path() + '\r' + GetParam().reason +
                                              "\rThe settings file was left as it was."));
    // Compared with the child's own listing from just before the save. A listing taken in the
    // parent beforehand would still show the regular file that the lambda removed.
    EXPECT_EQ(Snapshot(root_), run.beforeSave);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveOverHostile,
                         ::testing::Values(HostileCase{"Fifo", Hostile::Fifo, "Not a regular file (a FIFO)"},
                                           HostileCase{"LinkToNullDevice", Hostile::NullDevice,
                                                       "Not a regular file (a device)"}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the PC's standard offset

class TzGuard {
  public:
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. tzset
    // makes the C library take up the new zone. TZ belongs to the whole process, so the change
    // holds for any code that runs while the guard lives.
    explicit TzGuard(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Removes the variable if it was not set before, since a TZ that is set but empty does not
    // mean the system's zone.
    ~TzGuard() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

struct ZoneCase {
    const char* name;
    const char* tz;
    double hours;
};
class LocalGMTOffsetZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(LocalGMTOffsetZone, StandardOffsetWhateverTheDate) {
    // Puts the real platform functions back, so that a fixed offset installed by an earlier test
    // cannot answer here.
    Platform::Install(Platform::Defaults());
    TzGuard tz(GetParam().tz);
    EXPECT_DOUBLE_EQ(INIUnit::LocalGMTOffset(), GetParam().hours);
}

// In the two hand-written zones the sign is the reverse of the usual one, as POSIX has it:
// "XST-5:30" lies 5.5 hours east and "XST5" five hours west. Their summer time runs from day 0 at
// 00:00 to day 365 at 25:00, which leaves no gap at the turn of the year.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalGMTOffsetZone,
    ::testing::Values(ZoneCase{"NewYork", "America/New_York", -5}, ZoneCase{"Kolkata", "Asia/Kolkata", 5.5},
                      ZoneCase{"Kathmandu", "Asia/Kathmandu", 5.75}, ZoneCase{"Sydney", "Australia/Sydney", 10},
                      ZoneCase{"London", "Europe/London", 0},
                      // Irish winter time is a negative saving: the law's
                      // standard time is the summer's +1.
                      ZoneCase{"Dublin", "Europe/Dublin", 0}, ZoneCase{"StJohns", "America/St_Johns", -3.5},
                      // Summer time all year round: in effect today, whatever today is.
                      ZoneCase{"AlwaysSummerEast", "XST-5:30XDT,0/0,J365/25", 5.5},
                      ZoneCase{"AlwaysSummerWest", "XST5XDT,0/0,J365/25", -5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LocalGMTOffset, SummerTimeInEffectNowIsLeftOut) {
    Platform::Install(Platform::Defaults());
    TzGuard tz("XST-5:30XDT,0/0,J365/25");
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // Checks the ground the test stands on: were the zone not in summer time now, the last line
    // would pass without proving that summer time is left out.
    ASSERT_EQ(tm.tm_isdst, 1) << "the zone should be in summer time now";
    // With no offset of its own, XDT is one hour ahead of standard time: 5:30 + 1:00 = 6:30, or
    // 23,400 seconds. The result expected below is 5.5 and not 6.5.
    ASSERT_EQ(tm.tm_gmtoff, 6 * 3600 + 30 * 60);
    EXPECT_DOUBLE_EQ(INIUnit::LocalGMTOffset(), 5.5);
}

TEST_F(SettingsFile, FirstRunInDublinGuessesLondon) {
    // Starts from the seams the fixture has installed and changes one, so the others, such as
    // those the fixture relies on for the folder, stay in force.
    Platform::Seams seams = Platform::Current();
    seams.standardOffsetHours = nullptr; // the system's time zone
    Platform::Install(seams);
    TzGuard tz("Europe/Dublin");
    INIUnit::LoadSettings();
    // An offset of 0 gives LHR. Had Dublin's legal standard time of +1 been used, the guess would
    // be BER.
    EXPECT_EQ(INIUnit::Settings.LocalCity, "LHR");
}

} // namespace
