// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "tzdb/ExactZones.h"

#include "text/AsciiText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// Written here rather than taken from date/tz: that library loads the whole folder (every file
// name, +VERSION, leapseconds) before it answers for one zone, reads files through streams that
// throw on a short file, trusts their counts and offsets, and ignores the footer rule. Its POSIX
// TZ reader (date/ptz.h) rejects the signed change times of TZif version 3 footers
// ("M3.5.0/-1", Greenland) and does not build as C++20.

namespace ExactZones {
namespace {

using std::int64_t;
namespace chr = std::chrono;

// Seconds from 1 January 1970 (the files' epoch) back to 30 December 1899 (the day count's).
constexpr int64_t kDayCountEpoch = -2209161600;
// Bounds the offsets of both the footer and the type records, and sets how far ReadLocal searches.
// The widest a footer can spell, 24:59:59 plus the default hour of daylight time, is 93599 seconds
// and still fits in these 93600.
constexpr int kMaxOffset = 26 * 3600;
constexpr std::size_t kZoneFileCap = std::size_t{256} * 1024;
// Full ("fat") files without a footer rule list every change up to 2037: past the last listed
// change of such a zone its answers would silently lose daylight saving.
constexpr int kListedThrough = 2037;
// Larger than any year's end, so loops that step from change to change stop at it. Test for it
// before adding an offset, which could overflow.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Days from 1 January 1970, negative before it: 30 December 1899 gives -25569, and times 86400
// that is kDayCountEpoch.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    return chr::sys_days{chr::year{y} / chr::month{m} / chr::day{d}}.time_since_epoch().count();
}
// The instants answered for: the years 0 to 10000, so that a look a day beyond 1 or 9999 works.
const int64_t kFirstInstant = DaysFromCivil(0, 1, 1) * 86400;
const int64_t kEndInstant = DaysFromCivil(10001, 1, 1) * 86400;

// Rounds down where plain division rounds towards zero. For -1 / 86400 the quotient is 0 with
// remainder -1, so 1 is taken off and the second before 1970 lands on day -1, 31 December 1969.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Knows nothing of zones: for a local date the caller adds the offset to the UTC seconds first.
chr::year_month_day CivilDate(int64_t secs) {
    return chr::year_month_day{chr::sys_days{chr::days{FloorDiv(secs, 86400)}}};
}
int YearOf(int64_t secs) { return static_cast<int>(CivilDate(secs).year()); }

double ToDayCount(int64_t secs) { return static_cast<double>(secs - kDayCountEpoch) / 86400.0; }

// A day count to whole seconds; empty outside the instants answered for.
std::optional<int64_t> ToSeconds(double dayCount) {
    // Must come first: NaN compares false with everything and would slip through the range test
    // below into the integer cast.
    if (!std::isfinite(dayCount))
        return std::nullopt;
    // Rounds to milliseconds before flooring, so a whole second stored a hair too low as a
    // fraction of a day does not drop to the second before. 0.9996 s becomes 1000 ms and second 1;
    // 0.9994 s stays in second 0.
    const double secs =
        std::floor(std::nearbyint(dayCount * 86400000.0) / 1000.0) + static_cast<double>(kDayCountEpoch);
    // Compared as doubles, because casting a double that int64_t cannot hold is undefined.
    if (secs < static_cast<double>(kFirstInstant) || secs >= static_cast<double>(kEndInstant))
        return std::nullopt;
    return static_cast<int64_t>(secs);
}

// ---- the footer: a POSIX TZ string with the extensions of TZif version 3 ----

struct RuleDate {
    // The kind decides which fields count: n for the first two, month, week and wday for the
    // third.
    enum Kind { JulianNoLeap, ZeroBased, MonthWeekDay } kind = MonthWeekDay;
    int n = 0;                         // Jn: 1..365; n: 0..365
    int month = 1, week = 1, wday = 0; // Mm.w.d
    int time = 2 * 3600;               // local seconds after midnight; -167 to 167 hours

    // The result is wall-clock time counted as if it were UTC; FooterEvents takes off the offset.
    // M3.2.0 at the default 2:00 in 2024 is Sunday 10 March, day 19792, so 1710028800 + 7200 =
    // 1710036000.
    int64_t LocalSeconds(int year) const {
        int64_t days = 0;
        switch (kind) {
        case JulianNoLeap: {
            // Jn never counts 29 February, so from n = 60 a leap year needs one day more: J60 is 1
            // March in every year.
            const bool leap = chr::year{year}.is_leap();
            days = DaysFromCivil(year, 1, 1) + (n - 1) + (leap && n >= 60 ? 1 : 0);
            break;
        }
        // This form does count 29 February: 59 is that day in a leap year and 1 March in others.
        // 365 in a common year runs over to 1 January of the next.
        case ZeroBased: days = DaysFromCivil(year, 1, 1) + n; break;
        case MonthWeekDay: {
            const chr::year_month ym{chr::year{year}, chr::month{static_cast<unsigned>(month)}};
            const chr::weekday wd{static_cast<unsigned>(wday)};
            // Week 5 means the last such weekday, which may be the fourth. Asking for a fifth that
            // the month lacks would give an invalid date.
            const chr::sys_days day = week == 5
                                          ? chr::sys_days{ym / chr::weekday_last{wd}}
                                          : chr::sys_days{ym / chr::weekday_indexed{wd, static_cast<unsigned>(week)}};
            days = day.time_since_epoch().count();
            break;
        }
        }
        // The time may be negative or exceed a day, so the result can leave the named day and even
        // the year. Callers therefore look at neighbouring years too.
        return days * 86400 + time;
    }
};

// Without hasDst the last three fields keep their defaults and mean nothing. The start rule is
// told on the standard clock, the end rule on the daylight clock.
struct Footer {
    int stdOffset = 0; // seconds east of UTC
    bool hasDst = false;
    int dstOffset = 0;
    RuleDate start, end;
};

// A cursor parser for one use: each step moves i_ past what it accepts, and a failed step may
// leave it midway. "CET-1CEST,M3.5.0,M10.5.0/3" gives a standard offset of 3600, a daylight offset
// of 7200, a start at 2:00 and an end at 3:00.
class FooterReader {
  public:
    explicit FooterReader(std::string_view text) : s_(text) {}

    std::optional<Footer> Read() {
        Footer f;
        int west = 0;
        if (!Name() || !Time(west, 24, false))
            return std::nullopt;
        // POSIX counts hours west of Greenwich as positive, so the sign is turned: "EST5" gives
        // -18000.
        f.stdOffset = -west;
        if (AtEnd())
            return Bounded(f);
        if (!Name())
            return std::nullopt;
        f.hasDst = true;
        // With no offset after the second name, daylight time is one hour ahead of standard time.
        f.dstOffset = f.stdOffset + 3600;
        if (!AtEnd() && Peek() != ',') {
            // A written offset may also lie below standard time: "IST-1GMT0" gives 3600 for
            // standard and 0 for daylight. Nothing later may assume that dstOffset is the larger.
            if (!Time(west, 24, false))
                return std::nullopt;
            f.dstOffset = -west;
        }
        // A daylight time needs its rule: the files always carry one.
        if (!Take(',') || !Date(f.start) || !Take(',') || !Date(f.end) || !AtEnd())
            return std::nullopt;
        return Bounded(f);
    }

  private:
    static std::optional<Footer> Bounded(const Footer& f) {
        if (std::abs(f.stdOffset) > kMaxOffset || std::abs(f.dstOffset) > kMaxOffset)
            return std::nullopt;
        return f;
    }
    bool AtEnd() const { return i_ == s_.size(); }
    // Needs !AtEnd(), which callers test first.
    char Peek() const { return s_[i_]; }
    // Moves on only when the byte matches, so an optional part can be tried without losing the
    // place.
    bool Take(char c) {
        if (AtEnd() || Peek() != c)
            return false;
        ++i_;
        return true;
    }

    // "<+0530>" (letters, digits, + and -) or three letters and more.
    bool Name() {
        std::size_t count = 0;
        if (Take('<')) {
            while (!AtEnd() && Peek() != '>') {
                const char c = Peek();
                if (!AsciiText::IsLetter(c) && !AsciiText::IsDigit(c) && c != '+' && c != '-')
                    return false;
                ++i_;
                ++count;
            }
            // The brackets are not counted, the signs and digits are: "<+05>" has just the three
            // it needs.
            return Take('>') && count >= 3;
        }
        while (!AtEnd() && AsciiText::IsLetter(Peek())) {
            ++i_;
            ++count;
        }
        return count >= 3;
    }
    // One to maxDigits decimal digits, and no more.
    bool Number(int& value, int maxDigits) {
        const std::string_view rest = s_.substr(i_);
        // Counts the whole run of digits, so "123" where two are allowed is refused rather than
        // read as 12 with a 3 left over. The length limit also keeps the cast to int in range.
        const std::size_t digits = AsciiText::LeadingDigits(rest);
        const std::optional<std::uint64_t> v = AsciiText::DigitsValue(rest.substr(0, digits));
        if (!v || digits > static_cast<std::size_t>(maxDigits))
            return false;
        value = static_cast<int>(*v);
        i_ += digits;
        return true;
    }
    // [+-]h[h[h]][:mm[:ss]] in seconds; hours up to maxHours.
    bool Time(int& seconds, int maxHours, bool wide) {
        int sign = 1;
        if (Take('-'))
            sign = -1;
        else
            Take('+');
        int h = 0, m = 0, sec = 0;
        // The limit is on the hours alone, so 24:59:59 passes where maxHours is 24.
        if (!Number(h, wide ? 3 : 2) || h > maxHours)
            return false;
        if (Take(':')) {
            if (!Number(m, 2) || m > 59)
                return false;
            if (Take(':') && (!Number(sec, 2) || sec > 59))
                return false;
        }
        // The sign covers minutes and seconds as well: "-3:30" is -(10800 + 1800) = -12600. On
        // failure the caller's value is left as it was.
        seconds = sign * (h * 3600 + m * 60 + sec);
        return true;
    }
    bool Date(RuleDate& d) {
        if (Take('J')) {
            d.kind = RuleDate::JulianNoLeap;
            if (!Number(d.n, 3) || d.n < 1 || d.n > 365)
                return false;
        } else if (Take('M')) {
            d.kind = RuleDate::MonthWeekDay;
            // Weekday 0 is Sunday. It needs no lower test, since Number takes no sign.
            if (!Number(d.month, 2) || d.month < 1 || d.month > 12 || !Take('.') || !Number(d.week, 1) || d.week < 1 ||
                d.week > 5 || !Take('.') || !Number(d.wday, 1) || d.wday > 6)
                return false;
        } else {
            d.kind = RuleDate::ZeroBased;
            if (!Number(d.n, 3) || d.n > 365)
                return false;
        }
        d.time = 2 * 3600;
        // No slash is success and keeps the 2:00 set above. A slash with no valid time after it
        // fails the date.
        return !Take('/') || Time(d.time, 167, true);
    }

    // Borrowed: the text must outlive the reader. The Footer it returns holds no views.
    std::string_view s_;
    std::size_t i_ = 0;
};

struct Info {
    int offset;
    int64_t next; // the next instant at which the offset changes; kNever
};

// The footer's begin and end instants of the years around an instant, in time order; at equal
// instants the end comes first, so a rule of daylight time all year stays on.
struct FooterEvent {
    int64_t at;
    bool dst;
};
std::vector<FooterEvent> FooterEvents(const Footer& f, int fromYear, int toYear) {
    std::vector<FooterEvent> events;
    for (int y = fromYear; y <= toYear; ++y) {
        // Each rule is told on the clock in force before its change, hence the crossed offsets.
        // For New York in 2024 the start is 1710036000 + 18000 = 1710054000, 07:00 UTC.
        events.push_back({f.start.LocalSeconds(y) - f.stdOffset, true});
        events.push_back({f.end.LocalSeconds(y) - f.dstOffset, false});
    }
    // Sorting is needed because south of the equator the end precedes the start within a year. For
    // a year-round rule such as "EST5EDT,0/0,J365/25" both events fall at 05:00 UTC on 1 January,
    // and the start, sorted last, wins.
    std::sort(events.begin(), events.end(), [](const FooterEvent& a, const FooterEvent& b) {
        return a.at != b.at ? a.at < b.at : (!a.dst && b.dst);
    });
    return events;
}

// Replays the rule's events up to t; the last one at or before t decides, so the instant of a
// change already has the new offset.
int FooterOffset(const Footer& f, int64_t t) {
    if (!f.hasDst)
        return f.stdOffset;
    t = std::clamp(t, kFirstInstant, kEndInstant); // a file's last change can lie anywhere
    const int y = YearOf(t + f.stdOffset);
    bool dst = false;
    // Starting two years back leaves an event before t to set the state, even when the rule's time
    // pushes a change over New Year.
    for (const FooterEvent& e : FooterEvents(f, y - 2, y + 1))
        if (e.at <= t)
            dst = e.dst;
    return dst ? f.dstOffset : f.stdOffset;
}

Info FooterInfo(const Footer& f, int64_t t) {
    const int offset = FooterOffset(f, t);
    // Equal offsets make no visible change, and outside the range answered for none is looked for.
    if (!f.hasDst || f.dstOffset == f.stdOffset || t < kFirstInstant || t >= kEndInstant)
        return {offset, kNever};
    const int y = YearOf(t + f.stdOffset);
    // Asks for the offset at the event rather than trusting e.dst: where an end and a start
    // coincide, the offset stays the same and no change may be reported.
    for (const FooterEvent& e : FooterEvents(f, y - 1, y + 2))
        if (e.at > t && FooterOffset(f, e.at) != offset)
            return {offset, e.at};
    return {offset, kNever};
}

// ---- the TZif file ----

struct ZoneData {
    // Kept in step with offsets, index for index. ReadBlock refuses equal or falling times, and
    // InfoAt's binary search relies on that order.
    std::vector<int64_t> times; // the listed changes, ascending
    std::vector<int> offsets;   // the offset from each change on
    int firstOffset = 0;        // before the first change: the file's first type
    // Empty for a version 1 file or a blank footer line; the last listed offset then holds from
    // there on.
    std::optional<Footer> footer;
};

// Big-endian reads over a borrowed buffer. The readers do not check bounds: Has must have covered
// the range first.
class Bytes {
  public:
    explicit Bytes(std::string_view b) : b_(b) {}
    // Compares n with what is left instead of adding pos + n, which could wrap around for a huge
    // count.
    bool Has(std::uint64_t pos, std::uint64_t n) const { return pos <= b_.size() && n <= b_.size() - pos; }
    std::uint32_t U32(std::size_t pos) const {
        return (std::uint32_t(Byte(pos)) << 24) | (std::uint32_t(Byte(pos + 1)) << 16) |
               (std::uint32_t(Byte(pos + 2)) << 8) | std::uint32_t(Byte(pos + 3));
    }
    int64_t I64(std::size_t pos) const {
        const std::uint64_t v = (std::uint64_t(U32(pos)) << 32) | U32(pos + 4);
        return static_cast<int64_t>(v);
    }
    // The step through int32_t restores the sign: FF FF B9 B0 is -18000, not a number above four
    // billion.
    int64_t I32(std::size_t pos) const { return static_cast<std::int32_t>(U32(pos)); }
    unsigned char Byte(std::size_t pos) const { return static_cast<unsigned char>(b_[pos]); }
    std::string_view View(std::size_t pos, std::size_t n) const { return b_.substr(pos, n); }
    std::size_t size() const { return b_.size(); }

  private:
    std::string_view b_;
};

struct Header {
    char version = 0;
    std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

bool ReadHeader(const Bytes& b, std::size_t pos, Header& h) {
    // The header is 44 bytes: 4 of magic, 1 of version, 15 reserved and six counts of 4. The
    // reserved bytes are not looked at.
    if (!b.Has(pos, 44) || b.View(pos, 4) != "TZif")
        return false;
    h.version = static_cast<char>(b.Byte(pos + 4));
    // Version 1 is marked by a zero byte, the later ones by an ASCII digit.
    if (h.version != 0 && h.version != '2' && h.version != '3' && h.version != '4')
        return false;
    h.isutcnt = b.U32(pos + 20);
    h.isstdcnt = b.U32(pos + 24);
    h.leapcnt = b.U32(pos + 28);
    h.timecnt = b.U32(pos + 32);
    // At most 256 types can be used, because each change names its type in a single byte.
    h.typecnt = b.U32(pos + 36);
    h.charcnt = b.U32(pos + 40);
    // Leap-second files ("right/") count time differently; they are not taken.
    return h.typecnt >= 1 && h.typecnt <= 256 && h.charcnt >= 1 && h.leapcnt == 0 &&
           (h.isutcnt == 0 || h.isutcnt == h.typecnt) && (h.isstdcnt == 0 || h.isstdcnt == h.typecnt);
}

// Summed in 64 bits, so counts near 2^32 cannot wrap to a small size. With 2 changes, 2 types and
// 8 name bytes, the 64-bit block takes 16 + 2 + 12 + 8 = 38 bytes and the 32-bit block 30.
std::uint64_t BlockSize(const Header& h, std::uint64_t timeSize) {
    return std::uint64_t(h.timecnt) * timeSize + h.timecnt + std::uint64_t(h.typecnt) * 6 + h.charcnt +
           std::uint64_t(h.leapcnt) * (timeSize + 4) + h.isstdcnt + h.isutcnt;
}

// Reads one data block after its header, every value checked.
bool ReadBlock(const Bytes& b, std::size_t pos, const Header& h, int timeSize, ZoneData& z) {
    // This one test covers the unchecked reads below, since they all lie within the block's size.
    if (!b.Has(pos, BlockSize(h, static_cast<std::uint64_t>(timeSize))))
        return false;
    const std::size_t times = pos, indices = times + std::size_t(h.timecnt) * std::size_t(timeSize),
                      types = indices + h.timecnt;
    std::vector<int> typeOffsets(h.typecnt);
    for (std::size_t k = 0; k < h.typecnt; ++k) {
        // A type record is 6 bytes: a signed 32-bit offset, the daylight flag and the index of its
        // name. The last two are checked but not kept, as daylight time is later told from the
        // offsets.
        const int64_t utoff = b.I32(types + 6 * k);
        const unsigned isdst = b.Byte(types + 6 * k + 4);
        const unsigned desig = b.Byte(types + 6 * k + 5);
        if (utoff < -kMaxOffset || utoff > kMaxOffset || isdst > 1 || desig >= h.charcnt)
            return false;
        typeOffsets[k] = static_cast<int>(utoff);
    }
    z.times.clear();
    z.offsets.clear();
    z.times.reserve(h.timecnt);
    z.offsets.reserve(h.timecnt);
    for (std::size_t k = 0; k < h.timecnt; ++k) {
        const int64_t t = timeSize == 8 ? b.I64(times + 8 * k) : b.I32(times + 4 * k);
        const unsigned type = b.Byte(indices + k);
        // Times must rise strictly; a repeated time would leave two offsets for one instant.
        if (type >= h.typecnt || (!z.times.empty() && t <= z.times.back()))
            return false;
        z.times.push_back(t);
        z.offsets.push_back(typeOffsets[type]);
    }
    z.firstOffset = typeOffsets[0];
    return true;
}

// On false z may be half filled, so the caller has to discard it, as ZoneFromBytes does.
bool ParseZone(std::string_view bytes, ZoneData& z) {
    const Bytes b(bytes);
    Header h;
    if (!ReadHeader(b, 0, h))
        return false;
    // Version 1 has one block with 32-bit times and no footer.
    if (h.version == 0)
        return ReadBlock(b, 44, h, 4, z);
    // Version 2 and later: the 32-bit block is skipped (its size still checked), then the 64-bit
    // header and block, then the footer between two newlines.
    const std::uint64_t second = 44 + BlockSize(h, 4);
    // Shows that the first block fits in the file, which also makes the later cast to size_t lose
    // nothing.
    if (!b.Has(0, second))
        return false;
    Header h2;
    if (!ReadHeader(b, static_cast<std::size_t>(second), h2) || h2.version < '2')
        return false;
    const std::size_t data = static_cast<std::size_t>(second) + 44;
    if (!ReadBlock(b, data, h2, 8, z))
        return false;
    const std::size_t footer = data + static_cast<std::size_t>(BlockSize(h2, 8));
    if (!b.Has(footer, 1) || b.Byte(footer) != '\n')
        return false;
    std::size_t close = footer + 1;
    // Accepts up to 256 printable ASCII characters; the 257th has close - footer at 257 and is
    // refused.
    while (close < b.size() && b.Byte(close) != '\n') {
        const unsigned char c = b.Byte(close);
        if (c < 0x20 || c > 0x7e || close - footer > 256)
            return false;
        ++close;
    }
    // No closing newline means the file was cut short, so the zone is refused rather than used
    // with half a rule.
    if (close == b.size())
        return false;
    const std::string_view text = b.View(footer + 1, close - footer - 1);
    if (!text.empty()) {
        // A rule that cannot be read fails the whole zone. Going on without it would freeze the
        // last listed offset.
        z.footer = FooterReader(text).Read();
        if (!z.footer)
            return false;
    }
    return true;
}

Info InfoAt(const ZoneData& z, int64_t t) {
    const auto& T = z.times;
    // From the last listed change on the footer rules, at that very instant too, and for all times
    // if nothing is listed.
    if (T.empty() || t >= T.back()) {
        if (z.footer)
            return FooterInfo(*z.footer, t);
        return {T.empty() ? z.firstOffset : z.offsets.back(), kNever};
    }
    // k counts the changes at or before t, so k - 1 is the one in force. With changes at 100 and
    // 200, t = 150 gives k = 1, the offset from 100, and the search for the next change begins at
    // 200.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(T.begin(), T.end(), t) - T.begin());
    const int offset = k == 0 ? z.firstOffset : z.offsets[k - 1];
    // Passes over changes that keep the offset, such as a new abbreviation alone.
    for (std::size_t j = k; j < T.size(); ++j)
        if (z.offsets[j] != offset)
            return {offset, T[j]};
    if (!z.footer)
        return {offset, kNever};
    // The rest of the list keeps this offset, so the footer's first instant is T.back(). If its
    // offset differs there, that is the change; otherwise its own next one is.
    const Info after = FooterInfo(*z.footer, T.back());
    return {offset, after.offset != offset ? T.back() : after.next};
}

// The instants at which a local time is shown (ascending), or, in a skipped hour, the change
// that skips it and the offset before.
struct Readings {
    // Empty in a skipped hour, one entry normally, two in a repeated hour.
    std::vector<int64_t> instants;
    int64_t gapAt = 0;
    int offsetBefore = 0;
};
// Cuts the time around the local value into spans of constant offset, turns the local time into
// UTC with each span's offset and keeps those results that fall inside their own span.
Readings ReadLocal(const ZoneData& z, int64_t local) {
    struct Span {
        int64_t from, to;
        int offset;
    };
    std::vector<Span> spans;
    // An instant lies at most 26 hours from its local time; the extra hour is margin.
    const int64_t window = kMaxOffset + 3600;
    int64_t from = local - window;
    for (Info info = InfoAt(z, from);; info = InfoAt(z, from)) {
        spans.push_back({from, info.next, info.offset});
        // The last condition guards against an endless loop if a change does not lie ahead.
        if (info.next == kNever || info.next > local + window || info.next <= from)
            break;
        from = info.next;
    }
    Readings r;
    for (const Span& s : spans) {
        // New York, 3 November 2024, 1:30: the change is at 06:00 UTC. At -4 hours the reading is
        // 05:30, before it, and at -5 hours 06:30, after it, so both count. Spans are half-open,
        // so the instant of a change belongs to one span.
        const int64_t at = local - s.offset;
        if (at >= s.from && at < s.to)
            r.instants.push_back(at);
    }
    if (r.instants.empty()) {
        // A forward jump skips the wall times from the change at the old offset up to the change
        // at the new one: 2:00 to 3:00 for -5 to -4 hours at 07:00 UTC. Only spans with a
        // successor are used, so kNever is never added to.
        for (std::size_t k = 0; k + 1 < spans.size(); ++k)
            if (local >= spans[k].to + spans[k].offset && local < spans[k].to + spans[k + 1].offset) {
                r.gapAt = spans[k].to;
                r.offsetBefore = spans[k].offset;
                break;
            }
    }
    return r;
}

// ---- the zones ----

struct Segment {
    // A segment runs to the start of the next, the last one to the year's end.
    int64_t start; // UTC seconds since 1970
    int offset;    // seconds
};

struct YearData {
    Status status = Status::Known;
    int year = 0;
    int64_t begin = 0, end = 0; // UTC seconds: the year's first instant and the next year's
    std::vector<Segment> segments;
    int lowest = 0;
    std::vector<Change> changes;
    std::string hint;
};

// One cached zone, failures included. The years are worked out on demand by YearFor.
struct ZoneEntry {
    Status status = Status::NoDatabase;
    ZoneData data;
    // 0 sets no limit.
    int lastChangeYear = 0;        // footerless files: the year of the last listed change
    std::map<int, YearData> years; // node-based: hints stay put while years are added
    // The year YearAt found last. It points into years, so nothing may be erased from that map
    // while it is set.
    const YearData* last = nullptr;
};

bool g_withoutDatabase = false;
int g_generation = 0;
std::optional<std::string> g_folder;
enum class Database { NotLookedFor, There, Missing };
Database g_database = Database::NotLookedFor;
// std::less<> lets find take a string_view without building a string. References to entries hold
// until ResetForTests clears the map.
std::map<std::string, ZoneEntry, std::less<>> g_zones;

const std::string& Folder() {
    // The environment is read once; a later change of TZDIR counts only after ResetForTests. Unset
    // and empty both give the default folder.
    if (!g_folder) {
        const char* dir = std::getenv("TZDIR");
        std::string folder = dir && *dir ? dir : "/usr/share/zoneinfo";
        // Strips closing slashes but leaves "/" itself. SameZoneFile compares paths as text and
        // needs one spelling.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        g_folder = std::move(folder);
    }
    return *g_folder;
}

bool HaveDatabase() {
    if (g_withoutDatabase)
        return false;
    if (g_database == Database::NotLookedFor) {
        struct stat st = {};
        // stat follows links, so a link to a folder counts as one. The answer is kept, even
        // Missing.
        g_database = ::stat(Folder().c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? Database::There : Database::Missing;
    }
    return g_database == Database::There;
}

ZoneEntry ZoneFromBytes(std::string_view bytes) {
    ZoneEntry e;
    if (!ParseZone(bytes, e.data)) {
        // Drops what ParseZone stored before it failed.
        e.data = {};
        e.status = Status::Unreadable;
        return e;
    }
    e.status = Status::Known;
    // A footer answers for later years, so only a zone that lists changes without one gets a last
    // year. A change outside the instants answered for leaves it at 0.
    if (!e.data.footer && !e.data.times.empty()) {
        const int64_t lastChange = e.data.times.back();
        if (lastChange > kFirstInstant && lastChange < kEndInstant)
            e.lastChangeYear = YearOf(lastChange);
    }
    return e;
}

ZoneEntry LoadZone(std::string_view name) {
    ZoneEntry e;
    // Tested ahead of the name, so with no database every uncached name gives NoDatabase, even a
    // malformed one.
    if (!HaveDatabase()) {
        e.status = Status::NoDatabase;
        return e;
    }
    // Must precede the building of the path: it stops names with ".." or a leading slash from
    // being joined to the folder.
    if (!IsZoneName(name)) {
        e.status = Status::UnknownZone;
        return e;
    }
    std::string bytes;
    switch (ReadSmallFile(Folder() + "/" + std::string(name), kZoneFileCap, bytes)) {
    case FileRead::Missing: e.status = Status::UnknownZone; return e;
    case FileRead::Unusable: e.status = Status::Unreadable; return e;
    case FileRead::Read: break;
    }
    return ZoneFromBytes(bytes);
}

// Loads a zone on first use and keeps the outcome, good or bad: a zone file added after a failed
// lookup is not seen until ResetForTests. The insertion itself can still throw, so callers wrap
// this in their own try.
ZoneEntry& Entry(std::string_view name) {
    if (const auto it = g_zones.find(name); it != g_zones.end())
        return it->second;
    ZoneEntry e;
    try {
        e = LoadZone(name);
    } catch (...) {
        e = ZoneEntry{};
        e.status = Status::Unreadable;
    }
    return g_zones.emplace(std::string(name), std::move(e)).first->second;
}

// The UTC of local midnight of 1 January (the first instant of that local day).
int64_t YearStart(const ZoneData& z, int year) {
    const int64_t local = DaysFromCivil(year, 1, 1) * 86400;
    const Readings r = ReadLocal(z, local);
    // If midnight comes twice, the earlier one starts the year.
    if (!r.instants.empty())
        return r.instants.front();
    // A skipped midnight makes the change itself the first instant of the day.
    return r.gapAt != 0 ? r.gapAt : local - InfoAt(z, local).offset;
}

const YearData& YearFor(ZoneEntry& e, int year) {
    if (const auto it = e.years.find(year); it != e.years.end())
        return it->second;
    YearData y;
    y.year = year;
    y.begin = YearStart(e.data, year);
    // The same function gives this end and the next year's begin, so consecutive years meet
    // without gap or overlap.
    y.end = YearStart(e.data, year + 1);
    // A last change in 2037 puts 2038 beyond the data, while a zone whose last change was in 1995
    // is taken as settled and still answers for 2030. begin and end are set in either case.
    if ((e.lastChangeYear >= kListedThrough && year > e.lastChangeYear) || year < 0 || year > 10000) {
        y.status = Status::BeyondData;
        return e.years.emplace(year, std::move(y)).first->second;
    }
    // Steps from change to change, and a new segment starts only where the offset differs.
    for (int64_t t = y.begin; t < y.end;) {
        const Info info = InfoAt(e.data, t);
        if (y.segments.empty() || y.segments.back().offset != info.offset)
            y.segments.push_back({t, info.offset});
        if (info.next <= t)
            break;
        t = info.next;
    }
    // Keeps segments from being empty, which front() below and the search in AtSeconds rely on.
    if (y.segments.empty())
        y.segments.push_back({y.begin, InfoAt(e.data, y.begin).offset});
    // Daylight time is whatever lies above the year's lowest offset, not what the file flags. A
    // zone whose flagged period is the lower one thus still shows its summer as the saving.
    y.lowest = y.segments.front().offset;
    for (const Segment& s : y.segments)
        y.lowest = std::min(y.lowest, s.offset);
    for (std::size_t k = 1; k < y.segments.size(); ++k) {
        const bool was = y.segments[k - 1].offset > y.lowest, is = y.segments[k].offset > y.lowest;
        // A move between two raised offsets is no begin or end: 0, 3600, 7200 yields one change,
        // though all three segments stay.
        if (was == is)
            continue;
        // The date of the hour that the change skips or repeats: Egypt's "Thursday 24:00" end
        // falls on the Thursday, its "Friday 0:00" begin on the Friday.
        const int earlierWall = std::min(y.segments[k - 1].offset, y.segments[k].offset);
        // For an end at 21:00 UTC from +3 to +2 hours, the smaller offset gives 23:00 on the old
        // day; the larger would give 0:00 on the next.
        const chr::year_month_day d = CivilDate(y.segments[k].start + earlierWall);
        y.changes.push_back({ToDayCount(y.segments[k].start), is, static_cast<int>(unsigned(d.month())),
                             static_cast<int>(unsigned(d.day())), static_cast<int>(d.year())});
    }
    y.hint = HintFor(y.changes);
    return e.years.emplace(year, std::move(y)).first->second;
}

// The year (of the zone's own calendar) that holds the instant.
const YearData& YearAt(ZoneEntry& e, int64_t utc) {
    // Lookups close in time mostly hit the same year, and this saves the offset and map searches.
    if (e.last && utc >= e.last->begin && utc < e.last->end)
        return *e.last;
    // A first guess from the local date, put right by one year below. If the clock goes back just
    // after the New Year's midnight it shows 31 December again, yet the instant already belongs to
    // the new year.
    const int year = YearOf(utc + InfoAt(e.data, utc).offset);
    const YearData* y = &YearFor(e, year);
    if (utc < y->begin)
        y = &YearFor(e, year - 1);
    else if (utc >= y->end)
        y = &YearFor(e, year + 1);
    e.last = y;
    return *y;
}

std::string DateText(const Change& c) { return HintDate(c.month, c.day, c.year); }

ZoneTime AtSeconds(std::string_view zone, std::optional<int64_t> secs) {
    ZoneTime out;
    try {
        ZoneEntry& e = Entry(zone);
        out.status = e.status;
        // The zone's own trouble is reported before an instant out of range.
        if (e.status != Status::Known)
            return out;
        if (!secs) {
            out.status = Status::BeyondData;
            return out;
        }
        const YearData& y = YearAt(e, *secs);
        out.year = y.year;
        out.status = y.status;
        if (y.status != Status::Known)
            return out;
        // Walks back from the last segment to the one that started at or before the instant,
        // stopping at the first segment at the latest.
        auto s = y.segments.rbegin();
        while (s + 1 != y.segments.rend() && s->start > *secs)
            ++s;
        out.offsetSeconds = s->offset;
        out.savingSeconds = s->offset - y.lowest;
        out.hint = y.hint;
    } catch (...) {
        // Starts afresh, so no half-filled answer goes out with the error.
        out = ZoneTime{};
        out.status = Status::Unreadable;
    }
    return out;
}

} // namespace

std::string HintFor(const std::vector<Change>& changes) {
    if (changes.empty())
        return {};
    // One begin and one end take the short form, begin first even where the end comes earlier in
    // the year.
    if (changes.size() == 2 && changes[0].begins != changes[1].begins) {
        const Change& b = changes[0].begins ? changes[0] : changes[1];
        const Change& e = changes[0].begins ? changes[1] : changes[0];
        return BeginEndHint(DateText(b), DateText(e));
    }
    // One change (a zone that moved for good), or more than two (Morocco around Ramadan): all of
    // them in date order in one sentence.
    std::string text = "Daylight Savings ";
    for (std::size_t k = 0; k < changes.size(); ++k) {
        // Joins three changes as "begins on A, ends on B and begins on C".
        if (k > 0)
            text += k + 1 == changes.size() ? " and " : ", ";
        text += changes[k].begins ? "begins on " : "ends on ";
        text += DateText(changes[k]);
    }
    return text + ". ";
}

// Month first and no padding: 3, 10, 2024 gives "3-10-2024".
std::string HintDate(int month, int day, int year) {
    return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}

std::string BeginEndHint(const std::string& beginDate, const std::string& endDate) {
    return "Daylight Savings begins on " + beginDate + ". " + "Ends on " + endDate + ". ";
}

ZoneTime At(std::string_view zone, double utc) { return AtSeconds(zone, ToSeconds(utc)); }

std::optional<int> OffsetAt(std::string_view zone, std::int64_t utcSeconds) {
    // An instant out of range is passed on as empty, so it ends as no offset instead of reaching
    // the calendar code.
    const bool inRange = utcSeconds >= kFirstInstant && utcSeconds < kEndInstant;
    const ZoneTime t = AtSeconds(zone, inRange ? std::optional<int64_t>(utcSeconds) : std::nullopt);
    if (t.status != Status::Known)
        return std::nullopt;
    return t.offsetSeconds;
}

std::optional<double> LocalToUtc(std::string_view zone, double local, std::optional<double> near) {
    try {
        ZoneEntry& e = Entry(zone);
        const std::optional<int64_t> secs = ToSeconds(local);
        if (e.status != Status::Known || !secs)
            return std::nullopt;
        // Searched in whole seconds; the offsets then apply to the time as given.
        const Readings r = ReadLocal(e.data, *secs);
        // The answer for a skipped time, using the offset before the jump: 2:30 at -5 hours is
        // 07:30 UTC, which the clock shows as 3:30.
        double utc = local - r.offsetBefore / 86400.0;
        if (!r.instants.empty()) {
            // Takes off the whole-second distance between local time and reading, so the fraction
            // of a second in the input survives.
            const auto reading = [&](int64_t at) { return local - static_cast<double>(*secs - at) / 86400.0; };
            utc = reading(r.instants.front());
            // In a repeated hour the reading closest to near wins. Without near, or at equal
            // distance, the earlier one stays.
            if (near)
                for (const int64_t at : r.instants)
                    if (std::fabs(reading(at) - *near) < std::fabs(utc - *near))
                        utc = reading(at);
        }
        // The UTC found may still fall in a year beyond the zone's data, and then there is no
        // answer.
        if (At(zone, utc).status != Status::Known)
            return std::nullopt;
        return utc;
    } catch (...) {
        return std::nullopt;
    }
}

YearSummary Year(std::string_view zone, int year) {
    YearSummary out;
    try {
        ZoneEntry& e = Entry(zone);
        out.status = e.status;
        if (e.status != Status::Known)
            return out;
        const YearData& y = YearFor(e, year);
        out.status = y.status;
        // The bounds are filled in even when the year is beyond the data; offsets, changes and
        // hint are not.
        out.begin = ToDayCount(y.begin);
        out.end = ToDayCount(y.end);
        if (y.status != Status::Known)
            return out;
        out.lowestOffsetSeconds = y.lowest;
        out.changes = y.changes;
        for (const Segment& s : y.segments)
            out.segments.emplace_back(ToDayCount(s.start), s.offset);
        out.hint = y.hint;
    } catch (...) {
        out = YearSummary{};
        out.status = Status::Unreadable;
    }
    return out;
}

bool DatabaseAvailable() { return HaveDatabase(); }

Status ZoneStatus(std::string_view zone) {
    try {
        return Entry(zone).status;
    } catch (...) {
        return Status::Unreadable;
    }
}

// Also false when there is no database or the file cannot be read.
bool ZoneExists(std::string_view zone) { return ZoneStatus(zone) == Status::Known; }

std::string ZoneFolder() { return Folder(); }

bool IsZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/')
        return false;
    std::size_t partStart = 0;
    // Runs one past the end, so the last part is checked like those before a slash.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string_view part = name.substr(partStart, i - partStart);
            // An empty part comes from a doubled slash, as in "a//b".
            if (part.empty() || part == "." || part == "..")
                return false;
            partStart = i + 1;
            continue;
        }
        const char c = name[i];
        const bool ok = AsciiText::IsLetter(c) || AsciiText::IsDigit(c) || c == '_' || c == '+' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// True when the file at path holds the same bytes as the zone's file and the zone is readable.
bool SameZoneFile(const std::string& path, std::string_view zone) {
    try {
        if (!HaveDatabase() || !IsZoneName(zone))
            return false;
        const std::string zonePath = Folder() + "/" + std::string(zone);
        std::string a, b;
        if (ReadSmallFile(path, kZoneFileCap, a) != FileRead::Read)
            return false;
        // The same path needs no second read. Otherwise the contents decide, so a copy counts as
        // much as a link.
        if (path != zonePath && (ReadSmallFile(zonePath, kZoneFileCap, b) != FileRead::Read || a != b))
            return false;
        // Read once: the zone is kept as it is now known to be.
        if (const auto it = g_zones.find(zone); it != g_zones.end())
            return it->second.status == Status::Known;
        // Stores the zone from the bytes just compared, so later answers rest on that content even
        // if the file is replaced.
        return g_zones.emplace(std::string(zone), ZoneFromBytes(a)).first->second.status == Status::Known;
    } catch (...) {
        return false;
    }
}

FileRead ReadSmallFile(const std::string& path, std::size_t cap, std::string& bytes) {
    bytes.clear();
    // Non-blocking: a FIFO opens at once and is then refused as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // errno is read at once, before another call can change it.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unusable;
    FileRead result = FileRead::Unusable;
    struct stat st = {};
    // Asks about the open descriptor, so the file tested is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &st) == 0) {
        // A folder such as "America" passes as a zone name but is no zone, so it counts as
        // missing.
        if (S_ISDIR(st.st_mode))
            result = FileRead::Missing;
        else if (S_ISREG(st.st_mode) && st.st_size >= 0 && static_cast<std::uint64_t>(st.st_size) <= cap) {
            try {
                // Room for one byte more than the file had, to see it grow past the cap.
                bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
                std::size_t have = 0;
                bool failed = false;
                while (have < bytes.size()) {
                    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0) {
                        failed = true;
                        break;
                    }
                    // End of file; a file that shrank since fstat is taken at its present length.
                    if (n == 0)
                        break;
                    have += static_cast<std::size_t>(n);
                    // A full buffer means the file grew. With a cap of 10 and a size of 4 the
                    // buffer goes 5, 10, 11; once 11 bytes are in, the cap is passed, the loop
                    // ends and the file is refused.
                    if (have == bytes.size() && have <= cap)
                        bytes.resize(std::min(cap + 1, 2 * have));
                }
                if (!failed && have <= cap) {
                    bytes.resize(have);
                    result = FileRead::Read;
                }
            } catch (...) {
                result = FileRead::Unusable;
            }
        }
    }
    ::close(fd);
    // bytes holds content only with FileRead::Read, never a partial read.
    if (result != FileRead::Read)
        bytes.clear();
    return result;
}

int Generation() { return g_generation; }

// Forgets zones, folder and database state together, as each was derived from the one before. The
// generation goes up so that holders of earlier answers can tell they are out of date.
void ResetForTests(bool withoutDatabase) {
    g_zones.clear();
    g_withoutDatabase = withoutDatabase;
    g_folder.reset();
    g_database = Database::NotLookedFor;
    ++g_generation;
}

} // namespace ExactZones
