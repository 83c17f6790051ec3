// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// A private settings folder for a benchmark: made and installed as the settings seam, then removed
// with the default seams and settings put back.
#pragma once

#include "platform.h"
#include "settings/INIUnit.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class BenchSettingsFolder {
  public:
    BenchSettingsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "meridel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        Platform::Seams seams;
        seams.settingsFolder = [folder = Folder()] { return folder; };
        seams.showInfo = [](const std::string&) {};
        Platform::Install(seams);
    }
    ~BenchSettingsFolder() {
        if (root_.empty())
            return;
        Platform::Install(Platform::Defaults());
        INIUnit::ResetForTests();
        std::filesystem::remove_all(root_);
    }
    BenchSettingsFolder(const BenchSettingsFolder&) = delete;
    BenchSettingsFolder& operator=(const BenchSettingsFolder&) = delete;

    bool Made() const { return !root_.empty(); }
    std::string Folder() const { return root_ + "/"; }

  private:
    std::string root_;
};
