// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The tests' own zone database: the build compiles tests/zones/test-zones.zi with zic into a
// private folder (MERIDEL_TEST_TZDIR, full files; MERIDEL_TEST_TZDIR_SLIM, footer rules from
// the first years on), and every zone test reads it through TZDIR, as the C library does. So no
// test depends on the tzdata release of the machine.
#pragma once

#include "core_fixture.h"
#include "tzdb/ExactZones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// One environment variable for one test, put back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const char* value) const {
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
        // No tzset here: a damaged zone can be a FIFO, which the C library would wait on; the
        // program's own calls check the file first.
        ExactZones::ResetForTests();
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class ZoneTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        tzdir_.emplace("TZDIR", MERIDEL_TEST_TZDIR);
        DLSRules::BuildDLSRuleTable();
    }
    void TearDown() override {
        tzdir_.reset();
        ExactZones::ResetForTests();
        CoreTest::TearDown();
    }

    std::optional<ScopedEnv> tzdir_;
};

// The C library's own answer: its UTC offset at an instant (seconds since 1970) under the TZ and
// TZDIR of the moment.
inline long CLibraryOffset(std::int64_t utc) {
    tzset();
    const auto t = static_cast<std::time_t>(utc);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

// Seconds since 1970 of a UTC date and time.
inline std::int64_t UnixTime(int y, int m, int d, int h = 0, int mi = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return static_cast<std::int64_t>(timegm(&tm));
}

// A TZif file written by hand, for the damaged ones: version 2 with both blocks.
struct TzifType {
    std::int32_t utoff;
    std::uint8_t isdst;
};
struct TzifParts {
    char version = '2';
    std::vector<std::int64_t> times;
    std::vector<std::uint8_t> indices;
    std::vector<TzifType> types{{0, 0}};
    std::uint32_t typecnt = 0xffffffffu; // as written in the headers; the real count by default
    std::uint32_t leapcnt = 0;
    std::string footer = "GMT0";
};

inline std::string TzifBytes(const TzifParts& s) {
    std::string out;
    const auto u32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    const auto block = [&](int timeSize) {
        out += "TZif";
        out.push_back(s.version);
        out.append(15, '\0');
        const std::uint32_t typecnt = s.typecnt == 0xffffffffu ? static_cast<std::uint32_t>(s.types.size()) : s.typecnt;
        u32(0);                                          // isutcnt
        u32(0);                                          // isstdcnt
        u32(s.leapcnt);                                  // leapcnt
        u32(static_cast<std::uint32_t>(s.times.size())); // timecnt
        u32(typecnt);
        u32(4); // charcnt
        for (const std::int64_t t : s.times) {
            if (timeSize == 8)
                u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) >> 32));
            u32(static_cast<std::uint32_t>(t));
        }
        for (const std::uint8_t i : s.indices)
            out.push_back(static_cast<char>(i));
        for (const TzifType& t : s.types) {
            u32(static_cast<std::uint32_t>(t.utoff));
            out.push_back(static_cast<char>(t.isdst));
            out.push_back('\0');
        }
        out += std::string("ZZZ\0", 4);
        for (std::uint32_t k = 0; k < s.leapcnt; ++k) {
            out.append(static_cast<std::size_t>(timeSize), '\0');
            u32(1);
        }
    };
    block(4);
    if (s.version != '\0') {
        block(8);
        out += "\n" + s.footer + "\n";
    }
    return out;
}
