// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Flight times: every case worked out by hand from the airports' offsets and rules, and from the
// tests' own zones (zone_fixture.h).
#include "flight/FlightTimes.h"
#include "zone_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

class FlightTest : public ZoneTest {};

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

// The tools take an airport's time from its zone wherever the database has it; its rule only
// for the user's own airports or when the rules are asked for.
TEST_F(FlightTest, ZonesFromThePcsDatabaseRulesOnlyWhereNeeded) {
    INIUnit::Settings.UserAirportsPresent = true;
    INIUnit::Settings.UserAirportLines = std::vector<std::string>{"ZZZ,Test,US,-8,US"};
    AirportData::BuildAirportTable();
    // Aguascalientes: Mexico City's zone (no saving since 2022), still rule Mexico in the table.
    const int agu = AirportData::FindAirport("AGU"), zzz = AirportData::FindAirport("ZZZ");
    ASSERT_EQ(AirportData::AirportCode(agu), "AGU");
    const FlightQuery q{L("2026-07-01 10:00"), std::nullopt, minutes{300}};
    const FlightResult byRule = SolveFlight(ClockOf("JFK"), AirportClock(agu, ClockSource::Rules), q);
    const FlightResult byZone = SolveFlight(ClockOf("JFK"), AirportClock(agu, ClockSource::Zones), q);
    EXPECT_EQ(LocalText(byRule.arrival.local), "2026-07-01 14:00");
    EXPECT_TRUE(byRule.arrival.dst);
    EXPECT_EQ(LocalText(byZone.arrival.local), "2026-07-01 13:00");
    EXPECT_FALSE(byZone.arrival.dst);

    EXPECT_EQ(FollowedAt(agu, byZone.arrival.utc, ClockSource::Zones).zone, "America/Mexico_City");
    EXPECT_EQ(FollowedAt(agu, byZone.arrival.utc, ClockSource::Zones).why, "");
    const Followed asked = FollowedAt(agu, byRule.arrival.utc, ClockSource::Rules);
    EXPECT_EQ(asked.zone, "");
    EXPECT_EQ(asked.why, "");
    const Followed own = FollowedAt(zzz, byZone.arrival.utc, ClockSource::Zones);
    EXPECT_EQ(own.zone, "");
    EXPECT_EQ(own.why, "ZZZ is your own airport: it follows its rule (US).");

    // Cairo's clocks go from 00:00 to 01:00 on 24 April 2026.
    const PlaceClock cairo = ZoneClock("Africa/Cairo", RuleClock(2, "Egypt"));
    const LocalResolution gap = ResolveLocal(cairo, L("2026-04-24 00:30"));
    EXPECT_TRUE(gap.instants.empty());
    EXPECT_EQ(LocalText(gap.gapBegin), "2026-04-24 00:00");
    EXPECT_EQ(LocalText(gap.gapEnd), "2026-04-24 01:00");
    // A zone the database does not know follows the rule it falls back to.
    EXPECT_EQ(ToLocal(ZoneClock("Nowhere/Atlantis", RuleClock(2, "N")), U("2026-07-01 12:00")), L("2026-07-01 14:00"));

    // Without a database every built-in airport follows its rule, and says why.
    ExactZones::ResetForTests(true);
    const Followed none = FollowedAt(agu, byZone.arrival.utc, ClockSource::Zones);
    EXPECT_EQ(none.zone, "");
    EXPECT_EQ(none.why, "This PC has no time-zone database: AGU follows its rule (Mexico).");
    EXPECT_EQ(LocalText(SolveFlight(ClockOf("JFK"), AirportClock(agu, ClockSource::Zones), q).arrival.local),
              "2026-07-01 14:00");
}

// Around the change of the listed years to the footer rule nothing moves: no gap or overlap is
// invented at 2038, and the rule's own changes stay where they are.
TEST_F(FlightTest, The2037SeamShowsNothing) {
    AirportData::BuildAirportTable();
    const auto zoneClock = [](const char* code) {
        return AirportClock(AirportData::FindAirport(code), ClockSource::Zones);
    };
    for (const char* code : {"CNP", "NLK", "JFK", "SYD", "DUB", "GOH"})
        for (const char* local : {"2037-12-31 23:30", "2038-01-01 00:00", "2038-01-01 00:30", "2038-01-01 01:30"}) {
            const LocalResolution r = ResolveLocal(zoneClock(code), L(local));
            EXPECT_EQ(r.instants.size(), 1u) << code << " " << local;
        }
    // Scoresbysund (-2, the EU's changes at 01:00 UTC): the 2038 spring gap is 23:00 to 24:00 on
    // the Saturday.
    const LocalResolution gap = ResolveLocal(zoneClock("CNP"), L("2038-03-27 23:30"));
    EXPECT_TRUE(gap.instants.empty());
    EXPECT_EQ(LocalText(gap.gapBegin), "2038-03-27 23:00");
    EXPECT_EQ(LocalText(gap.gapEnd), "2038-03-28 00:00");
}

// Any time outside the years 1 to 9999, local or UTC, is refused, as the clocks refuse it.
TEST_F(FlightTest, TimesOutsideTheYearsOneTo9999AreRefused) {
    const PlaceClock lhr = ClockOf("LHR"), syd = ClockOf("SYD"), hnl = ClockOf("HNL");
    struct Row {
        const char* what;
        PlaceClock from, to;
        FlightQuery query;
        FlightError error;
    } rows[] = {
        {"arrives in 10000", lhr, syd, {L("9999-12-31 23:59"), std::nullopt, kLongestFlight}, FlightError::OutOfYears},
        {"lands just in time", hnl, lhr, {L("9999-12-31 00:00"), std::nullopt, minutes{600}}, FlightError::None},
        {"leaves in year 0 by UTC",
         syd,
         lhr,
         {L("0001-01-01 05:00"), std::nullopt, minutes{60}},
         FlightError::OutOfYears},
        {"departs before year 1",
         hnl,
         lhr,
         {std::nullopt, L("0001-01-01 01:00"), minutes{120}},
         FlightError::OutOfYears},
        {"a huge offset",
         RuleClock(1e20, "N"),
         lhr,
         {L("2026-07-01 10:00"), std::nullopt, minutes{60}},
         FlightError::OutOfYears},
        {"a huge negative offset",
         lhr,
         RuleClock(-1e20, "US"),
         {L("2026-07-01 10:00"), std::nullopt, minutes{60}},
         FlightError::OutOfYears},
        {"no offset at all",
         RuleClock(std::nan(""), "N"),
         lhr,
         {L("2026-07-01 10:00"), std::nullopt, minutes{60}},
         FlightError::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SolveFlight(row.from, row.to, row.query).error, row.error) << row.what;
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

// The fixed forms only: the date library alone would also take one-digit fields, a signed or
// short year and text after the value.
TEST(FlightText, DatesAndPreciseTimesOnlyInTheirFixedForms) {
    for (const char* good : {"2028-02-29", "0001-01-01", "9999-12-31"})
        EXPECT_EQ(DateText(*ParseDate(good)), good);
    for (const char* bad : {"2026-02-30", "0000-01-01", "2026-3-01", "+026-03-01", "26-03-01", "2026-03-01 ",
                            "2026-03-01x", "2026-03-01 00:00", ""})
        EXPECT_FALSE(ParseDate(bad).has_value()) << bad;

    using std::chrono::milliseconds;
    const auto at = [](const char* text) { return ParseLocalPrecise(text).value().time_since_epoch(); };
    const auto base = ParseLocal("2012-07-01 20:29").value().time_since_epoch();
    EXPECT_EQ(at("2012-07-01 20:29"), base);
    EXPECT_EQ(at("2012-07-01 20:29:59"), base + milliseconds{59000});
    EXPECT_EQ(at("2012-07-01 20:29:59.999"), base + milliseconds{59999});
    for (const char* bad : {"2012-07-01 20:29:60", "2012-07-01 20:29:5", "2012-07-01 20:29:05.5",
                            "2012-07-01 20:29:05.1234", "2012-07-01 20:29:+5", "2012-07-01 2:29", "0000-07-01 20:29"})
        EXPECT_FALSE(ParseLocalPrecise(bad).has_value()) << bad;
}

TEST(FlightText, DayChangeIsSignedAndCounted) {
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {1, "+1 day"}, {-1, "-1 day"}, {2, "+2 days"}, {-5, "-5 days"}};
    for (const auto& [days, text] : cases)
        EXPECT_EQ(DayChangeText(days), text) << days;
}

} // namespace
