// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/Autostart.h"

#include "platform.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Autostart {
namespace {

constexpr std::string_view kFileName = "meridel.desktop";

std::string Reason(int error) { return std::strerror(error); }

// One argument of an Exec line: quoted when it holds a character that desktop entries reserve
// (a space, quotes, shell characters), with the quoting's own escapes, then the value's.
std::string ExecArgument(const std::string& arg) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    const bool quote = arg.find_first_of(reserved) != std::string::npos;
    for (const char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
    }
    if (quote)
        quoted = '"' + quoted + '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\"; // a string value's own escape
        else if (c == '%')
            value += "%%"; // not a field code
        else
            value += c;
    }
    return value;
}

// A desktop entry is UTF-8 throughout; any other bytes would be written raw into it.
bool IsUtf8(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

// Makes each missing folder of an absolute path, private to the user as the XDG rules ask.
int MakeFolders(const std::string& folder) {
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (at == std::string::npos)
            return 0;
    }
}

} // namespace

std::string EntryPathFor(const char* xdgConfigHome, const std::string& home) {
    std::string config;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        config = xdgConfigHome;
    else if (!home.empty() && home[0] == '/')
        config = home + "/.config";
    else
        return "";
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    return config + "/autostart/" + std::string(kFileName);
}

std::string EntryPath() { return EntryPathFor(std::getenv("XDG_CONFIG_HOME"), Platform::HomeFolder()); }

std::string EntryText(const std::string& programPath) {
    if (programPath.empty() || programPath[0] != '/')
        return "";
    for (const char c : programPath)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "";
    if (!IsUtf8(programPath))
        return "";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Meridel\n"
           "Comment=World clock for people who think in airport codes\n"
           "Exec=" +
           ExecArgument(programPath) +
           "\n"
           "Icon=meridel\n"
           "Terminal=false\n";
}

bool Present() {
    const std::string path = EntryPath();
    struct stat st = {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string Create() {
    const std::string path = EntryPath();
    if (path.empty())
        return "Neither XDG_CONFIG_HOME nor HOME names a folder for it.";
    const std::string text = EntryText(Platform::ProgramPath());
    if (text.empty())
        return "The program's own path cannot be written into a desktop entry.";
    if (const int error = MakeFolders(path.substr(0, path.rfind('/'))); error != 0)
        return Reason(error);
    // Never through a link or over a file of the user's.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? std::string() : Reason(errno);
    std::size_t written = 0;
    int error = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(path.c_str()); // no half entry left behind
        return Reason(error);
    }
    return "";
}

std::string Remove() {
    const std::string path = EntryPath();
    if (path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT)
        return "";
    return Reason(errno);
}

} // namespace Autostart
