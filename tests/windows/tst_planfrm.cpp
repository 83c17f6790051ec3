// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The day planner window: opened from the main window's command menu on a clock that stands
// still, its hours on the days the clocks change, its keys, the way into the time shifter, its
// place, and the row of an airport of the user's own. The zones come from the tests' own files.
#include "program_fixture.h"

#include "shared/CodeEntry.h"
#include "windows/PlannerFrmUnit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

using namespace ProgramFixture;
using PlannerFrmUnit::TPlanFrm;

class TestPlanFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;
    static MeridelFrmUnit::TMeridelFrm* main() { return MeridelFrmUnit::MeridelFrm; }

    // The PC stands at Sunday 1 July 2012, 20:00 in London (BST), 19:00 UTC.
    void installClock() const {
        Platform::Seams seams = RecordingSeams();
        seams.localNow = [] { return DateTime::EncodeDateTime(2012, 7, 1, 20, 0, 0, 0); };
        seams.standardOffsetHours = [] { return 0.0; };
        seams.utcNow = [] { return DateTime::EncodeDateTime(2012, 7, 1, 19, 0, 0, 0); };
        sandbox_.install(std::move(seams));
    }
    void start(const QByteArray& extra = {}) {
        sandbox_.writeIni("[Settings]\r\nLocalCity=LHR\r\nCity1=SEA\r\nCity2=BLR\r\nTimeFormat=hh:nn\r\n" + extra +
                          "\r\n[airports]\r\n=9ZZ,Digitville,Testland,0,N\r\n");
        installClock();
        StartProgram();
    }

    // Opens the planner from the command menu and runs `step` inside it; the step must close it.
    void viaMenu(const std::function<void(TPlanFrm*)>& step) {
        bool menuSeen = false;
        std::unique_ptr<ModalStep> modal;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menuSeen)
                return;
            menuSeen = true;
            QAction* planner = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QStringLiteral("Day &planner")))
                    planner = a;
            QVERIFY(planner);
            // Modal steps cannot run inside the menu's own loop: leave it first.
            QTimer::singleShot(0, this, [&modal, step] {
                QVERIFY(PlannerFrmUnit::PlanFrm);
                modal = std::make_unique<ModalStep>(
                    PlannerFrmUnit::PlanFrm, [step] { step(PlannerFrmUnit::PlanFrm); }, 5000);
            });
            planner->trigger();
            menu->close();
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 250), main()->mapToGlobal(QPoint(50, 250)));
        QApplication::sendEvent(main()->Background, &event);
        QVERIFY(QTest::qWaitFor(
            [&] { return menuSeen && (!PlannerFrmUnit::PlanFrm || !PlannerFrmUnit::PlanFrm->isVisible()); }, 20000));
        QVERIFY(menuSeen);
        QVERIFY(modal);
        VERIFY_MODAL_STEP(*modal);
    }

    static void typeDate(TPlanFrm* w, const QString& date) {
        w->Controls().DateE->setFocus();
        w->Controls().DateE->selectAll();
        QTest::keyClick(w->Controls().DateE, Qt::Key_Delete);
        QTest::keyClicks(w->Controls().DateE, date);
    }

    void restartWith(const QByteArray& settings, const QByteArray& airports = {}) {
        StopProgram();
        sandbox_.writeIni("[Settings]\r\n" + settings + "TimeFormat=hh:nn\r\n\r\n[airports]\r\n" + airports);
        installClock();
        StartProgram();
    }

  private slots:
    void init() { start(); }
    void cleanup() { StopProgram(); }

    // Created with the other windows at start; its controls come with its first showing, once.
    void builtOnFirstShowing() {
        TPlanFrm* w = PlannerFrmUnit::PlanFrm;
        QVERIFY(w);
        VerifyBuiltOnFirstShowing(w, [w] {
            QCOMPARE(w->findChild<QWidget*>(QStringLiteral("DateE")), w->Controls().DateE);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-01"));
        });
    }

    // 23 hours on the day the clocks go forward in London, 24 on the day before, typed or stepped.
    void oneColumnPerLocalHour_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("dayName");
        QTest::newRow("EU spring change") << "2012-03-25" << 23 << "Sunday, 23 hours at LHR";
        QTest::newRow("the day before") << "2012-03-24" << 24 << "Saturday, 24 hours at LHR";
        QTest::newRow("a summer day") << "2012-07-03" << 24 << "Tuesday, 24 hours at LHR";
    }
    void oneColumnPerLocalHour() {
        QFETCH(QString, date);
        QFETCH(int, columns);
        QFETCH(QString, dayName);
        int shown = 0;
        QString name;
        viaMenu([&](TPlanFrm* w) {
            typeDate(w, date);
            shown = static_cast<int>(w->Plan().columns.size());
            name = w->Controls().DayName_F->text();
            QTest::keyClick(w->Controls().DateE, Qt::Key_Escape);
        });
        QCOMPARE(shown, columns);
        QCOMPARE(name, dayName);
    }

    // Left/Right select an hour and the grid names each place's time in it; PgDn/PgUp step a day,
    // Home comes back to today.
    void keysSelectAnHourAndStepTheDays() {
        viaMenu([](TPlanFrm* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Meridel Day Planner"));
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-01"));
            QCOMPARE(w->Controls().DayName_F->text(), QStringLiteral("Sunday, today, 24 hours at LHR"));
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Controls().Grid));
            QCOMPARE(w->Selected(), 9);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Right);
            QCOMPARE(w->Selected(), 10);
            QCOMPARE(w->Controls().Grid->accessibleName(),
                     QStringLiteral("10:00 in London, 02:00 in Seattle, 14:30 in Bangalore, 09:00 UTC"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_Left);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Left);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Left);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Left);
            QCOMPARE(w->Selected(), 6);
            // Another date at Seattle, named by its weekday.
            QCOMPARE(w->Controls().Grid->accessibleName(),
                     QStringLiteral("06:00 in London, 22:00 Saturday in Seattle, 10:30 in Bangalore, 05:00 UTC"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_Right);
            QCOMPARE(w->Controls().Grid->accessibleName(),
                     QStringLiteral("07:00 in London, 23:00 Saturday in Seattle, 11:30 in Bangalore, 06:00 UTC"));

            QTest::keyClick(w->Controls().Grid, Qt::Key_PageDown);
            QTest::keyClick(w->Controls().Grid, Qt::Key_PageDown);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-03"));
            QCOMPARE(w->Selected(), 7); // the same hour of the new day
            QCOMPARE(w->Controls().Grid->accessibleName(),
                     QStringLiteral("07:00 in London, 23:00 Monday in Seattle, 11:30 in Bangalore, 06:00 UTC"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_PageUp);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-02"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_Home);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-01"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_Escape);
        });
        QVERIFY(!PlannerFrmUnit::PlanFrm->isVisible());
        QVERIFY(!MeridelFrmUnit::ShiftMode);
    }

    // Enter on an hour inside the shifter's week shows it in the main window; beyond the week the
    // planner stays and says why.
    void enterShowsTheHourInTheShifter() {
        QString note;
        bool stillUp = false;
        viaMenu([&](TPlanFrm* w) {
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(w->Controls().Grid, Qt::Key_PageDown);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2012-07-09"));
            QTest::keyClick(w->Controls().Grid, Qt::Key_Return);
            note = w->Controls().Note_F->text();
            stillUp = w->isVisible();
            QVERIFY(!MeridelFrmUnit::ShiftMode);
            // Back to Tuesday 3 July, 14:00 in London.
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(w->Controls().Grid, Qt::Key_PageUp);
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(w->Controls().Grid, Qt::Key_Right);
            QCOMPARE(w->Selected(), 14);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Return);
        });
        QVERIFY(stillUp);
        QCOMPARE(note, QStringLiteral("That hour is beyond the time shifter's week (168 hours either side of now)."));
        QVERIFY(MeridelFrmUnit::ShiftMode);
        QVERIFY(main()->TimeCalcTB->isVisible());
        QVERIFY2(main()->LocalTime_F->text().startsWith(QStringLiteral("14:00")),
                 qPrintable(main()->LocalTime_F->text()));
        QVERIFY2(main()->City1Time_F->text().startsWith(QStringLiteral("06:00")),
                 qPrintable(main()->City1Time_F->text()));
        QVERIFY2(main()->City2Time_F->text().startsWith(QStringLiteral("18:30")),
                 qPrintable(main()->City2Time_F->text()));
    }

    // The keys are written only once the window has been opened, and bring it back there.
    void itsPlaceIsStoredOnlyOnceOpened() {
        StopProgram();
        QVERIFY(!sandbox_.readIni().contains("Plan"));
        start();
        viaMenu([](TPlanFrm* w) {
            w->move(300, 310);
            QTest::keyClick(w->Controls().Grid, Qt::Key_Escape);
        });
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("PlanTop=310\r\n") && ini.contains("PlanLeft=300\r\n"), ini.constData());
        // Started again from that file: the window opens where it was.
        installClock();
        StartProgram();
        QPoint shownAt;
        viaMenu([&](TPlanFrm* w) {
            shownAt = w->pos();
            w->reject();
        });
        QCOMPARE(shownAt, QPoint(300, 310));
    }

    // Whatever number the file holds, the planner opens on the screen, and what is written back
    // is that place: a place beyond every screen, even at the ends of 32 bits, is not kept.
    void aPlaceOffEveryScreenIsMovedOntoOne_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("kept"); // on the screen as stored
        constexpr int most = std::numeric_limits<std::int32_t>::max(), least = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("below and left of the screen") << 5000 << -4000 << false;
        QTest::newRow("both at the 32-bit maximum") << most << most << false;
        QTest::newRow("both at the 32-bit minimum") << least << least << false;
        QTest::newRow("left at the maximum, top on screen") << 100 << most << false;
        QTest::newRow("top at the minimum, left on screen") << least << 20 << false;
        QTest::newRow("99999") << 99999 << 99999 << false;
        QTest::newRow("-99999") << -99999 << -99999 << false;
        // Wider than the tests' screen: on it only from its left edge.
        QTest::newRow("on screen") << 310 << 0 << true;
    }

    void aPlaceOffEveryScreenIsMovedOntoOne() {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(bool, kept);
        StopProgram();
        start("PlanTop=" + QByteArray::number(top) + "\r\nPlanLeft=" + QByteArray::number(left));
        QRect frame;
        viaMenu([&](TPlanFrm* w) {
            frame = w->frameGeometry();
            w->reject();
        });
        const QRect screen = main()->screen()->availableGeometry();
        QVERIFY2(OnScreen(frame, screen), qPrintable(Described(frame, screen)));
        if (kept)
            QCOMPARE(frame.topLeft(), QPoint(left, top));
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("PlanTop=" + QByteArray::number(frame.y()) + "\r\n") &&
                     ini.contains("PlanLeft=" + QByteArray::number(frame.x()) + "\r\n"),
                 ini.constData());
    }

    // An airport of the user's own has no position: its row says so, a built-in one does not.
    void anOwnAirportsRowSaysWhyItIsPlain() {
        StopProgram();
        sandbox_.writeIni("[Settings]\r\nLocalCity=LHR\r\nCity1=SEA\r\nCity2=9ZZ\r\nTimeFormat=hh:nn\r\n"
                          "\r\n[airports]\r\n=9ZZ,Digitville,Testland,0,N\r\n");
        installClock();
        StartProgram();
        QString ownTip, builtInTip, ownCell;
        std::optional<SunTimes::Light> ownSun, builtInSun;
        viaMenu([&](TPlanFrm* w) {
            ownTip = w->Controls().RowName_F[2]->toolTip();
            builtInTip = w->Controls().RowName_F[1]->toolTip();
            ownCell = w->CellToolTip(2, 12);
            ownSun = w->Plan().columns[12].cells[2].sun;
            builtInSun = w->Plan().columns[12].cells[1].sun;
            w->reject();
        });
        const QString why = QStringLiteral("no position for an airport of your own");
        QVERIFY2(ownTip.contains(why), qPrintable(ownTip));
        QVERIFY2(ownCell.contains(why), qPrintable(ownCell));
        QVERIFY2(!builtInTip.contains(why), qPrintable(builtInTip));
        QVERIFY2(builtInTip.contains(QStringLiteral("America/Los_Angeles")), qPrintable(builtInTip));
        QVERIFY(!ownSun);
        QVERIFY(builtInSun);
    }
    // A city name of three lines once hid the code above it: the code stays whole on its line and
    // the name is fitted to the line under it, both inside their row.
    void rowNamesKeepTheCodeWhole() {
        restartWith("LocalCity=LFH\r\nCity1=MTG\r\nCity2=9WW\r\n",
                    "=9WW,Wwwwwwwwwwww Wwwwwwwwwwwww Wwwwwwwwwwwwwwww Wwwwwwwwww,Testland,0,N\r\n");
        viaMenu([](TPlanFrm* w) {
            const QStringList codes{QStringLiteral("LFH"), QStringLiteral("MTG"), QStringLiteral("9WW"),
                                    QStringLiteral("UTC")};
            const int rowHeight = w->Controls().Grid->RowHeight(), gridTop = w->Controls().Grid->y();
            for (int r = 0; r < 4; ++r) {
                const QRect row(0, gridTop + r * rowHeight, w->width(), rowHeight);
                QLabel* code = w->Controls().RowName_F[static_cast<std::size_t>(r)];
                QCOMPARE(code->text(), codes[r]);
                QVERIFY(code->fontMetrics().horizontalAdvance(code->text()) <= code->contentsRect().width());
                QVERIFY2(row.contains(code->geometry()), qPrintable(codes[r]));
                const WindowParts::CityNameLabel* city = w->Controls().RowCity_F[static_cast<std::size_t>(r)];
                QCOMPARE(w->findChild<QLabel*>(QStringLiteral("RowCity%1_F").arg(r)), city);
                QVERIFY2(row.contains(city->geometry()), qPrintable(codes[r]));
                QVERIFY(!city->geometry().intersects(code->geometry()));
                const QFontMetrics shown(city->ShownFont());
                QVERIFY2(shown.horizontalAdvance(city->ShownText()) <= city->contentsRect().width(),
                         qPrintable(city->ShownText()));
                QVERIFY(shown.height() <= city->contentsRect().height());
            }
            QCOMPARE(w->Controls().RowName_F[0]->accessibleName(),
                     QStringLiteral("local airport row, LFH, Lanping Bai and Pumi Autonomous County"));
            w->reject();
        });
    }

    // A date the planner cannot show leaves the day it shows, and the note says why; leaving the
    // field, it shows that day again. Over a date its clocks skipped, PgDn goes on to the next.
    void refusedDatesLeaveTheDayShown_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("beyond the years") << QByteArray("LocalCity=LHR\r\nCity1=SEA\r\nCity2=BLR\r\n") << "9999-01-01"
                                          << "The planner shows the years 1 to 9998. Still showing 2012-07-01.";
        QTest::newRow("a plan before the year 1")
            << QByteArray("LocalCity=AKL\r\nCity1=LHR\r\nCity2=HNL\r\n") << "0001-01-01"
            << "The day plan for 0001-01-01 at AKL would fall outside the years 1 to 9999. Still showing 2012-07-02.";
        QTest::newRow("a date Samoa skipped")
            << QByteArray("LocalCity=APW\r\nCity1=LHR\r\nCity2=HNL\r\n") << "2011-12-30"
            << "2011-12-30 does not exist at APW: the clocks went from 2011-12-29 to 2011-12-31. Still showing "
               "2012-07-02.";
    }
    void refusedDatesLeaveTheDayShown() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        restartWith(settings);
        viaMenu([&](TPlanFrm* w) {
            const auto before = w->Date();
            const auto columns = w->Plan().columns.size();
            typeDate(w, typed);
            QCOMPARE(w->Controls().DateE->text(), typed);
            QVERIFY(w->Date() == before);
            QCOMPARE(w->Plan().columns.size(), columns);
            QCOMPARE(w->Controls().Note_F->text(), note);
            QTest::keyClick(w->Controls().DateE, Qt::Key_Return);
            QCOMPARE(w->Controls().DateE->text(), QString::fromStdString(FlightTimes::DateText(before)));
            QVERIFY(w->Date() == before);
            w->reject();
        });
    }

    void steppingGoesOverASkippedDate() {
        restartWith("LocalCity=APW\r\nCity1=LHR\r\nCity2=HNL\r\n");
        viaMenu([](TPlanFrm* w) {
            typeDate(w, QStringLiteral("2011-12-29"));
            QTest::keyClick(w->Controls().DateE, Qt::Key_Return);
            QTest::keyClick(w->Controls().Grid, Qt::Key_PageDown);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2011-12-31"));
            QVERIFY(w->Date() == std::chrono::year{2011} / 12 / 31);
            QVERIFY2(w->Controls().Note_F->text().startsWith(QStringLiteral(
                         "2011-12-30 does not exist at APW: the clocks went from 2011-12-29 to 2011-12-31. ")),
                     qPrintable(w->Controls().Note_F->text()));
            QTest::keyClick(w->Controls().Grid, Qt::Key_PageUp);
            QCOMPARE(w->Controls().DateE->text(), QStringLiteral("2011-12-29"));
            w->reject();
        });
    }

    // An airport of the user's own on Lord Howe Island's rule: its days of half-hour changes are
    // named by their real length.
    void halfHourChangesGiveTheRealLength_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dayName");
        QTest::newRow("forward") << "2012-10-07"
                                 << "Sunday, 23.5 hours at LDH";
        QTest::newRow("back") << "2012-04-01"
                              << "Sunday, 24.5 hours at LDH";
    }
    void halfHourChangesGiveTheRealLength() {
        QFETCH(QString, date);
        QFETCH(QString, dayName);
        restartWith("LocalCity=LDH\r\nCity1=LHR\r\nCity2=SEA\r\n", "=LDH,Lord Howe Island,Australia,10.5,OZ-LH\r\n");
        QString name;
        viaMenu([&](TPlanFrm* w) {
            typeDate(w, date);
            name = w->Controls().DayName_F->text();
            w->reject();
        });
        QCOMPARE(name, dayName);
    }
};

QTEST_MAIN(TestPlanFrm)
#include "tst_planfrm.moc"
