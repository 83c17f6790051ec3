// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Not a timing: the program's life in small, for the leak checkers (bench/leaks.sh runs it
// under valgrind's memcheck). A start-up on the real windows and seams, a hundred clock ticks,
// a search typed into the search window and taken, and an orderly shutdown.
// Needs a settings file in $XDG_CONFIG_HOME/bench_ui_lifecycle/ (the folder is named after
// the program file; without it the first-run box waits) and QT_QPA_PLATFORM=offscreen.
#include "app/MeridelFrmUnit.h"
#include "shared/AirportCodeEdit.h"
#include "windows/SearchFrmUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int rc = 0;
    {
        QApplication app(argc, argv);
        MeridelFrmUnit::InstallQtPlatform(app);
        // A box left open (a first run, a failure) must not hang a leak run: give up after
        // five minutes, which valgrind needs at most.
        QTimer::singleShot(300000, [] {
            std::fprintf(stderr, "lifecycle: stuck, a box is open?\n");
            std::_Exit(4);
        });
        MeridelFrmUnit::CreateWindows();
        for (int n = 0; n < 100; ++n) {
            MeridelFrmUnit::MeridelFrm->Timer1Timer();
            QCoreApplication::processEvents();
        }

        // The search, as a user does it: type, take the first line.
        QTimer::singleShot(0, [] {
            auto* search = SearchFrmUnit::SearchFrm;
            search->Controls().SearchF->setText(QStringLiteral("s"));
            search->Controls().SearchF->setText(QStringLiteral("se"));
            search->Controls().SearchF->setText(QStringLiteral("sea"));
            search->ExitBtnClick();
        });
        QTimer::singleShot(10000, [] { // never hang a leak run
            if (SearchFrmUnit::SearchFrm->isVisible())
                SearchFrmUnit::SearchFrm->reject();
        });
        MeridelFrmUnit::MeridelFrm->SearchBtnClick();
        const std::string picked = SearchFrmUnit::SelectedCode;
        QCoreApplication::processEvents();
        std::printf("lifecycle: searched \"sea\", took %s; first city shows %s\n", picked.c_str(),
                    MeridelFrmUnit::MeridelFrm->City1ApcB->text().toUtf8().constData());
        rc = picked.empty() ? 1 : 0;

        MeridelFrmUnit::DestroyWindows();
    }
    return rc;
}
