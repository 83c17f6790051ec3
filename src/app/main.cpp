// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Meridel: a desktop world clock for people who think in airport codes.
#include "app/MeridelFrmUnit.h"
#include "platform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MeridelFrmUnit::InstallQtPlatform(app);
    MeridelFrmUnit::CreateWindows();
    const int rc = app.exec();
    MeridelFrmUnit::DestroyWindows(); // writes the settings file, a failed check or not
    return rc != 0 ? rc : Platform::ExitStatus();
}
