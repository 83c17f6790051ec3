// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The fixture for the core tests that read and write the settings file: a private folder under a
// fresh temporary root (the folder itself not yet made, as on a first run), the settings module
// reset around each test, and the information boxes recorded.
#pragma once

#include "platform.h"
#include "settings/INIUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class SettingsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "meridel-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        folder_ = root_ + "/config/meridel/";
        Platform::Seams seams;
        seams.settingsFolder = [this] { return folder_; };
        seams.showInfo = [this](const std::string& m) { messages_.push_back(m); };
        AddSeams(seams);
        Platform::Install(seams);
        INIUnit::ResetForTests();
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        Platform::Install(Platform::Defaults());
        INIUnit::ResetForTests();
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec); // a test may have locked it
        fs::remove_all(root_, ec);
    }
    // For a test's own seams beside the folder and the boxes.
    virtual void AddSeams(Platform::Seams&) {}

    std::string Path() const { return folder_ + "meridel.ini"; }
    void WriteFile(const std::string& bytes) const {
        std::filesystem::create_directories(folder_);
        std::ofstream(Path(), std::ios::binary) << bytes;
    }
    std::string ReadFile() const {
        std::ifstream in(Path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string root_, folder_;
    std::vector<std::string> messages_;
};
