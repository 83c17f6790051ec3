// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The night of a flight, worked out by hand where the geometry allows: on the equator at an
// equinox the sun's centre is at -6 degrees at an hour angle of 96.0 degrees (6 h 24.0 min
// from apparent noon) and at -0.833 at 90.833 degrees (6 h 03.3 min); the equation of time of
// 2026-03-20 is -7.5 min, so mean solar time is apparent time + 7.5 min. Elsewhere the
// figures are PyEphem's, integrated along the same great circle (tests/cli/compare_night.py).
#include "core_fixture.h"
#include "flight/FlightTimes.h"
#include "sun/AirportPositions.h"
#include "sun/FlightNight.h"
#include "sun/SunTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace std::chrono;
using FlightNight::Rule;
using SunTimes::Instant;
using SunTimes::Position;

class FlightNightTest : public CoreTest {};

Position PositionOf(const char* code) {
    const auto p = AirportPositions::PositionForCode(code);
    EXPECT_TRUE(p.has_value()) << code;
    return p.value_or(Position{});
}

Instant Utc(sys_days day, int h, int m) { return Instant{day} + hours{h} + minutes{m}; }

double Minutes(seconds s) { return double(s.count()) / 60.0; }
double MinutesAfter(Instant a, Instant b) { return double((a - b).count()) / 60.0; }

TEST_F(FlightNightTest, GreatCircleTakesTheShortWayAcrossTheDateLine) {
    const Position mid = FlightNight::PositionAlong({0, 170}, {0, -170}, 0.5);
    EXPECT_NEAR(mid.latitude, 0, 1e-9);
    EXPECT_NEAR(std::abs(mid.longitude), 180, 1e-9);
    // Over the pole: London to Anchorage passes north of 78 degrees, and the ends are the airports.
    const Position lhr = PositionOf("LHR"), anc = PositionOf("ANC");
    EXPECT_GT(FlightNight::PositionAlong(lhr, anc, 0.5).latitude, 78);
    const Position end = FlightNight::PositionAlong(lhr, anc, 1.0);
    EXPECT_NEAR(end.latitude, anc.latitude, 1e-9);
    EXPECT_NEAR(end.longitude, anc.longitude, 1e-9);
}

// Eastward along the equator across the date line, 2026-03-20 from 16:00 UTC for 2 hours, from
// longitude 170 to -170: the mean solar time under the aircraft is 03:20 + 1.667 h per hour flown.
// Civil dawn (05:36 apparent, 05:43.5 mean) comes 86.1 min after take-off. The uk rule ends when
// the sun at the aircraft's place 30 minutes later reaches -0.833 (sunrise 05:56.7 apparent,
// 06:04.2 mean): 03:20 + 1.667 t + 0:30 = 06:04.2, t = 80.5 min.
TEST_F(FlightNightTest, EquatorAcrossTheDateLineAtDawn) {
    const Instant dep = Utc(sys_days{2026y / March / 20}, 16, 0), arr = dep + hours{2};
    struct Case {
        Rule rule;
        double minutes;
    };
    for (const Case c : {Case{Rule::Faa, 86.1}, Case{Rule::Easa, 86.1}, Case{Rule::Uk, 80.5}}) {
        SCOPED_TRACE(FlightNight::RuleName(c.rule));
        const auto night = FlightNight::NightOfFlight(c.rule, {0, 170}, {0, -170}, dep, arr);
        ASSERT_EQ(night.stretches.size(), 1u);
        EXPECT_EQ(night.stretches[0].start, dep);
        EXPECT_NEAR(MinutesAfter(night.stretches[0].end, dep), c.minutes, 1.0);
        EXPECT_EQ(night.total, night.stretches[0].end - night.stretches[0].start);
        EXPECT_TRUE(night.takeoffNight);
        EXPECT_FALSE(night.landingNight);
    }
    // From 23:00 UTC the day before, the same route is flown from 10:20 to 13:40 solar time.
    const Instant noon = Utc(sys_days{2026y / March / 19}, 23, 0);
    const auto day = FlightNight::NightOfFlight(Rule::Faa, {0, 170}, {0, -170}, noon, noon + hours{2});
    EXPECT_EQ(day.total, seconds{0});
    EXPECT_TRUE(day.stretches.empty());
}

// A place that stays put for 36 hours from 2026-03-20 00:00 UTC at latitude and longitude 0:
// night until dawn (05:43.5), again from dusk (18:24 apparent, 18:31.5 mean) to the next dawn.
TEST_F(FlightNightTest, StretchesAddUp) {
    const sys_days day{2026y / March / 20};
    const auto night = FlightNight::NightOfFlight(Rule::Faa, {0, 0}, {0, 0}, Utc(day, 0, 0), Utc(day, 36, 0));
    ASSERT_EQ(night.stretches.size(), 2u);
    EXPECT_EQ(night.stretches[0].start, Utc(day, 0, 0));
    EXPECT_NEAR(MinutesAfter(night.stretches[0].end, Utc(day, 0, 0)), 5 * 60 + 43.5, 1.0);
    EXPECT_NEAR(MinutesAfter(night.stretches[1].start, Utc(day, 0, 0)), 18 * 60 + 31.5, 1.0);
    EXPECT_NEAR(MinutesAfter(night.stretches[1].end, Utc(day, 24, 0)), 5 * 60 + 43.5, 1.5);
    EXPECT_EQ(night.total, (night.stretches[0].end - night.stretches[0].start) +
                               (night.stretches[1].end - night.stretches[1].start));
    EXPECT_EQ(night.Minutes(), round<minutes>(night.total));
}

// The uk rule and the FAA's currency at a place that stays put: from 30 minutes (an hour)
// after Meridel's own sunset to 30 minutes (an hour) before its sunrise.
TEST_F(FlightNightTest, UkAndCurrencyCountFromSunsetAndSunrise) {
    const Position lhr = PositionOf("LHR");
    const sys_days day{2026y / October / 10};
    const auto ev = SunTimes::EventsBetween(lhr, Utc(day, 12, 0), Utc(day, 36, 0));
    ASSERT_TRUE(ev.sunset && ev.sunrise);
    const Instant sunset = *ev.sunset, sunrise = *ev.sunrise;
    struct Case {
        Instant at;
        bool uk, currency;
    };
    const Case cases[] = {
        {sunset + minutes{29}, false, false}, {sunset + minutes{31}, true, false},
        {sunset + minutes{59}, true, false},  {sunset + minutes{61}, true, true},
        {sunrise - minutes{61}, true, true},  {sunrise - minutes{59}, true, false},
        {sunrise - minutes{31}, true, false}, {sunrise - minutes{29}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MinutesAfter(c.at, sunset));
        EXPECT_EQ(FlightNight::NightAt(Rule::Uk, lhr, c.at), c.uk);
        EXPECT_EQ(FlightNight::CurrencyNightAt(lhr, c.at), c.currency);
    }
    // A flight that never moves: its uk stretch is exactly that.
    const auto night = FlightNight::NightOfFlight(Rule::Uk, lhr, lhr, sunset, sunrise);
    ASSERT_EQ(night.stretches.size(), 1u);
    EXPECT_NEAR(MinutesAfter(night.stretches[0].start, sunset), 30, 0.1);
    EXPECT_NEAR(MinutesAfter(sunrise, night.stretches[0].end), 30, 0.1);
}

// A take-off 50 minutes after sunset: past civil dusk (about 35 minutes after sunset in London
// in October), so night for EASA and the FAA's flight time, but not yet for the FAA's currency.
TEST_F(FlightNightTest, TakeOffFiftyMinutesAfterSunset) {
    const Position lhr = PositionOf("LHR"), ams = PositionOf("AMS");
    const auto ev = SunTimes::EventsBetween(lhr, Utc(sys_days{2026y / October / 10}, 12, 0),
                                            Utc(sys_days{2026y / October / 10}, 24, 0));
    ASSERT_TRUE(ev.sunset && ev.dusk);
    ASSERT_LT(*ev.dusk, *ev.sunset + minutes{50});
    const Instant dep = *ev.sunset + minutes{50};
    const auto night = FlightNight::NightOfFlight(Rule::Easa, lhr, ams, dep, dep + minutes{55});
    EXPECT_TRUE(night.takeoffNight);
    EXPECT_FALSE(night.takeoffCurrency);
    EXPECT_TRUE(night.landingNight);
    EXPECT_TRUE(night.landingCurrency); // Amsterdam, 105 minutes after London's sunset
    EXPECT_EQ(night.total, seconds{55 * 60});
    EXPECT_EQ(FlightNight::TakeoffText(night),
              "Take-off at night (EASA: civil twilight): yes; for FAA night currency: no");
    EXPECT_EQ(FlightNight::DetailText(night),
              "Night from " + FlightTimes::ZuluText(round<minutes>(dep)) + " to " +
                  FlightTimes::ZuluText(round<minutes>(dep + minutes{55})) +
                  "\nTake-off at night (EASA: civil twilight): yes; for FAA night currency: no"
                  "\nLanding at night (EASA: civil twilight): yes; for FAA night currency: yes");
}

// Polar cases are ordinary results.
TEST_F(FlightNightTest, PolarDayAndNight) {
    // Westbound over the pole in June, Helsinki to Anchorage: the sun's lowest anywhere on the
    // route is above -6.3 degrees (Helsinki at 60.3 N: 60.3 + 23.4 - 90), and at noon in
    // Helsinki far above it. No night, no night take-off or landing.
    const Instant dep = Utc(sys_days{2026y / June / 21}, 9, 0);
    const auto june =
        FlightNight::NightOfFlight(Rule::Faa, PositionOf("HEL"), PositionOf("ANC"), dep, dep + hours{9} + minutes{30});
    EXPECT_EQ(june.total, seconds{0});
    EXPECT_TRUE(june.stretches.empty());
    EXPECT_EQ(FlightNight::DetailText(june).substr(0, 24), "No night on this flight\n");
    EXPECT_FALSE(june.takeoffNight || june.landingNight || june.takeoffCurrency || june.landingCurrency);

    // Svalbard to Thule on the winter solstice at noon: the sun's highest at 76.5 N is
    // 90 - 76.5 - 23.4 = -9.9 degrees; night from end to end by every rule, at noon.
    const Instant winter = Utc(sys_days{2026y / December / 21}, 11, 0);
    for (const Rule rule : {Rule::Faa, Rule::Easa, Rule::Uk}) {
        SCOPED_TRACE(FlightNight::RuleName(rule));
        const auto dec =
            FlightNight::NightOfFlight(rule, PositionOf("LYR"), PositionOf("THU"), winter, winter + hours{3});
        ASSERT_EQ(dec.stretches.size(), 1u);
        EXPECT_EQ(dec.stretches[0].start, winter);
        EXPECT_EQ(dec.stretches[0].end, winter + hours{3});
        EXPECT_EQ(dec.Minutes(), minutes{180});
        EXPECT_TRUE(dec.takeoffNight && dec.landingNight && dec.takeoffCurrency && dec.landingCurrency);
    }
}

// Hong Kong to Sydney overnight, 2026-06-15 12:35 UTC to 21:50 UTC (20:35 HKT to 07:50 AEST).
// PyEphem along the same great circle: 485.3 minutes of civil-twilight night (8:05).
TEST_F(FlightNightTest, HongKongToSydneyOvernight) {
    const Instant dep = Utc(sys_days{2026y / June / 15}, 12, 35), arr = Utc(sys_days{2026y / June / 15}, 21, 50);
    const auto night = FlightNight::NightOfFlight(Rule::Faa, PositionOf("HKG"), PositionOf("SYD"), dep, arr);
    EXPECT_NEAR(Minutes(night.total), 485.3, 1.0);
    EXPECT_EQ(FlightNight::NightText(night), "Night 8:05 (FAA: civil twilight)");
}

TEST_F(FlightNightTest, RuleNames) {
    EXPECT_EQ(FlightNight::ParseRule("FAA"), Rule::Faa);
    EXPECT_EQ(FlightNight::ParseRule("easa"), Rule::Easa);
    EXPECT_EQ(FlightNight::ParseRule("Uk"), Rule::Uk);
    EXPECT_FALSE(FlightNight::ParseRule("icao").has_value());
    EXPECT_FALSE(FlightNight::ParseRule("").has_value());
    EXPECT_EQ(FlightNight::RuleLabel(Rule::Uk), "UK: 30 minutes after sunset to 30 minutes before sunrise");
}

} // namespace
