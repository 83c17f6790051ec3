// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Sun times worked out by hand: solar noon = 12:00 UTC - longitude/15 h - the equation of time,
// and an event's hour angle H from cos H = (sin h - sin(lat) sin(dec)) / (cos(lat) cos(dec)),
// with the declination and equation of time of the date from an almanac. That is good to
// about half a minute; each case allows a minute. The clocks are the airports' rules, so no
// case depends on the PC's time-zone database.
#include "core_fixture.h"
#include "flight/FlightTimes.h"
#include "sun/AirportPositions.h"
#include "sun/SunTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using SunTimes::Instant;
using SunTimes::Light;

class SunTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        DLSRules::BuildDLSRuleTable();
    }
};

SunTimes::Position PositionOf(const char* code) {
    const auto p = AirportPositions::PositionForCode(code);
    EXPECT_TRUE(p.has_value()) << code;
    return p.value_or(SunTimes::Position{});
}

// Minutes after the local date's midnight (negative or past 1440 would be another date).
std::optional<double> LocalMinutes(const std::optional<Instant>& at, const FlightTimes::PlaceClock& clock,
                                   year_month_day date) {
    if (!at)
        return std::nullopt;
    const auto minute = floor<minutes>(*at);
    const FlightTimes::LocalTime local = FlightTimes::ToLocal(clock, minute);
    return duration<double, minutes::period>(local - local_days{date}).count() +
           duration<double>(*at - minute).count() / 60;
}

struct HandCase {
    const char* name;
    const char* code;
    double offset;
    const char* rule;
    year_month_day date;
    // Local minutes after midnight; negative: the event does not happen that date.
    double dawn, sunrise, sunset, dusk;
    double daylightMinutes;
    std::optional<Light> allDay;
};

void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

constexpr double kNone = -1;
constexpr double M(int h, double m) { return h * 60 + m; }

const HandCase kHandCases[] = {
    // Quito on the March equinox 2026 (declination 0, equation of time -7.4 min): noon at
    // 12:00 + 78.354/15 h + 7.4 min = 17:20.8 UTC, 12:20.8 at -5. On the equator H is 90.833
    // degrees for the sunrise altitude (6 h 03.3 min) and 96.0 for civil twilight (6 h 24.0).
    {"QuitoEquinox", "UIO", -5, "N", 2026y / March / 20, M(5, 56.8), M(6, 17.5), M(18, 24.1), M(18, 44.8), 726.7, {}},
    // Helsinki on midsummer day 2026 (declination 23.437, equation of time -1.7 min): noon at
    // 13:21.9 EEST. Sunrise H = 142.44 degrees (9 h 29.8 min). The sun's lowest is
    // 60.317 + 23.437 - 90 = -6.25 degrees, just below civil twilight: H = 172.22 degrees
    // (11 h 28.9 min), so a night of an hour: the dusk of the evening before at 00:50.6, then
    // dawn at 01:53.0. The first dusk of the date comes before its dawn.
    {"HelsinkiMidsummer",
     "HEL",
     2,
     "EU",
     2026y / June / 21,
     M(1, 53.0),
     M(3, 52.1),
     M(22, 51.7),
     M(0, 50.6),
     1139.5,
     {}},
    // Oulu, further north, the same day: the sun's lowest is 64.930 + 23.437 - 90 = -1.63
    // degrees, so twilight all night, no dawn and no dusk. Noon at 13:20.3 EEST, sunrise
    // H = 164.60 degrees (10 h 58.4 min): the sunset of the evening before at 00:18.7 (the
    // first of the date), sunrise at 02:21.9.
    {"OuluMidsummerTwilightAllNight",
     "OUL",
     2,
     "EU",
     2026y / June / 21,
     kNone,
     M(2, 21.9),
     M(0, 18.7),
     kNone,
     1316.8,
     {}},
    // Tromso at the December solstice (declination -23.437, equation of time +2.0 min): the
    // sun's highest is 90 - 69.683 - 23.437 = -3.12 degrees, so no sunrise but civil twilight
    // around noon (10:42.3 UTC, 11:42.3 CET): H = 32.61 degrees (2 h 10.4 min).
    {"TromsoDecemberNoSunrise", "TOS", 1, "EU", 2026y / December / 21, M(9, 31.9), kNone, kNone, M(13, 52.7), 0, {}},
    // Tromso at midsummer: the sun's lowest is 69.683 + 23.437 - 90 = +3.12 degrees, so it
    // does not set, and nothing happens all day.
    {"TromsoJuneMidnightSun", "TOS", 1, "EU", 2026y / June / 21, kNone, kNone, kNone, kNone, 1440, Light::Day},
    // Longyearbyen at the December solstice: the sun's highest is 90 - 78.246 - 23.437 =
    // -11.7 degrees, night all day.
    {"LongyearbyenPolarNight", "LYR", 1, "EU", 2026y / December / 21, kNone, kNone, kNone, kNone, 0, Light::Night},
};

class HandWorked : public SunTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandWorked, EventsWithinAMinute) {
    const HandCase& c = GetParam();
    const FlightTimes::PlaceClock clock = FlightTimes::RuleClock(c.offset, c.rule);
    const SunTimes::SunDay day = SunTimes::LocalDay(PositionOf(c.code), c.date, clock);
    const SunTimes::SunEvents& ev = day.events;
    const struct {
        const char* what;
        std::optional<Instant> got;
        double want;
    } events[] = {{"dawn", ev.dawn, c.dawn},
                  {"sunrise", ev.sunrise, c.sunrise},
                  {"sunset", ev.sunset, c.sunset},
                  {"dusk", ev.dusk, c.dusk}};
    for (const auto& e : events) {
        const std::optional<double> got = LocalMinutes(e.got, clock, c.date);
        if (e.want == kNone) {
            EXPECT_FALSE(got.has_value()) << e.what << " at " << got.value_or(0) << " min";
        } else {
            ASSERT_TRUE(got.has_value()) << e.what << " missing";
            EXPECT_NEAR(*got, e.want, 1.0) << e.what;
        }
    }
    EXPECT_NEAR(static_cast<double>(ev.daylight.count()) / 60, c.daylightMinutes, 1.0);
    EXPECT_EQ(ev.allDay, c.allDay);
    EXPECT_EQ(day.end - day.begin, hours{24});
}

INSTANTIATE_TEST_SUITE_P(Sun, HandWorked, ::testing::ValuesIn(kHandCases));

Instant Utc(year_month_day date, int hour, int minute = 0) { return sys_days{date} + hours{hour} + minutes{minute}; }

// The light at an instant, by the centre's altitude: Helsinki's short midsummer night, Tromso's
// dark December.
TEST_F(SunTest, LightAtAnInstant) {
    const SunTimes::Position hel = PositionOf("HEL"), tos = PositionOf("TOS");
    const year_month_day midsummer = 2026y / June / 21, midwinter = 2026y / December / 21;
    EXPECT_EQ(SunTimes::LightAt(hel, Utc(midsummer, 10, 22)), Light::Day);      // noon: 53 degrees
    EXPECT_EQ(SunTimes::LightAt(hel, Utc(midsummer, 22, 22)), Light::Night);    // solar midnight: -6.25
    EXPECT_EQ(SunTimes::LightAt(hel, Utc(midsummer, 20, 0)), Light::Twilight);  // between sunset and dusk
    EXPECT_EQ(SunTimes::LightAt(tos, Utc(midwinter, 10, 42)), Light::Twilight); // noon: -3.1
    EXPECT_EQ(SunTimes::LightAt(tos, Utc(midwinter, 22, 42)), Light::Night);
    EXPECT_NEAR(SunTimes::SunAltitude(hel, Utc(midsummer, 10, 22)), 90 - 60.317 + 23.437, 0.1);
    EXPECT_NEAR(SunTimes::SunAltitude(tos, Utc(midwinter, 10, 42)), 90 - 69.683 - 23.437, 0.1);
}

// A span of several days gives each event's first; the local date on a day the clocks change
// is 23 or 25 hours long and its daylight is counted inside it.
TEST_F(SunTest, FirstOfEachKindAndDaysOfChange) {
    const SunTimes::Position lhr = PositionOf("LHR");
    const FlightTimes::PlaceClock london = FlightTimes::RuleClock(0, "EU");
    const SunTimes::SunDay spring = SunTimes::LocalDay(lhr, 2026y / March / 29, london);
    EXPECT_EQ(spring.begin, Utc(2026y / March / 29, 0));
    EXPECT_EQ(spring.end - spring.begin, hours{23});
    const SunTimes::SunDay autumn = SunTimes::LocalDay(lhr, 2026y / October / 25, london);
    EXPECT_EQ(autumn.end - autumn.begin, hours{25});
    // On the spring day the sunrise (05:44 UTC) reads 06:44 on the clock, after the change at 01:00.
    ASSERT_TRUE(spring.events.sunrise.has_value());
    EXPECT_NEAR(*LocalMinutes(spring.events.sunrise, london, 2026y / March / 29), M(6, 44), 2);

    const SunTimes::SunEvents three =
        SunTimes::EventsBetween(lhr, Utc(2026y / March / 1, 0), Utc(2026y / March / 4, 0));
    seconds daylight{0};
    for (int d = 1; d <= 3; ++d)
        daylight += SunTimes::EventsBetween(lhr, Utc(2026y / March / d, 0), Utc(2026y / March / (d + 1), 0)).daylight;
    const SunTimes::SunEvents first =
        SunTimes::EventsBetween(lhr, Utc(2026y / March / 1, 0), Utc(2026y / March / 2, 0));
    EXPECT_EQ(three.sunrise, first.sunrise);
    EXPECT_EQ(three.dusk, first.dusk);
    EXPECT_NEAR(static_cast<double>((three.daylight - daylight).count()), 0, 3);
}

// Cuba's rule puts its clocks forward at midnight: that date begins at 01:00, an hour into the
// jump, and is 23 hours long.
TEST_F(SunTest, DateWhoseMidnightIsSkipped) {
    const FlightTimes::PlaceClock havana = FlightTimes::RuleClock(-5, "Cuba");
    const auto [begin, end] = SunTimes::LocalDateSpan(2026y / March / 8, havana);
    EXPECT_EQ(begin, Utc(2026y / March / 8, 5));
    EXPECT_EQ(end, Utc(2026y / March / 9, 4));
}

// Every date of a year begins at the first instant its clock shows that date, whichever way
// the clocks change around it: against a walk through the year in quarter hours.
TEST_F(SunTest, DatesBeginWhereTheClockFirstShowsThem) {
    const struct {
        double offset;
        const char* rule;
    } clocks[] = {{-5, "US"}, {0, "EU"}, {-5, "Cuba"}, {10, "OZ-AN"}, {-4, "Chile"}, {12, "NewZealand"}, {3.5, "N"}};
    for (const auto& c : clocks) {
        const FlightTimes::PlaceClock clock = FlightTimes::RuleClock(c.offset, c.rule);
        FlightTimes::UtcTime t = sys_days{2025y / December / 30};
        for (local_days day{2026y / January / 1}; day < local_days{2027y / January / 1}; day += days{1}) {
            while (FlightTimes::ToLocal(clock, t) < day)
                t += minutes{15};
            const auto [begin, end] = SunTimes::LocalDateSpan(year_month_day{day}, clock);
            ASSERT_EQ(begin, Instant{t}) << c.rule << " day " << day.time_since_epoch().count();
            ASSERT_EQ(end, SunTimes::LocalDateSpan(year_month_day{day + days{1}}, clock).first);
        }
    }
}

// Near and at the poles the sun circles at almost one altitude: whole days of twilight, the
// pole's one sunrise of the year, and never a number out of range.
TEST_F(SunTest, PolesGiveOrdinaryResults) {
    // At 89.5 degrees a week after the September equinox (declination -2.7) the sun stays
    // between -3.2 and -2.2 degrees: twilight all day.
    const SunTimes::SunEvents twilight =
        SunTimes::EventsBetween({89.5, 0}, Utc(2026y / September / 30, 0), Utc(2026y / October / 1, 0));
    EXPECT_EQ(twilight.allDay, Light::Twilight);
    EXPECT_EQ(twilight.daylight, seconds{0});

    int sunrises = 0;
    for (const double latitude : {90.0, -90.0, 89.99}) {
        for (sys_days day = sys_days{2026y / January / 1}; day < sys_days{2027y / January / 1}; day += days{1}) {
            const Instant begin{day}, end{day + days{1}};
            const SunTimes::SunEvents ev = SunTimes::EventsBetween({latitude, 45}, begin, end);
            for (const auto& e : {ev.dawn, ev.sunrise, ev.sunset, ev.dusk}) {
                if (e) {
                    EXPECT_TRUE(*e >= begin && *e < end) << latitude << " day " << day.time_since_epoch().count();
                }
            }
            EXPECT_GE(ev.daylight, seconds{0});
            EXPECT_LE(ev.daylight, hours{24});
            EXPECT_EQ(ev.allDay.has_value(), !ev.dawn && !ev.sunrise && !ev.sunset && !ev.dusk);
            sunrises += (latitude == 90.0 && ev.sunrise) ? 1 : 0;
        }
    }
    // The North Pole's sunrise: the centre passes -0.833 degrees once, in mid-March.
    EXPECT_EQ(sunrises, 1);
}

// Inputs no position can have give nothing rather than numbers out of range.
TEST_F(SunTest, UnusableInputs) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Instant t = Utc(2026y / June / 1, 12);
    const SunTimes::SunEvents none = SunTimes::EventsBetween({nan, 0}, t, t + hours{24});
    EXPECT_FALSE(none.sunrise || none.allDay);
    EXPECT_FALSE(SunTimes::EventsBetween({50, 0}, t, t).allDay.has_value());
    EXPECT_FALSE(SunTimes::LocalDay({50, 0}, 2026y / February / 30, FlightTimes::RuleClock(0, "N")).events.allDay);
}

// The positions come with the built-in rows only: a user's own entry, even one that takes a
// built-in code, has none.
TEST_F(SunTest, PositionsOfBuiltInRowsOnly) {
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines =
        std::vector<std::string>{"MEX,Mexico City,Mexico,-6,Mexico", "ZZZ,Test,US,-8,US"};
    AirportData::BuildAirportTable();
    const auto hel = AirportPositions::PositionAt(AirportData::FindAirport("HEL"));
    ASSERT_TRUE(hel.has_value());
    EXPECT_DOUBLE_EQ(hel->latitude, 60.3172);
    EXPECT_DOUBLE_EQ(hel->longitude, 24.9633);
    EXPECT_FALSE(AirportPositions::PositionAt(AirportData::FindAirport("MEX")).has_value());
    EXPECT_FALSE(AirportPositions::PositionAt(AirportData::FindAirport("ZZZ")).has_value());
    EXPECT_TRUE(AirportPositions::PositionForCode("mex").has_value()); // the built-in row keeps its own
    EXPECT_FALSE(AirportPositions::PositionForCode("QQQ").has_value());
    EXPECT_FALSE(AirportPositions::BuiltInPosition(0).has_value());
    EXPECT_FALSE(AirportPositions::BuiltInPosition(AirportData::kBuiltInCount + 1).has_value());
    // A city code takes its main airport's position: Tokyo's, Haneda.
    const auto tyo = PositionOf("TYO"), hnd = PositionOf("HND");
    EXPECT_EQ(tyo.latitude, hnd.latitude);
    EXPECT_EQ(tyo.longitude, hnd.longitude);
}

} // namespace
