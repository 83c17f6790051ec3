// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "settings/AtomicFile.h"

#include "platform.h"
#include "text/AsciiText.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

// Why a file that is there is not one to read or replace, in words; "" for a regular file.
std::string NotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(st.st_mode))
        return "Not a regular file (a FIFO)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "Not a regular file (a device)";
    if (S_ISSOCK(st.st_mode))
        return "Not a regular file (a socket)";
    return "Not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = Platform::WriteFile(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporaries of saves that were killed before their rename (<file>.new-<pid> of a process that
// is gone) would otherwise pile up in the folder: remove them once a save has succeeded.
void RemoveStaleTemporaries(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".new-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        const std::optional<std::uint64_t> pid = digits.size() > 9 ? std::nullopt : AsciiText::DigitsValue(digits);
        if (pid && *pid > 0 && ::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

// The path at the end of a chain of links whose last one points at nothing; the link itself
// when the chain is too long (a loop).
std::string LinkEnd(const std::string& link) {
    std::string at = link;
    for (int hop = 0; hop < 40; ++hop) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf)
            return n < 0 && (errno == ENOENT || errno == EINVAL) ? at : link; // the end, or unreadable
        const std::string to(buf, static_cast<std::size_t>(n));
        const auto slash = at.rfind('/');
        at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1).append(to);
    }
    return link;
}

// Whether a rename onto target would replace something that is no regular file (a folder, a
// FIFO, a device: as root, a link to /dev/null must never turn /dev/null into a file); "" when
// target is a regular file or there is nothing there.
std::string RefuseTarget(const std::string& target) {
    struct stat st = {};
    if (::lstat(target.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    return NotRegular(st);
}

} // namespace

// Only a regular file of at most maxBytes is read: the open does not wait for a FIFO's writer,
// and nothing is read from a device.
ReadResult ReadWhole(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& reason) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Failed;
    }
    ReadResult result = ReadResult::Read;
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (reason = NotRegular(st); reason.empty() && st.st_size > static_cast<off_t>(maxBytes))
        result = ReadResult::TooLarge;
    char buf[65536];
    while (reason.empty() && result == ReadResult::Read) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = std::strerror(errno);
        else if (n == 0)
            break;
        else if (bytes.append(buf, static_cast<std::size_t>(n)).size() > maxBytes) // grew meanwhile
            result = ReadResult::TooLarge;
    }
    ::close(fd);
    if (!reason.empty())
        result = ReadResult::Failed;
    if (result != ReadResult::Read)
        bytes.clear();
    return result;
}

int MakeFolders(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0) {
            if (errno != EEXIST)
                return errno;
            if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return ENOTDIR;
        }
        if (slash == std::string::npos)
            return 0;
    }
}

std::string Replace(const std::string& path, std::string_view bytes) {
    std::string target = path;
    struct stat st = {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A linked settings file (dotfiles) stays linked: replace what it points at.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        } else if (errno == ENOENT) {
            target = LinkEnd(path); // points at nothing yet: that is where the file goes
        }
    }
    if (std::string refused = RefuseTarget(target); !refused.empty())
        return refused;
    const bool hadFile = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::string temp = target + ".new-" + std::to_string(::getpid());

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) { // left behind by an earlier run of ours that died
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        return std::strerror(errno);
    if (hadFile)
        (void)::fchmod(fd, st.st_mode & 07777);

    std::string reason;
    if (!WriteAll(fd, bytes) || Platform::SyncFile(fd) != 0)
        reason = std::strerror(errno);
    if (Platform::CloseFile(fd) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (reason.empty()) // again: something may have taken the file's place while we wrote
        reason = RefuseTarget(target);
    if (reason.empty() && Platform::RenameFile(temp, target) != 0)
        reason = std::strerror(errno);
    if (!reason.empty()) {
        ::unlink(temp.c_str());
        return reason;
    }
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        (void)::fsync(dfd); // the rename itself durable; nothing to do if the system refuses
        ::close(dfd);
    }
    RemoveStaleTemporaries(target);
    return {};
}

} // namespace AtomicFile
