// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// kill -9 in the middle of a burst of saves must never leave meridel.ini truncated, empty or
// half old, half new: the user's airports live in that file and nothing else keeps them.
#include "settings_folder_fixture.h"

#include "platform.h"
#include "settings/INIUnit.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAirportLines = 2000;
constexpr int kKills = 70;

class SettingsSurviveKill : public SettingsFolderTest {
  protected:
    // Temporary files a killed writer left beside the settings file; removed, counted.
    int SweepLeftovers() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename() != "meridel.ini") {
                fs::remove(e.path());
                ++n;
            }
        return n;
    }
};

std::string AirportsSection() {
    std::string s = "[airports]\r\n";
    for (int i = 0; i < kAirportLines; ++i) {
        const char code[] = {static_cast<char>('A' + i / 676 % 26), static_cast<char>('A' + i / 26 % 26),
                             static_cast<char>('A' + i % 26), 0};
        s.append("=").append(code).append(", \"User City ").append(std::to_string(i));
        s.append(", XY\", Somewhere, ").append(std::to_string(i % 27 - 13)).append(".5, US\r\n");
    }
    return s;
}

TEST_F(SettingsSurviveKill, KillDuringSavesLeavesACompleteFile) {
    fs::create_directories(folder_);
    {
        std::ofstream out(Path(), std::ios::binary);
        out << "; my settings\r\n[Settings]\r\nMainTop=0\r\n\r\n" << AirportsSection() << "\r\n[dlsrules]\r\nx=1\r\n";
    }
    INIUnit::LoadSettings();
    ASSERT_TRUE(INIUnit::Settings.UserAirportsPresent);
    INIUnit::Settings.MainTop = 0;

    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(INIUnit::SaveSettings());
    const auto saveTime = std::chrono::steady_clock::now() - t0;

    // Every complete version differs from the first only in MainTop.
    const std::string first = ReadFile();
    const std::string firstTop = "\r\nMainTop=0\r\n";
    const std::size_t topAt = first.find(firstTop);
    ASSERT_NE(topAt, std::string::npos);
    ASSERT_GT(first.size(), 65536u) << "the file must be large enough to be caught half-written";
    auto version = [&](long n) {
        return first.substr(0, topAt) + "\r\nMainTop=" + std::to_string(n) + "\r\n" +
               first.substr(topAt + firstTop.size());
    };

    // Half the kills at random moments over a few saves, half aimed at the write itself: soon
    // after a temporary file appears (inotify), when a torn write would show. The seed makes a
    // failure repeatable.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const long saveUs = std::max<long>(100, std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());
    std::uniform_int_distribution<long> anyDelayUs(0, 2 * saveUs);
    // Spread evenly on a log scale from 10 us to a whole save, so that a short write window
    // (fast disk) is hit as often as a long one.
    std::uniform_real_distribution<double> writeDelayLog(std::log(10.0), std::log(static_cast<double>(saveUs)));
    std::uniform_int_distribution<int> savesFirst(0, 1);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", one save takes about " + std::to_string(saveUs) + " us");
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
    alignas(inotify_event) char events[4096];
    auto drainEvents = [&] {
        while (::read(watch, events, sizeof events) > 0) {
        }
    };
    auto awaitTemporary = [&] {
        for (pollfd p{watch, POLLIN, 0}; ::poll(&p, 1, 5000) > 0;) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(events + at);
                if (ev->len > 0 && std::string(ev->name).rfind("meridel.ini.", 0) == 0)
                    return;
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
    };

    long shown = 0; // the MainTop of the file as last seen
    int caughtMidWrite = 0;
    for (int round = 1; round <= kKills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const long base = round * 1000000L;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            for (long n = base + 1;; ++n) {
                INIUnit::Settings.MainTop = static_cast<std::int32_t>(n);
                if (!INIUnit::SaveSettings())
                    ::_exit(3);
                (void)!::write(pipeFds[1], "s", 1);
            }
        }
        ::close(pipeFds[1]);
        const int wait = savesFirst(random);
        char c;
        for (int k = 0; k < wait && ::read(pipeFds[0], &c, 1) == 1; ++k) {
        }
        if (round % 2 == 0) {
            drainEvents();
            awaitTemporary();
            const auto delay = static_cast<long>(std::exp(writeDelayLog(random)));
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(anyDelayUs(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the saving child ended by itself, status " << status;

        const std::string bytes = ReadFile();
        ASSERT_FALSE(bytes.empty()) << "round " << round;
        const auto ini = INIUnit::IniFile::Parse(bytes);
        const auto top = ini.ReadString("Settings", "MainTop");
        ASSERT_TRUE(top.has_value()) << "round " << round;
        const long n = std::stol(*top);
        ASSERT_EQ(bytes, version(n)) << "round " << round << ": not a complete version of the file";
        ASSERT_TRUE(n == shown || (n > base && n < base + 1000000L))
            << "round " << round << ": MainTop " << n << " was never saved here";
        shown = n;
        caughtMidWrite += SweepLeftovers();
    }
    ::close(watch);

    // The survivor loads with every one of the user's airports.
    INIUnit::ResetForTests();
    INIUnit::LoadSettings();
    ASSERT_TRUE(INIUnit::Settings.UserAirportLines.has_value());
    EXPECT_EQ(INIUnit::Settings.UserAirportLines->size(), static_cast<std::size_t>(kAirportLines));
    EXPECT_TRUE(messages_.empty());
    RecordProperty("killed_while_writing", caughtMidWrite);
    std::printf("[   INFO   ] %d kills, %d of them while a temporary file was open; one save ~%ld us\n", kKills,
                caughtMidWrite, saveUs);
}

} // namespace
