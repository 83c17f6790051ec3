// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Shared by the tests of the search, settings and help windows: the whole program's windows on a
// private settings folder, with recording seams and a PC clock that stands still, and a way to
// act inside a modal window's event loop without ever hanging the run.
#pragma once

#include "airports/AirportData.h"
#include "app/MeridelFrmUnit.h"
#include "clock/Clock.h"
#include "dls/DLSRules.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "tzdb/ExactZones.h"
#include "windows/FlightFrmUnit.h"
#include "windows/SearchFrmUnit.h"
#include "windows/SettingsFrmUnit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace ProgramFixture {

struct Recorded {
    int asterisks = 0;
    std::vector<std::string> fatal;
    std::vector<std::string> info;
    std::vector<std::string> questions;
    bool answerYes = false; // how the Yes/No boxes are answered
};

inline Recorded& Record() {
    static Recorded record;
    return record;
}

// 1 July 2012, 20:00 on the PC's clock; the PC's zone is 8 hours west of GMT.
inline double Now() { return DateTime::EncodeDateTime(2012, 7, 1, 20, 0, 0, 0); }

// The recording seams: Record() gets the sound and the boxes, the PC's clock stands at Now().
inline Platform::Seams RecordingSeams() {
    Platform::Seams seams;
    seams.playAsterisk = [] { ++Record().asterisks; };
    seams.showFatal = [](const std::string& m) { Record().fatal.push_back(m); };
    seams.showInfo = [](const std::string& m) { Record().info.push_back(m); };
    seams.askYesNo = [](const std::string& m) {
        Record().questions.push_back(m);
        return Record().answerYes;
    };
    seams.localNow = [] { return Now(); };
    seams.standardOffsetHours = [] { return -8.0; };
    return seams;
}

// The whole test run's settings folder and seams; it lives as long as the test object.
class Sandbox {
  public:
    Sandbox() {
        QApplication::setQuitOnLastWindowClosed(false);
        MeridelFrmUnit::LoadFonts();
        install(RecordingSeams());
    }
    // Installs `seams` with this sandbox's folder in place of the user's settings folder.
    void install(Platform::Seams seams) const {
        const std::string folder = dir_.path().toStdString() + "/";
        seams.settingsFolder = [folder] { return folder; };
        Platform::Install(std::move(seams));
    }
    bool isValid() const { return dir_.isValid(); }
    QString iniPath() const { return dir_.filePath(QStringLiteral("meridel.ini")); }
    void writeIni(const QByteArray& text) const {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray readIni() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

  private:
    QTemporaryDir dir_;
};

// A settings file with every key, so no first-run guess interferes.
inline QByteArray IniWith(const QByteArray& settingsLines, const QByteArray& extraSections = {}) {
    return "[Settings]\r\nCity1=LHR\r\nCity2=GMT\r\n" + settingsLines + "\r\n" + extraSections;
}

// Every module's state as at program start, so nothing one test leaves behind reaches the next.
inline void ResetProgramState() {
    INIUnit::ResetForTests();
    AirportData::ResetForTests();
    DLSRules::ResetForTests();
    ExactZones::ResetForTests();
    MeridelFrmUnit::ResetForTests();
    MeridelFrmUnit::ClockFormat = {};
    SearchFrmUnit::ResetForTests();
    SettingsFrmUnit::ResetForTests();
    FlightFrmUnit::ResetForTests();
    Platform::ResetEndRequest();
}

// As main() does it, from whatever the sandbox's settings file holds.
inline void StartProgram() {
    ResetProgramState();
    Record() = {};
    MeridelFrmUnit::CreateWindows();
}

// Destroys the windows in the program's order; the main window writes the settings file.
inline void StopProgram() {
    if (MeridelFrmUnit::MeridelFrm || SearchFrmUnit::SearchFrm)
        MeridelFrmUnit::DestroyWindows();
}

// Whether a window's frame lies on the screen: wholly, or from the screen's left edge when the
// window is the wider (the offscreen screen of the tests is narrower than the day planner).
inline bool OnScreen(const QRect& frame, const QRect& screen) {
    return screen.contains(frame.topLeft()) && frame.bottom() <= screen.bottom() &&
           (frame.right() <= screen.right() || frame.left() == screen.left());
}

// A frame and the screen, for a failure's message.
inline QString Described(const QRect& frame, const QRect& screen) {
    return QStringLiteral("%1,%2 %3x%4 on %5,%6 %7x%8")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(screen.x())
        .arg(screen.y())
        .arg(screen.width())
        .arg(screen.height());
}

// A control of a secondary window: its object name and its place in the window.
struct Control {
    const char* name;
    QRect geometry;
};

// The names of the controls that Tab visits, from `first` round to it again.
inline QStringList TabOrderFrom(QWidget* first) {
    QStringList names;
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && names.size() < 20);
    return names;
}

// A secondary window builds its controls on its first showing: just created it has none, while
// first shown it has them (`whileShown` looks at them), and a later showing builds nothing again.
// Call it on a window that was never shown.
inline void VerifyBuiltOnFirstShowing(QDialog* window, const std::function<void()>& whileShown) {
    QVERIFY(!window->isVisible());
    QCOMPARE(window->findChildren<QWidget*>(), QList<QWidget*>());
    window->show();
    whileShown();
    if (QTest::currentTestFailed())
        return;
    const QList<QWidget*> built = window->findChildren<QWidget*>();
    QVERIFY(!built.isEmpty());
    window->hide();
    window->show();
    QCOMPARE(window->findChildren<QWidget*>(), built);
    window->hide();
}

// The same, with the window's `controls` at their places and Tab visiting `tabOrder`.
inline void VerifyControlsBuiltOnFirstShowing(QDialog* window, const std::vector<Control>& controls,
                                              const QStringList& tabOrder) {
    VerifyBuiltOnFirstShowing(window, [&] {
        QStringList names;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            names << child->objectName();
        QStringList expected;
        for (const Control& c : controls)
            expected << QLatin1String(c.name);
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        for (const Control& c : controls) {
            auto* w = window->findChild<QWidget*>(QLatin1String(c.name), Qt::FindDirectChildrenOnly);
            QVERIFY2(w && w->isVisible(), c.name);
            QCOMPARE(w->geometry(), c.geometry);
        }
        auto* first = window->findChild<QWidget*>(tabOrder.value(0), Qt::FindDirectChildrenOnly);
        QVERIFY(first);
        QCOMPARE(TabOrderFrom(first), tabOrder);
    });
}

// Runs `step` inside the event loop of `dialog` once it is the modal window on screen. Fails the
// test instead of hanging when it never comes up, or when it is still up after the guard time:
// the dialog is then hidden, which ends its modal loop.
class ModalStep : public QObject {
  public:
    ModalStep(QDialog* dialog, std::function<void()> step, int guardMs = 20000)
        : dialog_(dialog), step_(std::move(step)) {
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (!dialog_ || QApplication::activeModalWidget() != dialog_ || !dialog_->isVisible())
                return;
            poll_.stop();
            ran_ = true;
            step_();
        });
        poll_.start();
        guard_.setSingleShot(true);
        connect(&guard_, &QTimer::timeout, this, [this] {
            poll_.stop();
            timedOut_ = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
                    d->hide();
        });
        guard_.start(guardMs);
    }
    bool ran() const { return ran_; }
    bool timedOut() const { return timedOut_; }

  private:
    QPointer<QDialog> dialog_;
    std::function<void()> step_;
    QTimer poll_;
    QTimer guard_;
    bool ran_ = false;
    bool timedOut_ = false;
};

} // namespace ProgramFixture

// After the action that should have shown the dialog modally and ended its showing.
#define VERIFY_MODAL_STEP(step)                                                                                        \
    do {                                                                                                               \
        QVERIFY2((step).ran(), "the modal window did not come up");                                                    \
        QVERIFY2(!(step).timedOut(), "the modal window did not close");                                                \
    } while (false)
