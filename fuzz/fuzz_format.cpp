// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The clock formatter on fuzzed formats and date-times, including the ones no calendar holds
// (NaN, infinities, years far outside 1..9999).
// Checked beyond "no crash":
//  - the date-time is read to the nearest millisecond and into valid calendar values;
//  - a format assembled from known codes, in any letter case, with quoted literals, gives what
//    each code stands for (12-hour clock when am/pm, a/p or ampm stands outside quotes);
//  - any format gives at most three bytes per format byte (no runaway output);
//  - the three-clock computation with such a format and any offsets shows the local row's
//    moment as the formatter does, and its times upper-cased.
#include "clock/Clock.h"
#include "dls/DLSRules.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

[[noreturn]] void Fail(const char* what, const std::string& format, double moment, const std::string& got,
                       const std::string& want) {
    std::fprintf(stderr,
                 "fuzz_format: property broken: %s\n  format: [%s]\n  moment: %.17g\n  got:    [%s]\n  want:   [%s]\n",
                 what, format.c_str(), moment, got.c_str(), want.c_str());
    std::abort();
}

constexpr long long kMsPerDay = 86400000;
constexpr sys_days kEpoch{year{1899} / December / 30};
const double kFirstDay = static_cast<double>((sys_days{year{1} / January / 1} - kEpoch).count());
const double kLastDay = static_cast<double>((sys_days{year{9999} / December / 31} - kEpoch).count());

std::string Pad(int v, std::size_t width) {
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), '0') + s : s;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

double PickMoment(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: { // any bit pattern: NaN, infinities, denormals
        double d = 0;
        const auto bytes = in.ConsumeBytes<std::uint8_t>(sizeof d);
        if (!bytes.empty())
            std::memcpy(&d, bytes.data(), bytes.size());
        return d;
    }
    case 1: return in.ConsumeFloatingPointInRange(kFirstDay - 2, kLastDay + 2);
    case 2: // whole milliseconds, where rounding cannot blur the expectation
        return static_cast<double>(in.ConsumeIntegralInRange<long long>(static_cast<long long>(kFirstDay) * kMsPerDay,
                                                                        static_cast<long long>(kLastDay) * kMsPerDay)) /
               static_cast<double>(kMsPerDay);
    default: return in.ConsumeFloatingPointInRange(0.0, 80000.0); // 1899 to 2118
    }
}

void CheckDecode(double moment) {
    const DateTime::DateTimeParts p = DateTime::DecodeDateTime(moment);
    const bool inRange = p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 && p.hour >= 0 &&
                         p.hour < 24 && p.minute >= 0 && p.minute < 60 && p.second >= 0 && p.second < 60 &&
                         p.millisecond >= 0 && p.millisecond < 1000 && p.weekday >= 0 && p.weekday < 7;
    const year_month_day ymd{year{p.year}, month{static_cast<unsigned>(p.month)}, day{static_cast<unsigned>(p.day)}};
    if (!inRange || !ymd.ok())
        Fail("decoded into values no calendar has", "", moment, "", "");
    if (!(moment >= kFirstDay && moment < kLastDay + 1))
        return;
    const long long days = (sys_days{ymd} - kEpoch).count();
    const long long ms = days * kMsPerDay + p.hour * 3600000LL + p.minute * 60000LL + p.second * 1000LL + p.millisecond;
    const long long want = std::llround(moment * static_cast<double>(kMsPerDay));
    if (ms != want && !(want > static_cast<long long>(kLastDay + 1) * kMsPerDay - 1))
        Fail("not read to the nearest millisecond", "", moment, std::to_string(ms), std::to_string(want));
    const int wd = static_cast<int>(weekday{sys_days{ymd}}.iso_encoding()) - 1;
    if (wd != p.weekday)
        Fail("wrong weekday", "", moment, std::to_string(p.weekday), std::to_string(wd));
}

// A code of the format and what it stands for.
struct Code {
    const char* text;
    bool caseFree; // any mix of letter case reads the same
    bool dayHalf;  // puts h on the 12-hour clock
};
const Code kCodes[] = {
    {"d", true, false},   {"dd", true, false},  {"ddd", true, false},  {"dddd", true, false},  {"m", true, false},
    {"mm", true, false},  {"mmm", true, false}, {"mmmm", true, false}, {"yy", true, false},    {"yyyy", true, false},
    {"h", true, false},   {"hh", true, false},  {"n", true, false},    {"nn", true, false},    {"s", true, false},
    {"ss", true, false},  {"z", true, false},   {"zzz", true, false},  {"am/pm", false, true}, {"AM/PM", false, true},
    {"a/p", false, true}, {"A/P", false, true}, {"ampm", true, true},  {":", false, false},    {"/", false, false},
    {"-", false, false},  {" ", false, false},  {"", false, false}, // "" = quoted
};

std::string Expected(std::string_view code, const std::string& literal, const DateTime::DateTimeParts& t, bool twelve) {
    const Clock::FormatSettings fs;
    const std::string u = Upper(std::string(code));
    const bool pm = t.hour >= 12;
    if (code.empty())
        return literal;
    if (u == "D")
        return std::to_string(t.day);
    if (u == "DD")
        return Pad(t.day, 2);
    if (u == "DDD")
        return fs.shortDayNames[static_cast<std::size_t>((t.weekday + 1) % 7)];
    if (u == "DDDD")
        return fs.longDayNames[static_cast<std::size_t>((t.weekday + 1) % 7)];
    if (u == "M")
        return std::to_string(t.month);
    if (u == "MM")
        return Pad(t.month, 2);
    if (u == "MMM")
        return fs.shortMonthNames[static_cast<std::size_t>(t.month - 1)];
    if (u == "MMMM")
        return fs.longMonthNames[static_cast<std::size_t>(t.month - 1)];
    if (u == "YY")
        return Pad(t.year % 100, 2);
    if (u == "YYYY")
        return Pad(t.year, 4);
    const int hour = twelve ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
    if (u == "H")
        return std::to_string(hour);
    if (u == "HH")
        return Pad(hour, 2);
    if (u == "N")
        return std::to_string(t.minute);
    if (u == "NN")
        return Pad(t.minute, 2);
    if (u == "S")
        return std::to_string(t.second);
    if (u == "SS")
        return Pad(t.second, 2);
    if (u == "Z")
        return std::to_string(t.millisecond);
    if (u == "ZZZ")
        return Pad(t.millisecond, 3);
    if (code == "am/pm")
        return pm ? "pm" : "am";
    if (code == "AM/PM")
        return pm ? "PM" : "AM";
    if (code == "a/p")
        return pm ? "p" : "a";
    if (code == "A/P")
        return pm ? "P" : "A";
    if (u == "AMPM")
        return pm ? fs.pmDesignator : fs.amDesignator;
    return std::string(code); // ":" "/" "-" " " with the default separators
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rulesBuilt = (DLSRules::BuildDLSRuleTable(), true);
    (void)rulesBuilt;
    FuzzedDataProvider in(data, size);
    const double moment = PickMoment(in);
    CheckDecode(moment);
    const DateTime::DateTimeParts t = DateTime::DecodeDateTime(moment);

    // A format of known codes, with what it must give.
    std::vector<std::pair<std::string, std::string>> pieces; // (code as written, literal)
    bool twelve = false;
    const int count = in.ConsumeIntegralInRange(0, 12);
    for (int k = 0; k < count; ++k) {
        const Code& c = kCodes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCodes) - 1)];
        std::string written = c.text;
        if (c.caseFree)
            for (char& ch : written)
                if (in.ConsumeBool())
                    ch = Upper(std::string(1, ch))[0];
        std::string literal;
        if (written.empty()) {
            const char quote = in.ConsumeBool() ? '\'' : '"';
            for (char ch : in.ConsumeRandomLengthString(12))
                if (ch != quote)
                    literal += ch;
            written = quote + literal + quote;
        }
        twelve = twelve || c.dayHalf;
        // Two codes of the same letter side by side would read as one longer code.
        if (!pieces.empty() && !written.empty() && !pieces.back().first.empty() &&
            Upper(pieces.back().first.substr(pieces.back().first.size() - 1)) == Upper(written.substr(0, 1)))
            pieces.emplace_back("-", "");
        pieces.emplace_back(written, literal);
    }
    std::string format, want;
    for (const auto& [written, literal] : pieces)
        format += written;
    for (const auto& [written, literal] : pieces)
        want += Expected(written.front() == '\'' || written.front() == '"' ? std::string_view() : written, literal, t,
                         twelve);
    const std::string got = Clock::FormatDateTime(format, moment);
    if (got != want)
        Fail("known codes give other text", format, moment, got, want);

    // Any format at all.
    const std::string raw = in.ConsumeRandomLengthString(256);
    const std::string rawOut = Clock::FormatDateTime(raw, moment);
    if (rawOut.size() > 3 * raw.size())
        Fail("output out of proportion to the format", raw, moment, rawOut, "");

    // The refresh with such formats, with any offsets (user entries) and real rules.
    static const char* const kRules[] = {"N", "US", "EU", "OZ-AS", "Brazil", "Jordan", "OZ-LH", "Pakistan"};
    auto airport = [&] {
        Clock::ClockAirport a;
        a.gmtOffsetHours =
            in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeFloatingPointInRange(-14.0, 14.0);
        a.dlsRule = kRules[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kRules) - 1)];
        return a;
    };
    const Clock::ClockAirport local = airport(), city1 = airport(), city2 = airport();
    const auto rows =
        Clock::ComputeClocks(moment, Clock::OffsetToSpan(local.gmtOffsetHours), local, city1, city2, format, raw);
    if (rows[0].date != got)
        Fail("the local row's date is not the moment formatted", format, moment, rows[0].date, got);
    if (rows[0].time != Upper(rawOut))
        Fail("the local row's time is not the moment formatted, upper-cased", raw, moment, rows[0].time, Upper(rawOut));
    return 0;
}
