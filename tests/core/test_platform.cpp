// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The seams and CheckOrAbort: one box per failure, the request to end stands and reaches the UI once.
#include "platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Exercises the platform layer without a window: the seams are replaceable callbacks, so a fixture
// swaps in recorders and watches what CheckOrAbort shows and when it asks for the end. The seams
// and the end request are shared by the whole process, so each fixture test resets and installs
// them first and restores the defaults afterwards. The settings folder and program path rules are
// checked as tables of plain strings, with nothing read from the machine. The last test alone
// changes the real environment, under guards that put it back.
class CheckOrAbortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The request outlasts a test; left standing, it would keep the next test's endCalls_ at
        // 0, because the UI is told only once.
        Platform::ResetEndRequest();
        Platform::Seams seams;
        seams.showFatal = [this](const std::string& m) {
            boxes_.push_back(m);
            // Snapshot of the count as the box opens: 0 here and 1 after the call shows that the
            // end is asked for only once the box has closed.
            endCallsDuringBox_.push_back(endCalls_);
            if (insideBox_) {
                // Taken out and cleared before it runs, so a box opened from inside the hook could
                // not start it again. The explicit nullptr is needed because a moved-from
                // std::function has an unspecified state.
                auto hook = std::move(insideBox_);
                insideBox_ = nullptr;
                hook();
            }
        };
        seams.endRequested = [this] { ++endCalls_; };
        Platform::Install(seams);
    }
    void TearDown() override {
        // The installed lambdas hold this fixture's address, so they must be replaced before it is
        // destroyed.
        Platform::Install(Platform::Defaults());
        Platform::ResetEndRequest();
    }

    std::vector<std::string> boxes_;
    // One entry for each entry of boxes_, in the same order.
    std::vector<int> endCallsDuringBox_;
    int endCalls_ = 0;
    std::function<void()> insideBox_; // runs once, while the next box is on screen
};

TEST_F(CheckOrAbortTest, ConditionTrueShowsNothingAndRequestsNothing) {
    MeridelFrmUnit::CheckOrAbort(true, "never shown");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(Platform::EndRequested());
    EXPECT_EQ(endCalls_, 0);
}

// Start-up: a bad user airport fails before any event loop runs. The request is recorded and
// handed to the UI once (it queues the quit), after the box has been closed.
TEST_F(CheckOrAbortTest, RequestBeforeTheEventLoopIsRecordedAndForwardedOnce) {
    MeridelFrmUnit::CheckOrAbort(false, "bad airport line");
    EXPECT_EQ(boxes_, std::vector<std::string>{"bad airport line"});
    EXPECT_EQ(endCallsDuringBox_, std::vector<int>{0}) << "the end must not be asked for while the box is up";
    EXPECT_TRUE(Platform::EndRequested());
    EXPECT_EQ(endCalls_, 1);

    // Asks again by both routes, directly and through a failure with a new text; neither may raise
    // the count above 1.
    Platform::RequestEnd();
    MeridelFrmUnit::CheckOrAbort(false, "another failure");
    EXPECT_TRUE(Platform::EndRequested());
    EXPECT_EQ(endCalls_, 1) << "the request stands; the UI hears of it once";
}

// A rule missing for an airport on show fails on every tick: one box, not one per tick.
TEST_F(CheckOrAbortTest, RecurringFailureShowsOneBoxNewFailureStillShown) {
    for (int tick = 0; tick < 5; ++tick)
        MeridelFrmUnit::CheckOrAbort(false, "rule XX not found");
    EXPECT_EQ(boxes_, std::vector<std::string>{"rule XX not found"});

    // A new text gets its box even though the end has already been requested. The alternating loop
    // then shows that all texts shown so far are remembered, not just the latest: XX straight
    // after YY stays silent.
    MeridelFrmUnit::CheckOrAbort(false, "rule YY not found");
    for (int tick = 0; tick < 3; ++tick) {
        MeridelFrmUnit::CheckOrAbort(false, "rule XX not found");
        MeridelFrmUnit::CheckOrAbort(false, "rule YY not found");
    }
    EXPECT_EQ(boxes_, (std::vector<std::string>{"rule XX not found", "rule YY not found"}));
    EXPECT_TRUE(Platform::EndRequested());
}

// The box's nested event loop keeps the clock ticking; ticks that fail meanwhile open no box.
TEST_F(CheckOrAbortTest, CallWhileABoxIsOpenShowsNoSecondBox) {
    // Runs inside showFatal, in place of the nested event loop. "tick failure" is a text not seen
    // before, so only the open box can be what holds it back.
    insideBox_ = [] {
        MeridelFrmUnit::CheckOrAbort(false, "first failure");
        MeridelFrmUnit::CheckOrAbort(false, "tick failure");
        MeridelFrmUnit::CheckOrAbort(true, "fine");
    };
    MeridelFrmUnit::CheckOrAbort(false, "first failure");
    EXPECT_EQ(boxes_, std::vector<std::string>{"first failure"});
    EXPECT_TRUE(Platform::EndRequested());
    EXPECT_EQ(endCalls_, 1);
}

TEST(Seams, EmptyMembersTakeTheDefaults) {
    // Every member is an empty std::function here, and calling one would throw
    // std::bad_function_call, so Install has to fill the gaps.
    Platform::Install(Platform::Seams{});
    const Platform::Seams& s = Platform::Current();
    EXPECT_TRUE(s.playAsterisk && s.showFatal && s.showInfo && s.localNow && s.standardOffsetHours &&
                s.settingsFolder && s.compareNoCase && s.endRequested && s.writeFile && s.syncFile && s.closeFile &&
                s.renameFile);
    Platform::PlayAsterisk();
    EXPECT_EQ(Platform::CompareNoCase("Zurich", "ZURICH"), 0) << "the default comparison ignores case";
    // Tells the two kinds of comparison apart: by bytes 'a' (97) is above 'A' (65) and the result
    // would be positive; without case, c before d makes it negative.
    EXPECT_LT(Platform::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(Platform::CompareNoCase("b", "A"), 0);
    Platform::Install(Platform::Defaults());
}

// The variables are pointers because null means unset, which is a different input from a variable
// set to "".
struct XdgCase {
    const char* name;
    const char* xdg;
    const char* home;
    std::string program;
    std::string folder;
};
class XdgFolder : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolder, FollowsTheXdgRules) {
    const XdgCase& c = GetParam();
    EXPECT_EQ(Platform::XdgSettingsFolder(c.xdg, c.home, c.program), c.folder);
}

// An absolute xdg wins, then home plus /.config/, then the program's own folder. The last part is
// the program's name without extension: Meridel.exe gives Meridel, while the leading dot of
// .meridel starts no extension. An empty program path falls back to meridel, or to ./ without a
// home.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgFolder,
    ::testing::Values(XdgCase{"XdgAbsolute", "/x/cfg", "/home/u", "/usr/bin/meridel", "/x/cfg/meridel/"},
                      XdgCase{"XdgTrailingSlash", "/x/cfg/", "/home/u", "/usr/bin/meridel", "/x/cfg/meridel/"},
                      XdgCase{"XdgRelativeIgnored", "cfg", "/home/u", "/usr/bin/meridel", "/home/u/.config/meridel/"},
                      XdgCase{"XdgEmptyIgnored", "", "/home/u", "/usr/bin/meridel", "/home/u/.config/meridel/"},
                      XdgCase{"XdgUnset", nullptr, "/home/u", "/usr/bin/meridel", "/home/u/.config/meridel/"},
                      XdgCase{"XdgWithoutHome", "/x/cfg", nullptr, "/usr/bin/meridel", "/x/cfg/meridel/"},
                      XdgCase{"NoHomeProgramFolder", nullptr, nullptr, "/opt/meridel/bin/meridel", "/opt/meridel/bin/"},
                      XdgCase{"EmptyHomeProgramFolder", "rel", "", "/opt/meridel/bin/meridel", "/opt/meridel/bin/"},
                      XdgCase{"ExtensionDropped", nullptr, "/home/u", "/opt/Meridel.exe", "/home/u/.config/Meridel/"},
                      XdgCase{"DotFileNameKept", nullptr, "/home/u", "/opt/.meridel", "/home/u/.config/.meridel/"},
                      XdgCase{"UnknownProgram", nullptr, "/home/u", "", "/home/u/.config/meridel/"},
                      XdgCase{"UnknownProgramNoHome", nullptr, nullptr, "", "./"}),
    [](const auto& p) { return std::string(p.param.name); });

// namesRunningFile true means the link's text is right as it stands, so even a text ending in the
// mark is kept.
struct LinkCase {
    const char* name;
    std::string link;
    bool namesRunningFile;
    std::string path;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in LinkCase's namespace. The
// quotes make blanks and an empty link visible.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << '"' << c.link << '"'; }
class ProgramLink : public ::testing::TestWithParam<LinkCase> {};

// A package upgrade renames a new file over the running program: the kernel's link then reads
// "PATH (deleted)", and the settings folder and autostart entry must still be worked out from PATH.
TEST_P(ProgramLink, DeletedMarkTakenOff) {
    const LinkCase& c = GetParam();
    EXPECT_EQ(Platform::ProgramPathOfLink(c.link, c.namesRunningFile), c.path);
}

// Only one mark, with its blank, comes off the very end: "/opt/meridel (deleted) (deleted)" keeps
// its first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLink,
    ::testing::Values(LinkCase{"Plain", "/usr/bin/meridel", true, "/usr/bin/meridel"},
                      LinkCase{"ReplacedFile", "/usr/bin/meridel (deleted)", false, "/usr/bin/meridel"},
                      LinkCase{"ReplacedFileWithBlanks", "/opt/My Apps/meridel (deleted)", false,
                               "/opt/My Apps/meridel"},
                      LinkCase{"FileReallyNamedSo", "/opt/meridel (deleted)", true, "/opt/meridel (deleted)"},
                      LinkCase{"OneMarkOnly", "/opt/meridel (deleted) (deleted)", false, "/opt/meridel (deleted)"},
                      LinkCase{"MarkInAFolderName", "/opt/a (deleted)/meridel", false, "/opt/a (deleted)/meridel"},
                      LinkCase{"NoBlankBeforeMark", "/opt/meridel(deleted)", false, "/opt/meridel(deleted)"},
                      LinkCase{"Unknown", "", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Restores the variable when the scope ends, also when a failed ASSERT returns early.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Copied at once, since a later setenv may invalidate getenv's pointer. An empty old_
        // records that the variable was unset, so the destructor unsets it instead of setting it
        // to "".
        if (const char* v = std::getenv(name))
            old_ = v;
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Not copied, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Seams, DefaultSettingsFolderReadsTheEnvironment) {
    EnvGuard xdg("XDG_CONFIG_HOME"), home("HOME");
    // Taken before the variables change, yet the results below follow each change: the environment
    // is read at the call.
    const Platform::Seams d = Platform::Defaults();
    // The folder is named after the running executable, here the test program, so the expected
    // name comes from the same link.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").stem().string();
    ::setenv("HOME", "/tmp/meridel-home", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/meridel-xdg", 1);
    EXPECT_EQ(d.settingsFolder(), "/tmp/meridel-xdg/" + program + "/");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(d.settingsFolder(), "/tmp/meridel-home/.config/" + program + "/");
    ::unsetenv("HOME");
    // The account's home differs between machines, so only the end of the path can be checked.
    EXPECT_NE(d.settingsFolder().find("/.config/" + program + "/"), std::string::npos)
        << "without $HOME the account's home folder is still found";
}

} // namespace
