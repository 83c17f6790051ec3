// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The settings record and the settings file meridel.ini: reading at start, writing at exit,
// the first-run guess of the local airport.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace INIUnit {

struct INIUnitT {
    std::int32_t MainTop = 100;
    std::int32_t MainLeft = 100;
    std::string LocalCity = "SEA";
    std::string City1 = "LHR";
    std::string City2 = "GMT";
    std::int32_t SettingsTop = 100;
    std::int32_t SettingsLeft = 100;
    std::int32_t HelpTop = 100;
    std::int32_t HelpLeft = 100;
    std::int32_t SearchTop = 100;
    std::int32_t SearchLeft = 100;
    std::string DateFormat = "mm-dd-yyyy";
    std::string TimeFormat = "h:nn am/pm";
    std::int32_t CalcTop = 100;
    std::int32_t CalcLeft = 100;
    bool UserAirportsPresent = false;
    std::optional<std::vector<std::string>> UserAirportLines; // present only with UserAirportsPresent
    // [Settings] ExactZones (0 or 1): clocks from the PC's time-zone database. Empty until the file
    // has it or the user sets it, and only then written, so a first-run file keeps its fifteen keys.
    std::optional<bool> ExactZones;
    // [Settings] TrayIcon (0 or 1): keep an icon in the desktop's tray. Like ExactZones, written
    // only once the file has it or the user sets it.
    std::optional<bool> TrayIcon;
    // [Settings] PlanTop and PlanLeft: the day planner's place. Empty until the file has them or
    // the planner has been opened, and only then written.
    std::optional<std::int32_t> PlanTop;
    std::optional<std::int32_t> PlanLeft;
    // [Settings] TeamTop and TeamLeft: the team window's place, kept like PlanTop and PlanLeft.
    std::optional<std::int32_t> TeamTop;
    std::optional<std::int32_t> TeamLeft;
    // [team]: each line's text (what follows its "="), in file order, readable or not (Team reads
    // them). Present only when the file has the section or the program has added to it; written
    // back only when changed, lines as they were read wherever their text is unchanged.
    std::optional<std::vector<std::string>> TeamLines;
};

extern INIUnitT Settings;

// Why the settings file could not be read.
struct ReadFailure {
    std::string path;
    std::string reason; // e.g. "Permission denied", "Not a regular file (a FIFO)"
};

// False when a file is there but cannot be read (a folder, no permission, a link loop, no
// regular file, over 16 MiB): the user is told so through the information box, with the path
// and the reason, the settings are the defaults, and SaveSettings then leaves the file alone.
bool LoadSettings();
// What the last LoadSettings could not read, if anything.
const std::optional<ReadFailure>& SettingsReadFailure();
// Writes the file (through a temporary file renamed over it, never over anything but a regular
// file); false, after telling the user through the information box, when it could not be
// written. The old file then stays intact. False, untold, when LoadSettings could not read it.
bool SaveSettings();
double LocalGMTOffset();
bool ExactZonesOn();        // ExactZones, off when not set
bool TrayIconOn();          // TrayIcon, off when not set
std::string SettingsPath(); // folder + "meridel.ini"
std::string FirstRunLocalCode(double offsetHours);

void ResetForTests(); // defaults, no user lines

} // namespace INIUnit
