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
};

extern INIUnitT Settings;

void LoadSettings();
// Writes the file (through a temporary file renamed over it); false, after telling the user
// through the information box, when it could not be written. The old file then stays intact.
bool SaveSettings();
double LocalGMTOffset();
bool ExactZonesOn(); // ExactZones, off when not set
std::string SettingsPath(); // folder + "meridel.ini"
std::string FirstRunLocalCode(double offsetHours);

void ResetForTests(); // defaults, no user lines

} // namespace INIUnit
