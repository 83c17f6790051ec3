// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The night time of a flight under the rule a pilot logs it by. The aircraft flies the great
// circle from departure to arrival at constant speed between the two instants; the sun is
// taken at its position at sea level. A flight may have several night stretches.
//
// faa, easa: night while the sun's centre is below -6 degrees (the end of evening civil
// twilight to the beginning of morning civil twilight).
// uk: from 30 minutes after sunset to 30 minutes before sunrise at the aircraft's position.
// For a moving aircraft that reads: an instant counts when, at the place the aircraft is over
// at that instant, the sun's centre stays below -0.833 degrees for the whole hour from 30
// minutes before to 30 minutes after it (so that place's last sunset was at least 30 minutes
// earlier and its next sunrise is at least 30 minutes later).
//
// Take-off and landing are also judged at their airport and instant: by the rule, and for the
// FAA's night currency (from 1 hour after sunset to 1 hour before sunrise there, read the same
// way as the uk rule with an hour). Polar day and night are ordinary results.
#pragma once

#include "sun/SunTimes.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FlightNight {

enum class Rule { Faa, Easa, Uk };

// "faa", "easa" or "uk", any letter case; none for anything else.
std::optional<Rule> ParseRule(std::string_view text);
std::string RuleName(Rule rule);  // "faa"
std::string RuleLabel(Rule rule); // "FAA: civil twilight"

// The point a fraction (0 to 1) of the way along the great circle from a to b.
SunTimes::Position PositionAlong(SunTimes::Position a, SunTimes::Position b, double fraction);

// Whether an instant is night by the rule for a place that stays where it is.
bool NightAt(Rule rule, SunTimes::Position where, SunTimes::Instant when);
// From 1 hour after sunset to 1 hour before sunrise at a place (the FAA's night currency).
bool CurrencyNightAt(SunTimes::Position where, SunTimes::Instant when);

struct Stretch {
    SunTimes::Instant start{}, end{};
};

struct Night {
    Rule rule = Rule::Faa;
    std::chrono::seconds total{0};
    std::vector<Stretch> stretches; // in order, each to the second
    bool takeoffNight = false, landingNight = false;
    bool takeoffCurrency = false, landingCurrency = false;
    std::chrono::minutes Minutes() const; // the total to the nearest minute
};

// The night of a flight from `from` to `to`, departing and arriving at these instants (an
// arrival before the departure is taken as a flight of no time).
Night NightOfFlight(Rule rule, SunTimes::Position from, SunTimes::Position to, SunTimes::Instant departure,
                    SunTimes::Instant arrival);

// "Night 4:53 (FAA: civil twilight)"
std::string NightText(const Night& night);
// "Take-off: night; FAA currency: no" (the label depends on the rule's name)
std::string TakeoffText(const Night& night);
std::string LandingText(const Night& night);
// The stretches, one line each in UTC as pilots write it ("Night from 1235Z to 2036Z"), or "No
// night on this flight", then the take-off's and landing's lines.
std::string DetailText(const Night& night);
// Why there is no night time: an airport of the user's own has no position. code: its code.
std::string NoPositionText(std::string_view code);

} // namespace FlightNight
