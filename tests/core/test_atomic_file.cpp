// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Replacing a file whole: the old one stays whole until the new one is durable, its permissions
// and links are kept, nothing is left behind, and a failing step gives its reason.
#include "settings_folder_fixture.h"

#include "platform.h"
#include "settings/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kOld = "[Settings]\nMainTop=5\n[airports]\n=ZZZ,Test,US,-8,US\n";
const std::string kNew = "[Settings]\r\nMainTop=7\r\n";

class AtomicFileTest : public SettingsFolderTest {
  protected:
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string ReadAt(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(AtomicFileTest, ReplacesTheOldFileLeavingNoTemporary) {
    WriteFile(kOld);
    ::chmod(Path().c_str(), 0640);
    EXPECT_EQ(AtomicFile::Replace(Path(), kNew), "");
    EXPECT_EQ(ReadFile(), kNew);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"meridel.ini"});
    struct stat st = {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the user's permissions survive the rewrite";
}

TEST_F(AtomicFileTest, RemovesTemporariesOfKilledSavesOnly) {
    // A pid that is surely gone: a child that has exited and been reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    WriteFile(kOld);
    const std::string dead = "meridel.ini.new-" + std::to_string(child);
    const std::string alive = "meridel.ini.new-1"; // init is always running
    for (const std::string& name : {dead, alive, std::string("meridel.ini.new-x1"), std::string("other.new-7")})
        std::ofstream(folder_ + name) << "partial";
    ASSERT_EQ(AtomicFile::Replace(Path(), kNew), "");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"meridel.ini", alive, "meridel.ini.new-x1", "other.new-7"}));
}

TEST_F(AtomicFileTest, ThroughALinkKeepsTheLink) {
    fs::create_directories(folder_);
    const std::string target = root_ + "/dotfiles-meridel.ini";
    std::ofstream(target, std::ios::binary) << kOld;
    fs::create_symlink(target, Path());
    ASSERT_EQ(AtomicFile::Replace(Path(), kNew), "");
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(ReadAt(target), kNew);
}

TEST_F(AtomicFileTest, ThroughALinkToNothingYetCreatesItsTarget) {
    fs::create_directories(folder_);
    fs::create_directories(root_ + "/dotfiles");
    fs::create_symlink("../../dotfiles/meridel.ini", Path());
    ASSERT_EQ(AtomicFile::Replace(Path(), kNew), "");
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(ReadAt(root_ + "/dotfiles/meridel.ini"), kNew);
}

// A write that fails half-way (a full disk; here the file-size limit, which binds root too)
// must leave the old file whole and no temporary behind.
TEST_F(AtomicFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    WriteFile(kOld);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string reason = AtomicFile::Replace(Path(), kNew + std::string(100, ';'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(reason, std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(), kOld);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"meridel.ini"});
}

// Each call that makes the new file durable can fail (a full disk, an I/O error, NFS on close):
// the old file stays whole, no temporary is left, and the reason is the system's.
enum class FileCall { Write, Sync, Close, Rename };
struct FailingCallCase {
    const char* name;
    FileCall call;
    int err;
};
void PrintTo(const FailingCallCase& c, std::ostream* os) { *os << c.name; }
class FailingFileCall : public AtomicFileTest, public ::testing::WithParamInterface<FailingCallCase> {
  protected:
    // Makes the case's call fail with its errno; counts the calls made to it.
    void FailTheCall() {
        const int err = GetParam().err;
        Platform::Seams seams = Platform::Current();
        switch (GetParam().call) {
        case FileCall::Write:
            seams.writeFile = [this, err](int, const char*, std::size_t) -> long {
                ++calls_;
                errno = err;
                return -1;
            };
            break;
        case FileCall::Sync:
            seams.syncFile = [this, err](int) {
                ++calls_;
                errno = err;
                return -1;
            };
            break;
        case FileCall::Close:
            seams.closeFile = [this, err](int fd) {
                ++calls_;
                ::close(fd);
                errno = err;
                return -1;
            };
            break;
        case FileCall::Rename:
            seams.renameFile = [this, err](const std::string&, const std::string&) {
                ++calls_;
                errno = err;
                return -1;
            };
            break;
        }
        Platform::Install(seams);
    }
    int calls_ = 0;
};

TEST_P(FailingFileCall, KeepsTheOldFileAndSaysWhy) {
    WriteFile(kOld);
    FailTheCall();
    EXPECT_EQ(AtomicFile::Replace(Path(), kNew), std::strerror(GetParam().err));
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(ReadFile(), kOld);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"meridel.ini"});
}

// With no old file, a failed save leaves nothing at all: no half-written file, no temporary.
TEST_P(FailingFileCall, WithoutAnOldFileLeavesNothing) {
    fs::create_directories(folder_);
    FailTheCall();
    EXPECT_EQ(AtomicFile::Replace(Path(), kNew), std::strerror(GetParam().err));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingFileCall,
                         ::testing::Values(FailingCallCase{"WriteDiskFull", FileCall::Write, ENOSPC},
                                           FailingCallCase{"SyncIoError", FileCall::Sync, EIO},
                                           FailingCallCase{"CloseIoError", FileCall::Close, EIO},
                                           FailingCallCase{"RenameRefused", FileCall::Rename, EXDEV}),
                         [](const auto& p) { return std::string(p.param.name); });

// Checked once more just before the rename: a FIFO that took the file's place while the new one
// was written is not replaced.
TEST_F(AtomicFileTest, WhatTookThePlaceDuringTheSaveIsNotReplaced) {
    WriteFile(kOld);
    Platform::Seams seams = Platform::Current();
    seams.syncFile = [this](int fd) {
        fs::remove(Path());
        ::mkfifo(Path().c_str(), 0600);
        return ::fsync(fd);
    };
    Platform::Install(seams);
    EXPECT_EQ(AtomicFile::Replace(Path(), kNew), "Not a regular file (a FIFO)");
    EXPECT_TRUE(fs::is_fifo(Path()));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"meridel.ini"});
}

} // namespace
