// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team: labelled airports from the [team] section of meridel.ini, one member per line
// ("=CODE,Label[,HH:MM-HH:MM[,DAYS]]"), each with its working hours and days, and what each
// member's clock shows now. Worked out here once; the team window, the tray, meridel-cli's text
// and JSON only render it.
#pragma once

#include "flight/FlightTimes.h"
#include "sun/SunTimes.h"
#include "week/WorkWeek.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Team {

constexpr std::size_t kMostMembers = 100; // used; further readable lines are kept, not shown
constexpr std::size_t kLabelShown = 64;   // characters of a label shown; longer ones are cut

struct Member {
    int index = 0;                                    // the airport's position in the working table
    std::string label;                                // without the quotes it may be written in
    std::chrono::minutes start{9 * 60}, end{17 * 60}; // local working hours, end not included
    WorkWeek::Days days = WorkWeek::kMondayToFriday;
    bool ownHours = false; // the line gives its hours
    bool ownDays = false;  // the line gives its days; else the airport's country's
};

// One line of the section: the text after its "=", kept to be written back as it is, and what it
// says. Needs the working table assembled.
struct Line {
    std::string text;
    std::optional<Member> member; // when the line reads
    std::string error;            // else why not, in words for the user
};
Line ReadLine(std::string text);
// The text of a line for a member added or changed: "JFK,Alice", "TLV,Dana,09:00-18:00,Sun-Thu";
// the label quoted when it must be.
std::string LineText(const Member& member);
// Why a label cannot be written in a line (empty, a line break, or a comma with both kinds of
// quote unpaired, which the [airports] quoting cannot carry); "" when it can.
std::string LabelError(std::string_view label);

// Every line of the section in file order; the members are the first kMostMembers that read.
struct Roster {
    std::vector<Line> lines;
    std::size_t leftOut = 0; // readable lines beyond kMostMembers
    std::vector<const Member*> Members() const;
};
Roster ReadRoster(const std::vector<std::string>& lines);

enum class Work { AtWork, Off, Weekend };

// What a member's clock shows at an instant, against the PC's clock.
struct Now {
    FlightTimes::LocalTime local{};
    int dateShift = 0; // its date minus the PC's local date
    bool dst = false;
    std::chrono::minutes utcOffset{0};
    std::chrono::minutes fromYou{0}; // its offset minus the PC's
    Work work = Work::Off;
    std::optional<SunTimes::Light> sun; // none without a position (the user's own airports)
    std::string zone;                   // the zone followed; "" when it follows its rule
    std::string why;                    // then, unasked, why, in words for the user
};
Now At(const Member& member, FlightTimes::UtcTime utc, std::chrono::minutes pcOffset,
       FlightTimes::ClockSource source = FlightTimes::ClockSource::Zones);

// The label as shown: at most kLabelShown characters (grapheme clusters, so a letter keeps its
// marks; never inside a UTF-8 sequence), a longer one cut with an ellipsis.
std::string ShownLabel(std::string_view label);
// "+8 h", "-5 h", "-5:30", "+5:45", "0 h"
std::string FromYouText(std::chrono::minutes fromYou);
// "at work", "off", "weekend"
std::string WorkText(Work work);
// "day", "twilight", "night"; "" for none
std::string SunText(const std::optional<SunTimes::Light>& sun);
// A row read aloud: "Alice, New York JFK, 9:14 AM Tuesday, at work, 5 hours behind you";
// timeText is the member's time in the settings' format.
std::string SpokenText(const Member& member, const Now& now, std::string_view timeText);

} // namespace Team
