// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The zone-file reader on fuzzed files: the input is written as the one zone of a private zone
// folder (TZDIR), either as it is or as a well-formed file around a fuzzed footer rule, then
// asked about at fuzzed instants and years.
// Checked beyond "no crash":
//  - a zone that answers gives offsets within 26 hours and a saving of zero or more, the same
//    through At and OffsetAt;
//  - a year's segments ascend from its first instant, inside the year, and its lowest offset is
//    the lowest of them;
//  - a local time the zone shows, read back to UTC, lies within 26 hours of it and shows it again.
#include "tzdb/ExactZones.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, double at, double got) {
    std::fprintf(stderr, "fuzz_zone_file: property broken: %s\n  at: %.17g\n  got: %.17g\n", what, at, got);
    std::abort();
}

const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meridel-fuzz-zones-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("TZDIR", pattern.c_str(), 1);
        return pattern;
    }();
    return folder;
}

void U32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// A sound version 2 file of standard time around a footer rule.
std::string AroundFooter(const std::string& footer, int offset) {
    std::string out;
    for (int timeSize : {4, 8}) {
        out += "TZif2";
        out.append(15, '\0');
        for (std::uint32_t count : {0u, 0u, 0u, 0u, 1u, 4u})
            U32(out, count);
        U32(out, static_cast<std::uint32_t>(offset));
        out += std::string("\0\0STD\0", 6);
        (void)timeSize;
    }
    return out + "\n" + footer + "\n";
}

constexpr double kDayCountEpoch = 25569.0; // 1 January 1970 as a day count

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool footerOnly = in.ConsumeBool();
    std::string bytes;
    if (footerOnly) {
        const int offset = in.ConsumeIntegralInRange(-26 * 3600, 26 * 3600);
        bytes = AroundFooter(in.ConsumeRandomLengthString(64), offset);
    }
    const std::vector<double> instants = [&] {
        std::vector<double> v;
        for (int k = in.ConsumeIntegralInRange(1, 8); k > 0; --k)
            v.push_back(in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                         : in.ConsumeFloatingPointInRange(-700000.0, 3000000.0));
        return v;
    }();
    const int year = in.ConsumeIntegralInRange(-5, 10005);
    if (!footerOnly)
        bytes = in.ConsumeRemainingBytesAsString();
    std::ofstream(Folder() + "/Zone", std::ios::binary | std::ios::trunc) << bytes;
    ExactZones::ResetForTests();

    const ExactZones::Status status = ExactZones::ZoneStatus("Zone");
    if (status != ExactZones::Status::Known && status != ExactZones::Status::Unreadable)
        Fail("a written file neither answers nor is unreadable", 0, static_cast<double>(status));
    for (const double utc : instants) {
        const ExactZones::ZoneTime t = ExactZones::At("Zone", utc);
        if (t.status != ExactZones::Status::Known)
            continue;
        if (std::abs(t.offsetSeconds) > 26 * 3600 || t.savingSeconds < 0)
            Fail("offset or saving out of bounds", utc, t.offsetSeconds);
        const double seconds = std::floor(std::nearbyint((utc - kDayCountEpoch) * 86400000.0) / 1000.0);
        if (ExactZones::OffsetAt("Zone", static_cast<std::int64_t>(seconds)) != t.offsetSeconds)
            Fail("OffsetAt differs from At", utc, t.offsetSeconds);

        const double local = utc + t.offsetSeconds / 86400.0;
        if (const std::optional<double> back = ExactZones::LocalToUtc("Zone", local)) {
            if (!(std::fabs(*back - local) <= 26.0 / 24 + 1e-9))
                Fail("a local time read back more than 26 hours away", local, *back);
            // The local time is shown at utc, so it is no skipped one: its reading shows it again.
            const ExactZones::ZoneTime again = ExactZones::At("Zone", *back);
            if (again.status == ExactZones::Status::Known &&
                std::fabs(*back + again.offsetSeconds / 86400.0 - local) > 1e-6)
                Fail("a local time read back does not show again", local, *back);
        }
    }
    const ExactZones::YearSummary y = ExactZones::Year("Zone", year);
    if (y.status == ExactZones::Status::Known) {
        if (y.segments.empty() || y.segments.front().first != y.begin || !(y.begin < y.end))
            Fail("a year without its first segment", year, y.begin);
        int lowest = y.segments.front().second;
        for (std::size_t k = 0; k < y.segments.size(); ++k) {
            if (k > 0 && !(y.segments[k].first > y.segments[k - 1].first))
                Fail("segments out of order", year, y.segments[k].first);
            if (!(y.segments[k].first < y.end))
                Fail("a segment past the year", year, y.segments[k].first);
            lowest = std::min(lowest, y.segments[k].second);
        }
        if (lowest != y.lowestOffsetSeconds)
            Fail("the year's lowest offset is not the lowest of its segments", year, y.lowestOffsetSeconds);
    }
    return 0;
}
