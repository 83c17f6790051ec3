// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The program's windows for a window benchmark: once per process, offscreen unless the caller
// set a platform, on a private settings folder holding `ini`.
#pragma once

#include "app/MeridelFrmUnit.h"
#include "platform.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>

inline void StartProgramOn(const char* name, const QByteArray& ini) {
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    new QApplication(argc, argv);
    MeridelFrmUnit::LoadFonts();
    static QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("meridel.ini")));
    f.open(QIODevice::WriteOnly);
    f.write(ini);
    f.close();
    Platform::Seams seams;
    const std::string folder = dir.path().toStdString() + "/";
    seams.settingsFolder = [folder] { return folder; };
    Platform::Install(std::move(seams));
    MeridelFrmUnit::CreateWindows();
}
