// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "settings/INIUnit.h"

#include "platform.h"
#include "settings/IniFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace INIUnit {

INIUnitT Settings;

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kAirportsSection = "airports";
constexpr const char* kFileName = "meridel.ini";

const std::string kFirstRunMessage = std::string("First time using Meridel? You MUST first go to the ") + '\r' +
                                     "Settings Windows and set the local time zone! Press the Help button " + '\r' +
                                     "for more information.";

// The fifteen keys of the Settings section, in the order they are read and written.
enum class Kind { Integer, Code, Text };
using NumberKey = std::int32_t INIUnitT::*;
using TextKey = std::string INIUnitT::*;
using SwitchKey = std::optional<bool> INIUnitT::*;
using PlaceKey = std::optional<std::int32_t> INIUnitT::*;
struct KeyDef {
    const char* name;
    Kind kind;
    NumberKey number;
    TextKey text;
};
const KeyDef kKeys[] = {
    {"MainTop", Kind::Integer, &INIUnitT::MainTop, nullptr},
    {"MainLeft", Kind::Integer, &INIUnitT::MainLeft, nullptr},
    {"LocalCity", Kind::Code, nullptr, &INIUnitT::LocalCity},
    {"City1", Kind::Code, nullptr, &INIUnitT::City1},
    {"City2", Kind::Code, nullptr, &INIUnitT::City2},
    {"SettingsTop", Kind::Integer, &INIUnitT::SettingsTop, nullptr},
    {"SettingsLeft", Kind::Integer, &INIUnitT::SettingsLeft, nullptr},
    {"HelpTop", Kind::Integer, &INIUnitT::HelpTop, nullptr},
    {"HelpLeft", Kind::Integer, &INIUnitT::HelpLeft, nullptr},
    {"SearchTop", Kind::Integer, &INIUnitT::SearchTop, nullptr},
    {"SearchLeft", Kind::Integer, &INIUnitT::SearchLeft, nullptr},
    {"DateFormat", Kind::Text, nullptr, &INIUnitT::DateFormat},
    {"TimeFormat", Kind::Text, nullptr, &INIUnitT::TimeFormat},
    {"CalcTop", Kind::Integer, &INIUnitT::CalcTop, nullptr},
    {"CalcLeft", Kind::Integer, &INIUnitT::CalcLeft, nullptr},
};

// The switches beyond the fifteen keys: each read when the file has it as 0 or 1, and written only
// once set, so a file that never used one keeps exactly its keys.
struct SwitchDef {
    const char* name;
    SwitchKey value;
};
const SwitchDef kSwitches[] = {
    {"ExactZones", &INIUnitT::ExactZones},
    {"TrayIcon", &INIUnitT::TrayIcon},
};

// Window places beyond the fifteen keys, kept like the switches: read when the file has a whole
// number, written only once set.
struct PlaceKeyDef {
    const char* name;
    PlaceKey value;
};
const PlaceKeyDef kPlaceKeys[] = {
    {"PlanTop", &INIUnitT::PlanTop},
    {"PlanLeft", &INIUnitT::PlanLeft},
};

std::string SettingsFolderWithSlash() {
    std::string folder = Platform::SettingsFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Far beyond any settings file a person keeps; a bigger one is a mistake, not settings.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
const std::string kTooLarge = std::string(std::strerror(EFBIG)) + " (over 16 MiB)";

// Why a file that is there is no settings file, in words; "" for a regular file.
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

enum class ReadResult { Read, Missing, Failed };

// The whole file as bytes, or why not. Only a regular file of at most kMaxFileBytes is read: the
// open does not wait for a FIFO's writer, and nothing is read from a device.
ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& reason) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) // no file, or no folder for it yet
            return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (reason = NotRegular(st); reason.empty() && st.st_size > static_cast<off_t>(kMaxFileBytes))
        reason = kTooLarge;
    char buf[65536];
    while (reason.empty()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = std::strerror(errno);
        else if (n == 0)
            break;
        else if (out.append(buf, static_cast<std::size_t>(n)).size() > kMaxFileBytes) // grew meanwhile
            reason = kTooLarge;
    }
    ::close(fd);
    if (!reason.empty()) {
        out.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

// Set when LoadSettings found a file it could not read: the settings are then defaults, and
// writing them would destroy what the user has, so SaveSettings leaves the file alone.
std::optional<ReadFailure> g_readFailure;

// mkdir -p: on a fresh account even ~/.config may be missing. Folders we create are private.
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

bool WriteAll(int fd, const std::string& bytes) {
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
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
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
        at = to.front() == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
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

// A crash or a full disk mid-write must not cost the user the old file (and with it their
// airports): write a sibling, make it durable, then rename it over the old one.
// "" on success, else the reason.
std::string ReplaceFile(const std::string& path, const std::string& bytes) {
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

void ReportSaveFailure(const std::string& path, const std::string& reason) {
    Platform::ShowInfo("Unable to save the settings to " + path + '\r' + reason + '\r' +
                       "The settings file was left as it was.");
}

} // namespace

std::string SettingsPath() { return SettingsFolderWithSlash() + kFileName; }

bool ExactZonesOn() { return Settings.ExactZones.value_or(false); }

bool TrayIconOn() { return Settings.TrayIcon.value_or(false); }

double LocalGMTOffset() { return Platform::StandardOffsetHours(); }

std::string FirstRunLocalCode(double offsetHours) {
    static const char* const kCodes[] = {"PPG", "HNL", "ANC", "SEA", "DEN", "ORD", "JFK", "YHZ", "BUE",
                                         "KUS", "FLW", "LHR", "BER", "IST", "BGW", "DME", "LHE", "CGP",
                                         "JKT", "BJS", "TYO", "BNE", "KNQ", "AKL", "EAU", "CXI"};
    if (!std::isfinite(offsetHours))
        return "LHR";
    // Halves to the even neighbour, whatever rounding mode someone left set.
    const double below = std::floor(offsetHours);
    const double fraction = offsetHours - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1.0;
    if (rounded < -11.0 || rounded > 14.0)
        return "LHR";
    return kCodes[static_cast<int>(rounded) + 11];
}

bool LoadSettings() {
    const std::string path = SettingsPath();
    std::string bytes, reason;
    g_readFailure.reset();
    // A missing file reads as empty; nothing is created. One that is there but cannot be read
    // is said so, not taken for a first run.
    if (ReadWholeFile(path, bytes, reason) == ReadResult::Failed) {
        g_readFailure = ReadFailure{path, reason};
        Platform::ShowInfo("Unable to read the settings file " + path + '\r' + reason + '\r' +
                           "The defaults are used, and the file is left as it is.");
    }
    const IniFile ini = IniFile::Parse(bytes);

    const bool firstRun = !ini.SectionPresent(kSettingsSection);
    if (firstRun && !g_readFailure)
        Platform::ShowInfo(kFirstRunMessage);

    INIUnitT s;
    for (const KeyDef& k : kKeys) {
        const std::optional<std::string> value = ini.ReadString(kSettingsSection, k.name);
        if (!value)
            continue;
        switch (k.kind) {
        case Kind::Integer:
            if (const auto n = ParseInt32(*value))
                s.*k.number = *n;
            break;
        case Kind::Code: s.*k.text = value->substr(0, 3); break;
        case Kind::Text: s.*k.text = *value; break;
        }
    }
    if (firstRun)
        s.LocalCity = FirstRunLocalCode(LocalGMTOffset());
    for (const SwitchDef& sw : kSwitches) {
        // Anything but 0 or 1 reads as not set, and is then left in the file as written.
        if (const std::optional<std::string> value = ini.ReadString(kSettingsSection, sw.name))
            if (const auto n = ParseInt32(*value); n && (*n == 0 || *n == 1))
                s.*sw.value = *n == 1;
    }
    for (const PlaceKeyDef& k : kPlaceKeys)
        if (const std::optional<std::string> value = ini.ReadString(kSettingsSection, k.name))
            if (const auto n = ParseInt32(*value))
                s.*k.value = *n;

    if (ini.SectionPresent(kAirportsSection)) {
        s.UserAirportsPresent = true;
        std::vector<std::string>& lines = s.UserAirportLines.emplace();
        for (const IniEntry& e : ini.FindSection(kAirportsSection)->entries) {
            if (e.isComment)
                lines.push_back(e.value + "=");
            else if (e.key.empty())
                lines.push_back(StripQuotes(e.value));
            else
                lines.push_back(e.key + "=" + StripQuotes(e.value));
        }
    }
    Settings = std::move(s);
    return !g_readFailure;
}

const std::optional<ReadFailure>& SettingsReadFailure() { return g_readFailure; }

bool SaveSettings() {
    if (g_readFailure)
        return false; // told at the start: the file is left as it is
    const std::string folder = SettingsFolderWithSlash();
    if (!folder.empty() && MakeFolders(folder) != 0)
        Platform::ShowInfo(std::string("Unable to creatdir ") + '\r' + folder); // then try the write anyway

    const std::string path = folder + kFileName;
    std::string bytes, reason;
    if (ReadWholeFile(path, bytes, reason) == ReadResult::Failed) {
        // Rewriting from nothing would drop the user's airports and every other section.
        ReportSaveFailure(path, reason);
        return false;
    }
    IniFile ini = IniFile::Parse(bytes);
    for (const KeyDef& k : kKeys)
        ini.WriteString(kSettingsSection, k.name,
                        k.kind == Kind::Integer ? std::to_string(Settings.*k.number) : Settings.*k.text);
    for (const SwitchDef& sw : kSwitches)
        if (const std::optional<bool>& on = Settings.*sw.value)
            ini.WriteString(kSettingsSection, sw.name, *on ? "1" : "0");
    for (const PlaceKeyDef& k : kPlaceKeys)
        if (const std::optional<std::int32_t>& n = Settings.*k.value)
            ini.WriteString(kSettingsSection, k.name, std::to_string(*n));

    if (const std::string failed = ReplaceFile(path, ini.Serialize()); !failed.empty()) {
        ReportSaveFailure(path, failed);
        return false;
    }
    return true;
}

void ResetForTests() {
    Settings = INIUnitT{};
    g_readFailure.reset();
}

} // namespace INIUnit
