// SPDX-License-Identifier: MIT
// Flight times: every case worked out by hand from the airports' offsets and rules.
#include "core_fixture.h"
#include "flight/FlightTimes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace FlightTimes;
using std::chrono::minutes;

struct Place {
    double offset;
    const char* rule;
};
const std::map<std::string, Place> kPlaces = {
    {"JFK", {-5, "US"}},         {"LHR", {0, "EU"}},  {"SYD", {10, "OZ-AN"}}, {"LAX", {-8, "US"}},
    {"AKL", {12, "NewZealand"}}, {"HNL", {-10, "N"}}, {"SIN", {8, "N"}},
};

PlaceClock ClockOf(const std::string& code) {
    const Place& p = kPlaces.at(code);
    return RuleClock(p.offset, p.rule);
}

LocalTime L(const char* text) {
    const auto t = ParseLocal(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(LocalTime{});
}

UtcTime U(const char* text) { return UtcTime{L(text).time_since_epoch()}; }

class FlightTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        DLSRules::BuildDLSRuleTable();
    }
};

struct FlightCase {
    const char* name;
    const char* from;
    const char* to;
    const char* departure; // local at From
    const char* duration;
    const char* arrival; // local at To
    const char* departureUtc;
    bool departureDst, arrivalDst;
    int dayChange;
};

// Each flight given three ways: departure + duration, arrival + duration, departure + arrival.
const FlightCase kFlights[] = {
    // A week before the EU change: New York already on EDT, London still on GMT.
    {"JfkLhrBeforeTheEuChange", "JFK", "LHR", "2026-03-21 21:00", "7:05", "2026-03-22 08:05", "2026-03-22 01:00", true,
     false, 1},
    // Across it: the same flight a week later lands in BST.
    {"JfkLhrAcrossTheEuChange", "JFK", "LHR", "2026-03-28 21:00", "7:05", "2026-03-29 09:05", "2026-03-29 01:00", true,
     true, 1},
    // Sydney in summer time (+11), Los Angeles on PST: lands on the same date, hours "before" it left.
    {"SydLaxArrivesTheDayBefore", "SYD", "LAX", "2026-01-15 21:30", "13:30", "2026-01-15 16:00", "2026-01-15 10:30",
     true, false, 0},
    // Auckland in winter (+12) to Honolulu (-10, no saving).
    {"AklHnlAcrossTheDateLine", "AKL", "HNL", "2026-06-11 00:30", "8:45", "2026-06-10 11:15", "2026-06-10 12:30", false,
     false, -1},
    {"JfkSinTwentyFiveHours", "JFK", "SIN", "2026-07-01 10:00", "25:00", "2026-07-02 23:00", "2026-07-01 14:00", true,
     false, 1},
};

class FlightModes : public FlightTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightModes, AnyTwoValuesGiveTheSameFlight) {
    const FlightCase& c = GetParam();
    const PlaceClock from = ClockOf(c.from), to = ClockOf(c.to);
    const minutes duration = *ParseDuration(c.duration);
    const FlightQuery queries[] = {
        {L(c.departure), std::nullopt, duration, false},
        {std::nullopt, L(c.arrival), duration, false},
        {L(c.departure), L(c.arrival), std::nullopt, false},
    };
    for (const FlightQuery& q : queries) {
        const FlightResult r = SolveFlight(from, to, q);
        ASSERT_EQ(r.error, FlightError::None);
        EXPECT_EQ(LocalText(r.departure.local), c.departure);
        EXPECT_EQ(LocalText(r.arrival.local), c.arrival);
        EXPECT_EQ(r.duration, duration);
        EXPECT_EQ(r.departure.utc, U(c.departureUtc));
        EXPECT_EQ(r.arrival.utc, U(c.departureUtc) + duration);
        EXPECT_EQ(r.departure.dst, c.departureDst);
        EXPECT_EQ(r.arrival.dst, c.arrivalDst);
        EXPECT_EQ(r.dayChange, c.dayChange);
        EXPECT_FALSE(r.departure.ambiguous || r.arrival.ambiguous);
    }
}

INSTANTIATE_TEST_SUITE_P(HandWorked, FlightModes, ::testing::ValuesIn(kFlights),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FlightTest, ALocalTimeInTheSpringGapIsRefusedWithTheGapNamed) {
    // New York: 2:00 EST jumps to 3:00 EDT on 8 March 2026.
    const FlightResult dep =
        SolveFlight(ClockOf("JFK"), ClockOf("LHR"), {L("2026-03-08 02:30"), std::nullopt, minutes{420}});
    EXPECT_EQ(dep.error, FlightError::DepartureInGap);
    EXPECT_EQ(LocalText(dep.gapBegin), "2026-03-08 02:00");
    EXPECT_EQ(LocalText(dep.gapEnd), "2026-03-08 03:00");

    const FlightResult arr =
        SolveFlight(ClockOf("LHR"), ClockOf("JFK"), {std::nullopt, L("2026-03-08 02:00"), minutes{480}});
    EXPECT_EQ(arr.error, FlightError::ArrivalInGap);
    // One minute before the gap is an ordinary time.
    EXPECT_EQ(SolveFlight(ClockOf("LHR"), ClockOf("JFK"), {std::nullopt, L("2026-03-08 01:59"), minutes{480}}).error,
              FlightError::None);
}

TEST_F(FlightTest, ALocalTimeInTheAutumnOverlapHasTwoReadingsEarlierFirst) {
    // New York: 1:30 on 1 November 2026 happens in EDT (05:30 UTC) and again in EST (06:30 UTC).
    for (bool later : {false, true}) {
        const FlightResult r =
            SolveFlight(ClockOf("JFK"), ClockOf("LHR"), {L("2026-11-01 01:30"), std::nullopt, minutes{420}, later});
        ASSERT_EQ(r.error, FlightError::None);
        EXPECT_TRUE(r.departure.ambiguous);
        EXPECT_EQ(r.departure.utc, later ? U("2026-11-01 06:30") : U("2026-11-01 05:30"));
        ASSERT_TRUE(r.departure.otherUtc.has_value());
        EXPECT_EQ(*r.departure.otherUtc, later ? U("2026-11-01 05:30") : U("2026-11-01 06:30"));
        EXPECT_EQ(r.departure.dst, !later);
        EXPECT_EQ(LocalText(r.departure.local), "2026-11-01 01:30");
        EXPECT_FALSE(r.arrival.ambiguous);
    }
    // Just outside the overlap there is one reading.
    for (const char* t : {"2026-11-01 00:59", "2026-11-01 02:00"})
        EXPECT_FALSE(
            SolveFlight(ClockOf("JFK"), ClockOf("LHR"), {L(t), std::nullopt, minutes{420}}).departure.ambiguous)
            << t;
}

TEST_F(FlightTest, BadQueriesAreRefused) {
    const PlaceClock jfk = ClockOf("JFK"), lhr = ClockOf("LHR");
    const LocalTime dep = L("2026-07-01 18:30"), arr = L("2026-07-02 06:35");
    struct Row {
        FlightQuery query;
        FlightError error;
    } rows[] = {
        {{dep, arr, minutes{425}}, FlightError::NotTwoValues},
        {{dep, std::nullopt, std::nullopt}, FlightError::NotTwoValues},
        {{dep, std::nullopt, minutes{100 * 60}}, FlightError::DurationOutOfRange},
        {{dep, std::nullopt, minutes{-1}}, FlightError::DurationOutOfRange},
        {{arr, dep, std::nullopt}, FlightError::NegativeFlight},
        {{L("2026-07-01 00:00"), L("2026-07-06 00:00"), std::nullopt}, FlightError::DurationOutOfRange},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SolveFlight(jfk, lhr, row.query).error, row.error);
    EXPECT_EQ(SolveFlight(jfk, lhr, {dep, std::nullopt, kLongestFlight}).error, FlightError::None);
    EXPECT_EQ(SolveFlight(jfk, lhr, {dep, std::nullopt, minutes{0}}).error, FlightError::None);
}

TEST_F(FlightTest, ExactZonesFollowThePcsDatabaseAndRulesDoNot) {
    // Aguascalientes: Mexico City's zone (no saving since 2022), still rule Mexico in the table.
    AirportData::BuildAirportTable();
    const int agu = AirportData::FindAirport("AGU");
    ASSERT_EQ(AirportData::AirportCode(agu), "AGU");
    const FlightQuery q{L("2026-07-01 10:00"), std::nullopt, minutes{300}};
    const FlightResult byRule = SolveFlight(ClockOf("JFK"), AirportClock(agu, false), q);
    const FlightResult exact = SolveFlight(ClockOf("JFK"), AirportClock(agu, true), q);
    EXPECT_EQ(LocalText(byRule.arrival.local), "2026-07-01 14:00");
    EXPECT_TRUE(byRule.arrival.dst);
    EXPECT_EQ(LocalText(exact.arrival.local), "2026-07-01 13:00");
    EXPECT_FALSE(exact.arrival.dst);

    // Cairo's clocks go from 00:00 to 01:00 on 24 April 2026.
    const PlaceClock cairo = ZoneClock("Africa/Cairo", RuleClock(2, "Egypt"));
    const LocalResolution gap = ResolveLocal(cairo, L("2026-04-24 00:30"));
    EXPECT_TRUE(gap.instants.empty());
    EXPECT_EQ(LocalText(gap.gapBegin), "2026-04-24 00:00");
    EXPECT_EQ(LocalText(gap.gapEnd), "2026-04-24 01:00");
    // A zone the database does not know follows the rule it falls back to.
    EXPECT_EQ(ToLocal(ZoneClock("Nowhere/Atlantis", RuleClock(2, "N")), U("2026-07-01 12:00")), L("2026-07-01 14:00"));
}

TEST(FlightText, ParsesOnlyRealDatesAndDurationsInRange) {
    EXPECT_EQ(LocalText(*ParseLocal("2028-02-29 23:59")), "2028-02-29 23:59");
    for (const char* bad : {"2026-02-29 10:00", "2026-13-01 10:00", "2026-01-01 24:00", "2026-01-01 10:60",
                            "2026-1-01 10:00", "2026-01-01T10:00", "0000-01-01 00:00", "2026-01-01 10:00 "})
        EXPECT_FALSE(ParseLocal(bad).has_value()) << bad;
    EXPECT_EQ(ParseDuration("7:05"), minutes{425});
    EXPECT_EQ(ParseDuration("99:59"), kLongestFlight);
    EXPECT_EQ(ParseDuration("0:00"), minutes{0});
    for (const char* bad : {"100:00", "7:5", "7:60", ":30", "7", "-1:00", "7:05 ", "a:00"})
        EXPECT_FALSE(ParseDuration(bad).has_value()) << bad;
    EXPECT_EQ(DurationText(minutes{25 * 60 + 5}), "25:05");
}

} // namespace
