// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The seams between the core and the machine it runs on. The core reaches sound, message
// boxes, the clock, the time zone and the settings folder only through these functions; the
// Qt program installs the real ones at start-up, the terminal companion its own, tests recorders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

struct Seams {
    std::function<void()> playAsterisk;                // asynchronous; cuts off a sound still playing
    std::function<void(const std::string&)> showFatal; // modal box with OK, for CheckOrAbort
    std::function<void(const std::string&)> showInfo;  // modal box with OK: first run, folder, save failure
    std::function<double()> localNow;                  // the PC's local date-time (day count)
    std::function<double()> standardOffsetHours;       // the PC's standard offset, daylight saving left out
    std::function<std::string()> settingsFolder;       // folder of meridel.ini, with a trailing '/'
    std::function<int(const std::string&, const std::string&)> compareNoCase; // locale-aware, case-insensitive
    std::function<void()> endRequested;                                       // the UI ends its event loop (queued)
    // The calls that write meridel.ini, so that a test can make one fail: each acts as the system
    // call of its name (-1 with errno set on failure).
    std::function<long(int, const char*, std::size_t)> writeFile;
    std::function<int(int)> syncFile;
    std::function<int(int)> closeFile;
    std::function<int(const std::string&, const std::string&)> renameFile;
    std::function<double()> utcNow; // the PC's clock as UTC (day count)
    // The PC's IANA zone, only when the C library's zone file is that zone's file of the database
    // (the same bytes); "" otherwise: a POSIX TZ string, a copied /etc/localtime with a stale
    // /etc/timezone, a name the C library cannot find.
    std::function<std::string()> pcZone;
    // The PC's UTC offset in seconds (east positive) at an instant (seconds since 1970 UTC), as
    // the C library's local time has it (localtime_r, tm_gmtoff); empty when it cannot say.
    std::function<std::optional<int>(std::int64_t)> localOffsetAt;
    // Modal box with Yes and No, for a change the user asked for that cannot be undone: true for
    // Yes. With nobody to answer (the terminal companion, the defaults) the answer is No.
    std::function<bool(const std::string&)> askYesNo;
};

// The defaults: no sound, boxes on stderr, the system clock and time zone, the XDG folder,
// the standard library's collation of the user's locale, nothing to end, the system's file calls.
Seams Defaults();
// Replaces the seams; members left empty take the default.
void Install(Seams seams);
const Seams& Current();

void PlayAsterisk();
void ShowFatal(const std::string& message);
void ShowInfo(const std::string& message);
double LocalNow();
double StandardOffsetHours();
std::string SettingsFolder();
int CompareNoCase(const std::string& a, const std::string& b);
long WriteFile(int fd, const char* data, std::size_t size);
int SyncFile(int fd);
int CloseFile(int fd);
int RenameFile(const std::string& from, const std::string& to);
double UtcNow();
std::string PcZone();
std::optional<int> LocalOffsetAt(std::int64_t utcSeconds);
bool AskYesNo(const std::string& question);

// The zone file the C library reads for a TZ value, and the zone that value names. Pure, for
// tests. tz null (TZ unset) is the system's zone: /etc/localtime, named by its link or
// /etc/timezone (systemName). ":" in front is taken off; a path names the zone after its last
// "zoneinfo/"; a relative value is read inside the zone folder; "" is the folder's Universal (UTC)
// and ":" alone the C library's own UTC, with no file.
struct TzSource {
    std::string file; // "" when the C library reads no file
    std::string name; // "" when the value names no zone
};
TzSource TzSourceOf(const char* tz, const std::string& zoneFolder, const std::string& systemName);
// Where the system's zone is looked for when TZ is unset; tests point them elsewhere ("" puts
// back /etc/localtime and /etc/timezone).
void SetSystemZoneFilesForTests(const std::string& localtime, const std::string& timezone);

// The settings folder by the XDG rules: $XDG_CONFIG_HOME/<program>/ (when absolute), else
// $HOME/.config/<program>/, else the program file's own folder. Pure, for tests.
std::string XdgSettingsFolder(const char* xdgConfigHome, const char* home, const std::string& programPath);
// The same rules read from this process's environment: the settings folder of the program at
// programPath.
std::string SettingsFolderOf(const std::string& programPath);
// $HOME, else the account's home folder ("" when there is none).
std::string HomeFolder();
// Full path of the program file as it was when the program started ("" when unknown). Taken once:
// a package upgrade renames a new file over the running one, and the settings folder and the
// autostart entry must still name the file the user installed.
std::string ProgramPath();
// The program's path from the text of /proc/self/exe: the kernel adds " (deleted)" once the file
// has been replaced or removed, which is taken off unless the text as written names the running
// file (a file really named so). Pure, for tests.
std::string ProgramPathOfLink(const std::string& linkText, bool namesRunningFile);

// The request to end the application. It stands once made; the UI turns it into the end of
// its event loop through the endRequested seam (queued, so a request made before the loop
// runs still ends it as soon as it starts).
void RequestEnd();
bool EndRequested();
// The status the program exits with: kFailedCheckExitStatus once a check of CheckOrAbort has
// failed (whatever else ends the program then), else 0, as for the Exit button or a signal.
constexpr int kFailedCheckExitStatus = 1;
int ExitStatus();
void ResetEndRequest(); // tests only; clears the failed check too

} // namespace Platform

namespace MeridelFrmUnit {
// The program's one fatal-error report: shows the message, asks the application to end and
// returns. Once the end has been asked for, a message already shown is not shown again, and
// no second box opens while one is on screen, so a failure that recurs on every clock tick
// gives one box.
void CheckOrAbort(bool condition, const std::string& message);
} // namespace MeridelFrmUnit
