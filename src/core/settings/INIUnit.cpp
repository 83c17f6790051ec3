// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "settings/INIUnit.h"

#include "platform.h"
#include "settings/AtomicFile.h"
#include "settings/IniFile.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace INIUnit {

INIUnitT Settings;

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kAirportsSection = "airports";
constexpr const char* kTeamSection = "team";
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
    {"TeamTop", &INIUnitT::TeamTop},
    {"TeamLeft", &INIUnitT::TeamLeft},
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

// The settings file's bytes, empty when there is none; false, with the reason, when a file is
// there that cannot be read.
bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& reason) {
    switch (AtomicFile::ReadWhole(path, kMaxFileBytes, bytes, reason)) {
    case AtomicFile::ReadResult::Read:
    case AtomicFile::ReadResult::Missing: return true;
    case AtomicFile::ReadResult::TooLarge: reason = kTooLarge; return false;
    case AtomicFile::ReadResult::Failed: return false;
    }
    return false;
}

// Set when LoadSettings found a file it could not read: the settings are then defaults, and
// writing them would destroy what the user has, so SaveSettings leaves the file alone.
std::optional<ReadFailure> g_readFailure;

// The text of an entry of a section of lines ([airports], [team]), as its reader takes it.
std::string LineText(const IniEntry& e) {
    return e.key.empty() ? StripQuotes(e.value) : e.key + "=" + StripQuotes(e.value);
}

// The [team] section as the last LoadSettings read it: its entries, and each line's text.
std::vector<IniEntry> g_teamEntries;
std::vector<std::string> g_teamRead;

// The [team] section for the lines now in the settings: each line whose text is one read keeps
// the entry it was read from, byte for byte (the first not yet taken, for a text met twice), with
// the comments that stood above it; any other line is written new. Comments above lines that are
// gone stay, before the next line or at the end.
std::vector<IniEntry> TeamEntries(const std::vector<std::string>& lines) {
    struct ReadLine {
        std::size_t entry;        // its index in g_teamEntries
        std::size_t commentsFrom; // the comments above it: g_teamEntries[commentsFrom, entry)
        bool taken = false;
    };
    std::vector<ReadLine> read;
    std::size_t from = 0;
    for (std::size_t k = 0; k < g_teamEntries.size(); ++k)
        if (!g_teamEntries[k].isComment) {
            read.push_back({k, from});
            from = k + 1;
        }
    // Each text's read lines in order, so that 10 000 lines match without a quadratic search.
    std::unordered_map<std::string_view, std::vector<std::size_t>> byText;
    for (std::size_t r = read.size(); r-- > 0;)
        byText[g_teamRead[r]].push_back(r);

    std::vector<IniEntry> out;
    out.reserve(g_teamEntries.size() + lines.size());
    const auto comments = [&](const ReadLine& r) {
        out.insert(out.end(), g_teamEntries.begin() + static_cast<std::ptrdiff_t>(r.commentsFrom),
                   g_teamEntries.begin() + static_cast<std::ptrdiff_t>(r.entry));
    };
    for (const std::string& text : lines) {
        const auto it = byText.find(text);
        if (it == byText.end() || it->second.empty()) {
            out.push_back(IniFile::LineEntry(text));
            continue;
        }
        ReadLine& r = read[it->second.back()];
        it->second.pop_back();
        r.taken = true;
        comments(r);
        out.push_back(g_teamEntries[r.entry]);
    }
    for (const ReadLine& r : read)
        if (!r.taken)
            comments(r);
    out.insert(out.end(), g_teamEntries.begin() + static_cast<std::ptrdiff_t>(from), g_teamEntries.end());
    return out;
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
    if (!ReadSettingsFile(path, bytes, reason)) {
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
    g_teamEntries.clear();
    g_teamRead.clear();
    if (ini.SectionPresent(kTeamSection)) {
        g_teamEntries = ini.FindSection(kTeamSection)->entries;
        for (const IniEntry& e : g_teamEntries)
            if (!e.isComment)
                g_teamRead.push_back(LineText(e));
        s.TeamLines = g_teamRead;
    }
    Settings = std::move(s);
    return !g_readFailure;
}

const std::optional<ReadFailure>& SettingsReadFailure() { return g_readFailure; }

bool SaveSettings() {
    if (g_readFailure)
        return false; // told at the start: the file is left as it is
    const std::string folder = SettingsFolderWithSlash();
    if (!folder.empty() && AtomicFile::MakeFolders(folder) != 0)
        Platform::ShowInfo(std::string("Unable to creatdir ") + '\r' + folder); // then try the write anyway

    const std::string path = folder + kFileName;
    std::string bytes, reason;
    if (!ReadSettingsFile(path, bytes, reason)) {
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
    // The team only when the program changed it; else the section stays as the file has it.
    if (Settings.TeamLines && *Settings.TeamLines != g_teamRead)
        ini.ReplaceEntries(kTeamSection, TeamEntries(*Settings.TeamLines));

    if (const std::string failed = AtomicFile::Replace(path, ini.Serialize()); !failed.empty()) {
        ReportSaveFailure(path, failed);
        return false;
    }
    return true;
}

void ResetForTests() {
    Settings = INIUnitT{};
    g_readFailure.reset();
    g_teamEntries.clear();
    g_teamRead.clear();
}

} // namespace INIUnit
