// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The fixture the core tests share: seams that record the asterisk sound and the fatal boxes,
// and every module's state (end request, airport table, rule table, user lines) reset around
// each test.
#pragma once

#include "airports/AirportData.h"
#include "dls/DLSRules.h"
#include "platform.h"
#include "settings/INIUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::Seams seams;
        seams.playAsterisk = [this] { ++asterisks; };
        seams.showFatal = [this](const std::string& m) { shown.push_back(m); };
        Platform::Install(seams);
        ResetModules();
    }
    void TearDown() override {
        Platform::Install({});
        ResetModules();
    }
    static void ResetModules() {
        Platform::ResetEndRequest();
        AirportData::ResetForTests();
        DLSRules::ResetForTests();
        INIUnit::Settings.UserAirportsPresent = false;
        INIUnit::Settings.UserAirportLines.reset();
    }

    int asterisks = 0;
    std::vector<std::string> shown; // the fatal boxes, in order
};
