// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "team/Team.h"

#include "airports/AirportData.h"
#include "sun/AirportPositions.h"
#include "text/AsciiText.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace Team {
namespace {

using AsciiText::Blank;
using AsciiText::Trim;
using std::chrono::minutes;

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // U+2026
// What an error message quotes of the line at most, in characters: a 1 MB field is not echoed.
constexpr std::size_t kEchoed = 40;
// Quoted by the errors of ReadLine that concern the whole line; kQuoteHint is added only when the
// label was not quoted, since an unquoted comma pushes the rest of a label into the hours field,
// as in "JFK,Smith, Anna".
constexpr std::string_view kShape = "a line is CODE,Label,HH:MM-HH:MM,DAYS";
constexpr std::string_view kQuoteHint = " (a label that holds a comma is written in quotes)";

std::string_view Trimmed(std::string_view s) { return Trim(s, Blank::Space); }

// The byte length of the UTF-8 sequence starting at s[i]; 1 for a byte that starts none, so an
// ill-formed text is still stepped through and never cut inside a well-formed sequence.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    // The cast matters where char is signed: a byte of 0x80 or more would be negative and match
    // none of the patterns below.
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE2, which starts the ellipsis, shifts to
    // 0xE and so announces 3 bytes.
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as single bytes, which also keeps the loop
    // below from reading past the end.
    if (i + n > s.size())
        return 1;
    // Each following byte must have the form 10xxxxxx; otherwise the lead byte stands alone and
    // the next call starts at the byte after it.
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// The byte offset after the first `count` code points, or npos when the text has no more than
// `count` of them.
std::size_t AfterCodePoints(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < s.size(); ++n) {
        // Tested only while bytes remain, so a text of exactly `count` code points gives npos:
        // with count 3, "abcd" gives 3 and "abc" gives npos.
        if (n == count)
            return i;
        i += SequenceLength(s, i);
    }
    return std::string_view::npos;
}

// Where a text longer than `limit` user-perceived characters (grapheme clusters: a letter and
// its combining marks, a flag, an emoji sequence, by ICU's rules) is cut to leave room for the
// ellipsis: the byte offset after `limit` - 1 of them; none for a text no longer than `limit`.
// Code points when ICU cannot be opened.
std::optional<std::size_t> CutFor(std::string_view s, std::size_t limit) {
    // The first call decides whether a cut is needed at all, the second finds it one code point
    // earlier for the ellipsis. With a limit of 64, 64 code points stay whole and 65 are cut after
    // 63. The limit must be at least 1.
    const auto byCodePoints = [&]() -> std::optional<std::size_t> {
        if (AfterCodePoints(s, limit) == std::string_view::npos)
            return std::nullopt;
        return AfterCodePoints(s, limit - 1);
    };
    // ICU calls do nothing when handed a status that already holds a failure, so one check after
    // both opens covers them both.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UText, decltype(&utext_close)> text(
        utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status), &utext_close);
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    if (U_FAILURE(status) || !text || !breaks)
        return byCodePoints();
    ubrk_setUText(breaks.get(), text.get(), &status);
    if (U_FAILURE(status))
        return byCodePoints();
    // With a UTF-8 text the iterator's boundaries are byte offsets into it.
    std::int32_t cut = ubrk_first(breaks.get());
    // `cut` trails one boundary behind the count. With limit 3, "abcd" has boundaries 1, 2 and 3:
    // the third lies before the end, so the text is too long and the cut stays at 2. For "abc" the
    // third boundary is the end, so nothing is cut.
    for (std::size_t n = 0; n < limit; ++n) {
        const std::int32_t next = ubrk_next(breaks.get());
        if (next == UBRK_DONE || static_cast<std::size_t>(next) >= s.size())
            return std::nullopt;
        if (n + 1 < limit)
            cut = next;
    }
    return static_cast<std::size_t>(cut);
}

// A part of the line as an error message quotes it: cut short, between double quotes.
std::string Echo(std::string_view text) {
    const std::size_t cut = AfterCodePoints(text, kEchoed);
    return '"' + (cut == std::string_view::npos ? std::string(text) : std::string(text.substr(0, cut)) + "...") + '"';
}

constexpr bool IsQuote(char c) { return c == '"' || c == '\''; }

// "H:MM" or "HH:MM", 00:00 to 24:00.
std::optional<minutes> ParseClockTime(std::string_view text) {
    // One or two digits before the colon and exactly two characters after it: "9:00" passes, "9:5"
    // and "009:00" do not.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const auto h = AsciiText::DigitsValue(text.substr(0, colon));
    const auto m = AsciiText::DigitsValue(text.substr(colon + 1));
    // Hour 24 is accepted only as 24:00, which is 1440 minutes, so that working hours can run to
    // the end of the day; "24:30" is refused.
    if (!h || !m || *m > 59 || *h > 24 || (*h == 24 && *m != 0))
        return std::nullopt;
    return minutes{*h * 60 + *m};
}

// Always two digits each, so hours read as "9:00" are written back as "09:00", and 1440 minutes as
// "24:00". The digit arithmetic holds for times from 0 to below 100 hours.
std::string ClockTimeText(minutes t) {
    const auto h = t.count() / 60, m = t.count() % 60;
    std::string s;
    s += static_cast<char>('0' + h / 10);
    s += static_cast<char>('0' + h % 10);
    s += ':';
    s += static_cast<char>('0' + m / 10);
    s += static_cast<char>('0' + m % 10);
    return s;
}

// The hours of a line, or why not.
std::string ReadHours(std::string_view text, Member& m, bool labelQuoted) {
    // An empty result means success. The member is written only after the last check, so a failure
    // leaves its default hours and ownHours untouched.
    const std::string what = "working hours " + Echo(text);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return what + ": expected HH:MM-HH:MM, such as 09:00-17:00" + (labelQuoted ? "" : std::string(kQuoteHint));
    const std::string_view from = Trimmed(text.substr(0, dash)), to = Trimmed(text.substr(dash + 1));
    const auto start = ParseClockTime(from), end = ParseClockTime(to);
    // Tells a mistyped time from text that is no time at all: "25:00" is reported as no time of
    // day, while "nine" gets the expected shape and perhaps the quoting hint.
    const auto looksLikeTime = [](std::string_view t) {
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789:") == std::string_view::npos &&
               t.find(':') != std::string_view::npos;
    };
    // The start is checked before the end, so when both are wrong the message is about the start.
    for (const auto& [part, value] : {std::pair{from, start}, std::pair{to, end}})
        if (!value)
            return what + (looksLikeTime(part) ? ": " + Echo(part) + " is no time of day (00:00 to 24:00)"
                                               : ": expected HH:MM-HH:MM, such as 09:00-17:00" +
                                                     (labelQuoted ? "" : std::string(kQuoteHint)));
    // Equal times are refused too, and so are hours that run past midnight, such as 22:00-06:00.
    // After this check start is before end.
    if (*start >= *end)
        return what + ": the start must come before the end";
    m.start = *start;
    m.end = *end;
    m.ownHours = true;
    return {};
}

// The days of a line, or why not: the first word that is no day's name, else the shape.
std::string ReadDays(std::string_view text, Member& m) {
    // Text that parses to no day at all is treated as an error as well, and goes on to the search
    // below for something to report.
    if (const auto days = WorkWeek::ParseDays(text); days && *days != WorkWeek::kNoDays) {
        m.days = *days;
        m.ownDays = true;
        return {};
    }
    std::size_t i = 0;
    // Splits at blanks and dashes and parses each word alone, so "Mon-Foo" names Foo. When each
    // word passes by itself, the way they are combined is at fault and the last message describes
    // the shape.
    while (i < text.size()) {
        const std::size_t from = text.find_first_not_of(" \t-", i);
        if (from == std::string_view::npos)
            break;
        std::size_t to = text.find_first_of(" \t-", from);
        if (to == std::string_view::npos)
            to = text.size();
        const std::string_view word = text.substr(from, to - from);
        if (!WorkWeek::ParseDays(word))
            return "unknown day " + Echo(word) + ": days are written Sun, Mon, Tue, Wed, Thu, Fri, Sat";
        i = to;
    }
    return "days " + Echo(text) + ": expected a range such as Mon-Fri or days separated by spaces such as Mon Tue Thu";
}

// A label written between quote characters q, the way the [airports] lines quote (a quote
// character of the pair inside is doubled); empty when that way cannot give it back.
std::string QuotedWith(std::string_view label, char q) {
    std::string out(1, q);
    for (const char c : label) {
        out += c;
        if (c == q)
            out += q;
    }
    out += q;
    // The quoted text is read back with the reader that ReadLine uses, and must return the same
    // label and end right after the closing quote. Positions count from 1: for the label a,b the
    // text is 5 characters long and endPos must be 6.
    const AirportData::QuotedField back = AirportData::ReadQuotedField(out, 1);
    if (back.error != AirportData::QuoteError::None || back.value != label ||
        back.endPos != static_cast<int>(out.size()) + 1)
        return {};
    return out;
}

// Written plain, such a label would not come back the same: ReadLine ends it at the comma, takes a
// leading quote as an opening one, and trims blanks at the ends. The label must not be empty,
// because front() needs a character.
bool NeedsQuotes(std::string_view label) {
    return label.find(',') != std::string_view::npos || IsQuote(label.front()) || Trimmed(label) != label;
}

// Double quotes are tried first, single quotes when those cannot carry the label. If neither can,
// the field is empty, which is the case LabelError reports, so a label is to be checked there
// before LineText is called.
std::string LabelField(std::string_view label) {
    if (label.empty() || !NeedsQuotes(label))
        return std::string(label);
    for (const char q : {'"', '\''})
        if (std::string quoted = QuotedWith(label, q); !quoted.empty())
            return quoted;
    return QuotedWith(label, '"'); // LabelError names the label first; see there
}

std::string AmountText(long long amount, std::string_view one) {
    return std::to_string(amount) + " " + std::string(one) + (amount == 1 ? "" : "s");
}

} // namespace

// Reads from left to right and stops at the first error, so only one is reported. The text is
// moved into the line before parsing, because `rest`, `code` and the fields are views into
// line.text and must not outlive it or see it change.
Line ReadLine(std::string text) {
    Line line{std::move(text), std::nullopt, {}};
    // Each message is a finished string before the line is moved out, so the views it quotes are
    // still valid then. A failed line keeps its text and has no member.
    const auto fail = [&line](std::string why) {
        line.error = std::move(why);
        return std::move(line);
    };
    std::string_view rest = Trimmed(line.text);
    if (rest.empty())
        return fail("the line is empty: " + std::string(kShape));

    // Without a comma, find gives npos and substr takes the whole text, so a lone "JFK" passes the
    // code check and fails later for its missing label, while a lone unknown code is reported as
    // unknown.
    const std::size_t comma = rest.find(',');
    const std::string_view code = Trimmed(rest.substr(0, comma));
    if (code.empty())
        return fail("no airport code at the start: " + std::string(kShape));
    Member m;
    m.index = AirportData::FindCodeOrIcao(code);
    if (m.index == 0)
        return fail("unknown airport code " + Echo(code));
    if (comma == std::string_view::npos)
        return fail("no label after the airport code " + Echo(code));
    rest = Trimmed(rest.substr(comma + 1));

    // The label: quoted as the [airports] lines quote, or plain up to the next comma.
    bool quoted = false;
    if (!rest.empty() && IsQuote(rest.front())) {
        // Positions are counted from 1 here, so endPos - 1 is the offset just after the closing
        // quote.
        const AirportData::QuotedField q = AirportData::ReadQuotedField(rest, 1);
        if (q.error != AirportData::QuoteError::None)
            return fail("the label " + Echo(rest) + " opens a quote that does not close");
        m.label = q.value;
        rest = Trimmed(rest.substr(static_cast<std::size_t>(q.endPos - 1)));
        // Both branches leave `rest` empty or starting with a comma, which the field loop relies
        // on when it drops the first character.
        if (!rest.empty() && rest.front() != ',')
            return fail("after the quoted label comes " + Echo(rest) + " where a comma or the end should be");
        quoted = true;
    } else {
        const std::size_t end = rest.find(',');
        m.label = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (m.label.empty())
        return fail("no label after the airport code " + Echo(code));

    // Then, each optional, the hours and the days; an empty field keeps the default.
    std::array<std::string_view, 2> fields{};
    std::size_t count = 0;
    // "JFK,Alice,,Mon-Fri" gives an empty hours field and "Mon-Fri" as days; a trailing comma just
    // adds an empty field. A third field fails even when it is empty.
    while (!rest.empty()) {
        rest.remove_prefix(1); // the comma
        if (count == fields.size())
            return fail("too many fields: " + std::string(kShape) + (quoted ? "" : std::string(kQuoteHint)));
        const std::size_t end = rest.find(',');
        fields[count++] = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (!fields[0].empty())
        if (std::string why = ReadHours(fields[0], m, quoted); !why.empty())
            return fail(std::move(why));
    if (!fields[1].empty()) {
        if (std::string why = ReadDays(fields[1], m); !why.empty())
            return fail(std::move(why));
    } else {
        // ownDays stays false, so LineText leaves these days out and they are looked up again for
        // the airport at the next reading.
        m.days = WorkWeek::AirportWorkDays(m.index);
    }
    line.member = std::move(m);
    return line;
}

// The blank check must come first, since NeedsQuotes looks at the first character. A label is
// refused for its quotes only when neither kind of quoting reads back the same.
std::string LabelError(std::string_view label) {
    if (Trimmed(label).empty())
        return "a member needs a label";
    if (label.find_first_of("\r\n") != std::string_view::npos)
        return "a label is one line";
    if (NeedsQuotes(label) && QuotedWith(label, '"').empty() && QuotedWith(label, '\'').empty())
        return "a label that holds a comma cannot also hold both kinds of quote unpaired";
    return {};
}

// Only the member's own hours and days are written, so the defaults stay defaults. Own days
// without own hours leave the hours field empty to keep the days in their place:
// "TLV,Dana,,Sun-Thu".
std::string LineText(const Member& member) {
    std::string text = AirportData::AirportCode(member.index) + "," + LabelField(member.label);
    if (member.ownHours || member.ownDays) {
        text += ',';
        if (member.ownHours)
            text += ClockTimeText(member.start) + "-" + ClockTimeText(member.end);
    }
    if (member.ownDays)
        text += "," + WorkWeek::DaysText(member.days);
    return text;
}

// The pointers lead into this roster's lines, so they last only while the roster lives and `lines`
// is not changed.
std::vector<const Member*> Roster::Members() const {
    std::vector<const Member*> members;
    for (const Line& line : lines) {
        if (members.size() == kMostMembers)
            break;
        if (line.member)
            members.push_back(&*line.member);
    }
    return members;
}

// Unreadable lines are kept with their error and do not count towards the limit: 103 readable
// lines give a leftOut of 3, however many others stand between them.
Roster ReadRoster(const std::vector<std::string>& lines) {
    Roster roster;
    roster.lines.reserve(lines.size());
    std::size_t readable = 0;
    for (const std::string& text : lines) {
        roster.lines.push_back(ReadLine(text));
        if (roster.lines.back().member)
            ++readable;
    }
    roster.leftOut = readable > kMostMembers ? readable - kMostMembers : 0;
    return roster;
}

Now At(const Member& member, FlightTimes::UtcTime utc, minutes pcOffset, FlightTimes::ClockSource source) {
    using namespace std::chrono;
    Now now;
    // The same source goes to FollowedAt below, so the zone and reason reported belong to the
    // clock whose offset is used here.
    const FlightTimes::WallState state = FlightTimes::AirportClock(member.index, source)(utc);
    now.utcOffset = state.offset;
    now.dst = state.dst;
    // A member at -5 h seen from a PC at +1 h gives -6 h; negative means the member is behind.
    now.fromYou = state.offset - pcOffset;
    now.local = FlightTimes::LocalTime{utc.time_since_epoch() + state.offset};
    const auto day = floor<days>(now.local);
    const FlightTimes::LocalTime pcLocal{utc.time_since_epoch() + pcOffset};
    // Whole local dates are compared, not hours: at 23:30 UTC, with the PC at offset 0 and the
    // member at +2 h, the member's clock shows 01:30 and the shift is 1. floor also rounds down
    // for times before 1970, where truncation would give the wrong day.
    now.dateShift = static_cast<int>((day - floor<days>(pcLocal)).count());
    // Decided by the member's own date, before the hours: any day outside the member's working
    // days is Weekend, even midweek, so Off means a working day outside its hours.
    if (!WorkWeek::Works(member.days, weekday{day}))
        now.work = Work::Weekend;
    else
        now.work =
            WorkWeek::InWorkingHours(member.days, member.start, member.end, now.local) ? Work::AtWork : Work::Off;
    // Takes the UTC instant, not the shifted local time, because the sun's altitude depends on the
    // real moment.
    if (const auto where = AirportPositions::PositionAt(member.index))
        now.sun = SunTimes::LightAt(*where, SunTimes::Instant{utc});
    FlightTimes::Followed followed = FlightTimes::FollowedAt(member.index, utc, source);
    now.zone = std::move(followed.zone);
    now.why = std::move(followed.why);
    return now;
}

std::string ShownLabel(std::string_view label) {
    // No more characters than bytes: a short label is shown whole without asking ICU.
    if (label.size() <= kLabelShown)
        return std::string(label);
    // A label of 65 plain letters shows 63 and the ellipsis, 64 characters in all. A label over 64
    // bytes but within 64 characters gets no cut and is shown whole.
    const std::optional<std::size_t> cut = CutFor(label, kLabelShown);
    return cut ? std::string(label.substr(0, *cut)) + std::string(kEllipsis) : std::string(label);
}

// The sign is taken from the total before dividing, since -30 / 60 is 0 and would lose it: -30
// gives "-0:30", -330 gives "-5:30".
std::string FromYouText(minutes fromYou) {
    const long long total = fromYou.count(), magnitude = std::llabs(total);
    std::string text = total < 0 ? "-" : total > 0 ? "+" : "";
    text += std::to_string(magnitude / 60);
    if (magnitude % 60 == 0)
        return text + " h";
    const long long m = magnitude % 60;
    return text + ":" + static_cast<char>('0' + m / 10) + static_cast<char>('0' + m % 10);
}

// Off leaves the switch and shares the final return, so the function also has a result for a value
// outside the enumeration.
std::string WorkText(Work work) {
    switch (work) {
    case Work::AtWork: return "at work";
    case Work::Weekend: return "weekend";
    case Work::Off: break;
    }
    return "off";
}

std::string SunText(const std::optional<SunTimes::Light>& sun) {
    if (!sun)
        return {};
    switch (*sun) {
    case SunTimes::Light::Day: return "day";
    case SunTimes::Light::Twilight: return "twilight";
    case SunTimes::Light::Night: break;
    }
    return "night";
}

// Uses the same cut label as ShownLabel gives for display. The weekday comes from now.local, so it
// is the member's day, which can differ from the PC's.
std::string SpokenText(const Member& member, const Now& now, std::string_view timeText) {
    static constexpr std::array<std::string_view, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
    const std::chrono::weekday day{std::chrono::floor<std::chrono::days>(now.local)};
    // c_encoding counts from 0 for Sunday, which is why kDays starts there.
    std::string text = ShownLabel(member.label) + ", " + AirportData::ShortCityName(member.index) + " " +
                       AirportData::AirportCode(member.index) + ", " + std::string(timeText) + " " +
                       std::string(kDays[day.c_encoding()]) + ", " + WorkText(now.work) + ", ";
    const long long total = now.fromYou.count(), magnitude = std::llabs(total);
    if (total == 0)
        return text + "the same time as you";
    // Zero parts are left out: -330 minutes reads "5 hours 30 minutes behind you", 45 reads "45
    // minutes ahead of you", and 60 reads "1 hour ahead of you".
    std::string amount;
    if (magnitude >= 60)
        amount = AmountText(magnitude / 60, "hour");
    if (magnitude % 60 != 0)
        amount += (amount.empty() ? "" : " ") + AmountText(magnitude % 60, "minute");
    return text + amount + (total > 0 ? " ahead of you" : " behind you");
}

} // namespace Team
