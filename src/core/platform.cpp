// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "platform.h"

#include "datetime/DateTime.h"
#include "text/AsciiText.h"
#include "tzdb/ExactZones.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <locale>
#include <pwd.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool g_endRequested = false;
bool g_checkFailed = false;            // CheckOrAbort has met a failure: the end is a failure
bool g_boxOpen = false;                // a fatal box is on screen
std::set<std::string> g_shownSinceEnd; // fatal messages shown once the end was asked for
} // namespace

namespace Platform {
namespace {

Seams g_seams = Defaults();

// The C library opens its zone file blocking and reads TZ again only in tzset. A FIFO (or a
// device) where it looks would stop the program at its first local time, so such a TZ is
// replaced by UTC for this process, as the C library itself does with a file it cannot read.
void SafeTzset() {
    const char* tz = std::getenv("TZ");
    const char* dir = std::getenv("TZDIR");
    std::string key = (tz ? std::string("=") + tz : std::string("unset")) + '\n' + (dir ? dir : "");
    static std::string checked;
    if (key != checked) {
        std::string file = "/etc/localtime";
        if (tz) {
            const TzSource source = TzSourceOf(tz, dir && *dir ? dir : "/usr/share/zoneinfo", "");
            file = source.file;
        }
        struct stat st = {};
        if (!file.empty() && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            setenv("TZ", "UTC0", 1);
            key = std::string("=UTC0\n") + (dir ? dir : "");
        }
        checked = std::move(key);
    }
    tzset();
}

double SystemLocalNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    SafeTzset();
    std::tm tm{};
    localtime_r(&secs, &tm);
    return DateTime::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                                    static_cast<int>(ms % 1000));
}

// Summer time runs ahead of standard time in either hemisphere, so the standard offset is the
// lower of this year's January and July offsets. glibc's `timezone` alone is wrong where the law
// calls the summer offset standard (Ireland: winter time is a negative saving, `timezone` says
// +1); it still counts for a zone that keeps summer time all year, whose months show only that.
double SystemStandardOffsetHours() {
    SafeTzset();
    long lowest = -timezone; // glibc: seconds west of UTC
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);
    for (const int month : {0, 6}) {
        std::tm probe{};
        probe.tm_year = today.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 15;
        probe.tm_hour = 12;
        const std::time_t at = timegm(&probe);
        std::tm local{};
        if (localtime_r(&at, &local))
            lowest = std::min(lowest, local.tm_gmtoff);
    }
    return static_cast<double>(lowest) / 3600.0;
}

double SystemUtcNow() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The day count's epoch, 30 December 1899, is 25569 days before 1970.
    return 25569.0 + static_cast<double>(ms) / DateTime::kMsPerDay;
}

// The name after the last "zoneinfo/" of a path; "" when there is none.
std::string AfterZoneinfo(const std::string& path) {
    const auto at = path.rfind("zoneinfo/");
    return at == std::string::npos ? std::string() : path.substr(at + 9);
}

std::string g_localtimePath = "/etc/localtime", g_timezonePath = "/etc/timezone";

// The system zone's name: the target of the /etc/localtime link, else the first line of
// /etc/timezone (read without blocking; a FIFO or a large file gives nothing).
std::string SystemZoneName() {
    char buf[4096];
    const ssize_t n = readlink(g_localtimePath.c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string linked = AfterZoneinfo(std::string(buf, static_cast<std::size_t>(n)));
        if (!linked.empty())
            return linked;
    }
    std::string text;
    if (ExactZones::ReadSmallFile(g_timezonePath, 4096, text) != ExactZones::FileRead::Read)
        return {};
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The C library reads TZ on every call, so it is looked at each time; the files once per value.
std::string SystemPcZone() {
    const char* tz = std::getenv("TZ");
    const std::string folder = ExactZones::ZoneFolder();
    std::string key = (tz ? std::string("=") + tz : std::string("unset")) + '\n' + folder + '\n' + g_localtimePath +
                      '\n' + g_timezonePath + '\n' + std::to_string(ExactZones::Generation());
    static std::string lastKey, lastZone;
    static bool known = false;
    if (known && key == lastKey)
        return lastZone;
    const TzSource source = TzSourceOf(tz, folder, tz ? std::string() : SystemZoneName());
    std::string zone;
    if (!source.file.empty() && !source.name.empty() && ExactZones::SameZoneFile(source.file, source.name))
        zone = source.name;
    lastKey = std::move(key);
    lastZone = zone;
    known = true;
    return zone;
}

std::optional<int> SystemLocalOffsetAt(std::int64_t utcSeconds) {
    SafeTzset();
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return static_cast<int>(tm.tm_gmtoff);
}

int LocaleCompareNoCase(const std::string& a, const std::string& b) {
    static const std::locale loc = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    const std::string ua = AsciiText::Upper(a), ub = AsciiText::Upper(b);
    const auto& coll = std::use_facet<std::collate<char>>(loc);
    return coll.compare(ua.data(), ua.data() + ua.size(), ub.data(), ub.data() + ub.size());
}

} // namespace

Seams Defaults() {
    Seams s;
    s.playAsterisk = [] {};
    s.showFatal = [](const std::string& m) { std::cerr << m << '\n'; };
    s.showInfo = [](const std::string& m) { std::cerr << m << '\n'; };
    s.localNow = SystemLocalNow;
    s.standardOffsetHours = SystemStandardOffsetHours;
    s.settingsFolder = [] { return SettingsFolderOf(ProgramPath()); };
    s.compareNoCase = LocaleCompareNoCase;
    s.endRequested = [] {};
    s.writeFile = [](int fd, const char* data, std::size_t size) -> long { return ::write(fd, data, size); };
    s.syncFile = ::fsync;
    s.closeFile = ::close;
    s.renameFile = [](const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); };
    s.utcNow = SystemUtcNow;
    s.pcZone = SystemPcZone;
    s.localOffsetAt = SystemLocalOffsetAt;
    s.askYesNo = [](const std::string& q) {
        std::cerr << q << '\n';
        return false;
    };
    return s;
}

void Install(Seams seams) {
    const Seams d = Defaults();
    if (!seams.playAsterisk)
        seams.playAsterisk = d.playAsterisk;
    if (!seams.showFatal)
        seams.showFatal = d.showFatal;
    if (!seams.showInfo)
        seams.showInfo = d.showInfo;
    if (!seams.localNow)
        seams.localNow = d.localNow;
    if (!seams.standardOffsetHours)
        seams.standardOffsetHours = d.standardOffsetHours;
    if (!seams.settingsFolder)
        seams.settingsFolder = d.settingsFolder;
    if (!seams.compareNoCase)
        seams.compareNoCase = d.compareNoCase;
    if (!seams.endRequested)
        seams.endRequested = d.endRequested;
    if (!seams.writeFile)
        seams.writeFile = d.writeFile;
    if (!seams.syncFile)
        seams.syncFile = d.syncFile;
    if (!seams.closeFile)
        seams.closeFile = d.closeFile;
    if (!seams.renameFile)
        seams.renameFile = d.renameFile;
    if (!seams.utcNow)
        seams.utcNow = d.utcNow;
    if (!seams.pcZone)
        seams.pcZone = d.pcZone;
    if (!seams.localOffsetAt)
        seams.localOffsetAt = d.localOffsetAt;
    if (!seams.askYesNo)
        seams.askYesNo = d.askYesNo;
    g_seams = std::move(seams);
}

const Seams& Current() { return g_seams; }

void PlayAsterisk() { g_seams.playAsterisk(); }
void ShowFatal(const std::string& message) { g_seams.showFatal(message); }
void ShowInfo(const std::string& message) { g_seams.showInfo(message); }
double LocalNow() { return g_seams.localNow(); }
double StandardOffsetHours() { return g_seams.standardOffsetHours(); }
std::string SettingsFolder() { return g_seams.settingsFolder(); }
int CompareNoCase(const std::string& a, const std::string& b) { return g_seams.compareNoCase(a, b); }
long WriteFile(int fd, const char* data, std::size_t size) { return g_seams.writeFile(fd, data, size); }
int SyncFile(int fd) { return g_seams.syncFile(fd); }
int CloseFile(int fd) { return g_seams.closeFile(fd); }
int RenameFile(const std::string& from, const std::string& to) { return g_seams.renameFile(from, to); }
double UtcNow() { return g_seams.utcNow(); }
std::string PcZone() { return g_seams.pcZone(); }

std::optional<int> LocalOffsetAt(std::int64_t utcSeconds) { return g_seams.localOffsetAt(utcSeconds); }
bool AskYesNo(const std::string& question) { return g_seams.askYesNo(question); }

TzSource TzSourceOf(const char* tz, const std::string& zoneFolder, const std::string& systemName) {
    if (!tz)
        return {g_localtimePath, systemName};
    std::string value = tz;
    // The C library's order: an empty value is the folder's Universal; then one ":" is dropped.
    if (value.empty())
        return {zoneFolder + "/Universal", "UTC"};
    if (value.front() == ':')
        value.erase(0, 1);
    if (value.empty())
        return {};
    if (value.front() == '/')
        return {value, AfterZoneinfo(value)};
    return {zoneFolder + "/" + value, value};
}

void SetSystemZoneFilesForTests(const std::string& localtime, const std::string& timezone) {
    g_localtimePath = localtime.empty() ? "/etc/localtime" : localtime;
    g_timezonePath = timezone.empty() ? "/etc/timezone" : timezone;
}

std::string SettingsFolderOf(const std::string& programPath) {
    const std::string home = HomeFolder();
    return XdgSettingsFolder(std::getenv("XDG_CONFIG_HOME"), home.empty() ? nullptr : home.c_str(), programPath);
}

std::string XdgSettingsFolder(const char* xdgConfigHome, const char* home, const std::string& programPath) {
    const auto slash = programPath.rfind('/');
    const std::string programDir = slash == std::string::npos ? std::string("./") : programPath.substr(0, slash + 1);
    std::string programName = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    if (const auto dot = programName.rfind('.'); dot != std::string::npos && dot > 0)
        programName.erase(dot);
    if (programName.empty())
        programName = "meridel";

    std::string base;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        base = xdgConfigHome;
    else if (home && home[0] != '\0')
        base = std::string(home) + "/.config";
    else
        return programDir;
    if (base.back() != '/')
        base += '/';
    return base + programName + '/';
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string ProgramPathOfLink(const std::string& linkText, bool namesRunningFile) {
    constexpr std::string_view mark = " (deleted)";
    if (namesRunningFile || linkText.size() <= mark.size() || !linkText.ends_with(mark))
        return linkText;
    return linkText.substr(0, linkText.size() - mark.size());
}

namespace {

std::string ReadProgramPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    const std::string text(buf, static_cast<std::size_t>(n));
    // stat follows /proc/self/exe to the running file even once it is gone from its folder.
    struct stat running = {}, named = {};
    const bool same = ::stat("/proc/self/exe", &running) == 0 && ::stat(text.c_str(), &named) == 0 &&
                      running.st_dev == named.st_dev && running.st_ino == named.st_ino;
    return ProgramPathOfLink(text, same);
}

const std::string& TakenProgramPath() {
    static const std::string path = ReadProgramPath();
    return path;
}

// Taken before main runs, before an upgrade can have renamed anything over the file.
[[maybe_unused]] const std::string& g_programPathAtStart = TakenProgramPath();

} // namespace

std::string ProgramPath() { return TakenProgramPath(); }

void RequestEnd() {
    const bool first = !g_endRequested;
    g_endRequested = true;
    if (first)
        g_seams.endRequested();
}

bool EndRequested() { return g_endRequested; }
int ExitStatus() { return g_checkFailed ? kFailedCheckExitStatus : 0; }
void ResetEndRequest() {
    g_endRequested = false;
    g_checkFailed = false;
    g_boxOpen = false;
    g_shownSinceEnd.clear();
}

} // namespace Platform

namespace MeridelFrmUnit {

void CheckOrAbort(bool condition, const std::string& message) {
    if (condition)
        return;
    g_checkFailed = true;
    // A box is already up (its nested event loop keeps the clocks ticking): ask to end, show nothing more.
    if (g_boxOpen) {
        Platform::RequestEnd();
        return;
    }
    // The end already stands: the same failure again (every tick) stays silent; a new one is still told.
    if (Platform::EndRequested() && g_shownSinceEnd.count(message))
        return;
    g_boxOpen = true;
    Platform::ShowFatal(message);
    g_boxOpen = false;
    Platform::RequestEnd();
    g_shownSinceEnd.insert(message);
}

} // namespace MeridelFrmUnit
