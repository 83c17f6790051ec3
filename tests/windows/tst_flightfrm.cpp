// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The flight times window: opened from the main window's command menu, the two most recently
// typed values deciding the third, its messages, its place, and the code fields' keys.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "tzdb/ExactZones.h"
#include "windows/FlightFrmUnit.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <limits>
#include <tuple>

using namespace ProgramFixture;
using FlightFrmUnit::TFlightFrm;

class TestFlightFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;
    static MeridelFrmUnit::TMeridelFrm* main() { return MeridelFrmUnit::MeridelFrm; }

    // Opens the window from the command menu and runs `step` inside it; the step must close it.
    void viaMenu(const std::function<void(QMenu*)>& openMenu, const std::function<void(TFlightFrm*)>& step) {
        bool menuSeen = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menuSeen)
                return;
            menuSeen = true;
            QStringList texts;
            QAction* flight = nullptr;
            for (QAction* a : menu->actions()) {
                texts << a->text();
                if (a->text().startsWith(QStringLiteral("F&light times")))
                    flight = a;
            }
            // The existing commands with their Alt keys, and the new one.
            for (const char* line :
                 {"&Help\tAlt+H", "&Find an airport\tAlt+F", "&Time shifter\tAlt+T", "&Settings\tAlt+S", "E&xit\tEsc"})
                QVERIFY2(texts.contains(QString::fromLatin1(line)), line);
            QVERIFY(flight);
            // Modal steps cannot run inside the menu's own loop: leave it first.
            QTimer::singleShot(0, this, [this, step] {
                QVERIFY(FlightFrmUnit::FlightFrm);
                auto* modal = new ModalStep(FlightFrmUnit::FlightFrm, [step] { step(FlightFrmUnit::FlightFrm); });
                modal->setParent(this); // freed with the test object
            });
            flight->trigger();
            menu->close();
        });
        poll.start();
        openMenu(nullptr);
        QVERIFY(QTest::qWaitFor([&] { return !FlightFrmUnit::FlightFrm || !FlightFrmUnit::FlightFrm->isVisible(); },
                                20000));
        QVERIFY(menuSeen);
    }

    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void typeCode(QLineEdit* field, const char* code) {
        field->setFocus();
        for (const char* c = code; *c; ++c)
            QTest::keyClick(field, Qt::Key(Qt::Key_A + (*c - 'A')));
    }
    // Shows the window, picks JFK to LHR and types a departure and a flight time.
    static void fromJfkToLhr(TFlightFrm& w, const QString& departure, const QString& duration) {
        w.show();
        const FlightFrmUnit::FlightControls& c = w.Controls();
        typeCode(c.FromApcB, "JFK");
        typeCode(c.ToApcB, "LHR");
        type(c.DepartE, departure);
        type(c.DurationE, duration);
    }

  private slots:
    void init() {
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nCalcTop=123\r\nCalcLeft=234"));
        StartProgram();
        FlightFrmUnit::ResetForTests();
    }
    void cleanup() { StopProgram(); }

    // Created with the other windows at start; its controls come with its first showing, once.
    void builtOnFirstShowing() {
        TFlightFrm* w = FlightFrmUnit::FlightFrm;
        QVERIFY(w);
        VerifyBuiltOnFirstShowing(w, [w] {
            QCOMPARE(w->findChild<QWidget*>(QStringLiteral("FromApcB")), w->Controls().FromApcB);
            QCOMPARE(w->Controls().FromApcB->text(), QStringLiteral("LHR"));
        });
    }

    void rightClickOnTheBackgroundOpensTheWindowAtItsStoredPlace() {
        QPoint shownAt;
        viaMenu(
            [](QMenu*) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 250),
                                        main()->mapToGlobal(QPoint(50, 250)));
                QApplication::sendEvent(main()->Background, &event);
            },
            [&](TFlightFrm* w) {
                shownAt = w->pos();
                QCOMPARE(w->windowTitle(), QStringLiteral("Meridel Flight Times"));
                // From and To start from the main window's two city rows (LHR, GMT).
                QCOMPARE(w->Controls().FromApcB->text(), QStringLiteral("LHR"));
                QCOMPARE(w->Controls().ToApcB->text(), QStringLiteral("GMT"));
                QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->Controls().FromApcB));
                w->move(300, 310);
                QTest::keyClick(w->Controls().FromApcB, Qt::Key_Escape);
            });
        QCOMPARE(shownAt, QPoint(234, 123));
        QCOMPARE(INIUnit::Settings.CalcTop, 310);
        QCOMPARE(INIUnit::Settings.CalcLeft, 300);
    }

    void menuKeyAndShiftF10OpenTheMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeyAndShiftF10OpenTheMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        main()->City1ApcB->setFocus();
        viaMenu([&](QMenu*) { QTest::keyClick(main()->City1ApcB, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); },
                [](TFlightFrm* w) { w->Controls().ExitBtn->click(); });
        // The key typed nothing into the field.
        QCOMPARE(main()->City1ApcB->text(), QStringLiteral("LHR"));
    }

    void theTwoValuesTypedLastDecideTheThird() {
        TFlightFrm w;
        fromJfkToLhr(w, "2026-03-28 21:00", "7:05");
        const FlightFrmUnit::FlightControls& c = w.Controls();
        QCOMPARE(c.FromName_F->text(), QStringLiteral("New York"));
        QCOMPARE(c.ArriveE->text(), QStringLiteral("2026-03-29 09:05"));
        QVERIFY(c.ArriveE->font().bold()); // BST at London
        QVERIFY(c.ArriveNote_F->text().contains(QStringLiteral("+1 day")));
        QVERIFY(c.Result_F->text().contains(QStringLiteral("after 7:05")));

        // Now arrival and flight time are the last two typed: the departure follows.
        type(c.ArriveE, "2026-03-29 10:05");
        QCOMPARE(w.Computed(), TFlightFrm::Departure);
        QCOMPARE(c.DepartE->text(), QStringLiteral("2026-03-28 22:00"));
        QCOMPARE(c.DurationE->text(), QStringLiteral("7:05"));

        // Then departure and arrival: the flight time follows.
        type(c.DepartE, "2026-03-28 20:00");
        QCOMPARE(w.Computed(), TFlightFrm::Duration);
        QCOMPARE(c.DurationE->text(), QStringLiteral("9:05"));
    }

    // Each end's moment in UTC beside its local time, as pilots log it. New York is on EDT (UTC-4);
    // London changes from GMT to BST at 01:00 UTC on 29 March 2026.
    void eachEndShowsItsUtcTime_data() {
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("departZulu");
        QTest::addColumn<QString>("arriveZulu");
        QTest::newRow("across midnight UTC") << "2026-03-28 21:00"
                                             << "7:05"
                                             << "0100Z"
                                             << "0805Z";
        QTest::newRow("landing at midnight UTC") << "2026-03-28 19:00"
                                                 << "1:00"
                                                 << "2300Z"
                                                 << "0000Z";
        QTest::newRow("no flight time") << "2026-03-28 21:00"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("not a date") << "2026-02-30 21:00"
                                    << "7:05"
                                    << ""
                                    << "";
    }
    void eachEndShowsItsUtcTime() {
        QFETCH(QString, departure);
        QFETCH(QString, duration);
        QFETCH(QString, departZulu);
        QFETCH(QString, arriveZulu);
        TFlightFrm w;
        // A value that worked before is cleared by one that does not.
        fromJfkToLhr(w, "2026-07-01 10:00", "7:00");
        const FlightFrmUnit::FlightControls& c = w.Controls();
        QCOMPARE(c.DepartZulu_F->text(), QStringLiteral("1400Z"));
        type(c.DepartE, departure);
        type(c.DurationE, duration);
        QCOMPARE(c.DepartZulu_F->text(), departZulu);
        QCOMPARE(c.ArriveZulu_F->text(), arriveZulu);
    }

    // Hong Kong to Sydney overnight, 20:35 HKT for 9:15 (12:35 to 21:50 UTC): 8:05 of night by civil
    // twilight (PyEphem along the same great circle: 485.3 minutes), 8:01 by the UK's rule; the
    // stretch in the tooltip. A flight that no longer computes shows no night.
    void showsTheNightUnderTheRuleChosen() {
        TFlightFrm w;
        w.show();
        const FlightFrmUnit::FlightControls& c = w.Controls();
        typeCode(c.FromApcB, "HKG");
        typeCode(c.ToApcB, "SYD");
        type(c.DepartE, "2026-06-15 20:35");
        type(c.DurationE, "9:15");
        QCOMPARE(c.NightRuleC->currentText(), QStringLiteral("FAA"));
        QCOMPARE(c.Night_F->text(), QStringLiteral("Night 8:05 (FAA: civil twilight)"));
        QVERIFY2(c.Night_F->toolTip().startsWith(QStringLiteral("Night from 1235Z to 2040Z\n"
                                                                "Take-off at night (FAA: civil twilight): yes;")),
                 qPrintable(c.Night_F->toolTip()));
        c.NightRuleC->setCurrentIndex(2);
        QCOMPARE(c.Night_F->text(),
                 QStringLiteral("Night 8:01 (UK: 30 minutes after sunset to 30 minutes before sunrise)"));
        QVERIFY2(c.Night_F->toolTip().startsWith(QStringLiteral("Night from 1235Z to 2036Z\n")),
                 qPrintable(c.Night_F->toolTip()));
        type(c.DurationE, "");
        QCOMPARE(c.Night_F->text(), QString());
        QCOMPARE(c.Night_F->toolTip(), QString());
    }

    // An airport of the user's own has no position: the window says so instead.
    void anAirportOfYourOwnHasNoNight() {
        StopProgram();
        sandbox_.writeIni(IniWith("LocalCity=SEA", "[airports]\r\n=ZZZ,Test,US,-8,US\r\n"));
        StartProgram();
        TFlightFrm w;
        w.show();
        const FlightFrmUnit::FlightControls& c = w.Controls();
        typeCode(c.FromApcB, "JFK");
        typeCode(c.ToApcB, "ZZZ");
        type(c.DepartE, "2026-07-01 10:00");
        type(c.DurationE, "6:00");
        QCOMPARE(c.ArriveE->text(), QStringLiteral("2026-07-01 13:00"));
        QCOMPARE(c.Night_F->text(),
                 QStringLiteral("No night time: ZZZ is an airport of your own, and Meridel knows no position for it"));
    }

    void wrongValuesAreNamedAndNothingIsComputed_data() {
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such date") << "2026-02-30 10:00"
                                      << "7:05"
                                      << "YYYY-MM-DD HH:MM";
        QTest::newRow("minutes over 59") << "2026-02-20 10:00"
                                         << "7:75"
                                         << "H:MM";
        QTest::newRow("only one value") << "2026-02-20 10:00"
                                        << ""
                                        << "any two";
        QTest::newRow("in the spring gap") << "2026-03-08 02:30"
                                           << "7:05"
                                           << "2026-03-08 02:30 does not exist at JFK: the clocks go from 02:00 "
                                              "straight to 03:00 that day.";
        QTest::newRow("lands after 9999") << "9999-12-31 23:59"
                                          << "99:59"
                                          << "The flight times would fall outside the years 1 to 9999.";
    }
    void wrongValuesAreNamedAndNothingIsComputed() {
        QFETCH(QString, departure);
        QFETCH(QString, duration);
        QFETCH(QString, says);
        TFlightFrm w;
        fromJfkToLhr(w, departure, duration);
        const FlightFrmUnit::FlightControls& c = w.Controls();
        QVERIFY2(c.Result_F->text().contains(says), qPrintable(c.Result_F->text()));
        QVERIFY(c.ArriveE->text().isEmpty());
    }

    void anOverlapGivesBothReadings() {
        TFlightFrm w;
        fromJfkToLhr(w, "2026-11-01 01:30", "7:00");
        const FlightFrmUnit::FlightControls& c = w.Controls();
        QCOMPARE(c.ArriveE->text(), QStringLiteral("2026-11-01 12:30"));
        QVERIFY2(
            c.Result_F->text().contains(QStringLiteral("first at 2026-11-01 05:30 UTC, again at 2026-11-01 06:30 UTC")),
            qPrintable(c.Result_F->text()));
    }

    // Without a time-zone database both airports follow their rules, and the window says so.
    void anAirportOnItsRuleSaysWhy() {
        QTemporaryDir empty;
        const QByteArray tzdir = qgetenv("TZDIR");
        qputenv("TZDIR", empty.filePath(QStringLiteral("none")).toLocal8Bit());
        ExactZones::ResetForTests();
        TFlightFrm w;
        fromJfkToLhr(w, "2026-07-01 10:00", "7:00");
        const FlightFrmUnit::FlightControls& c = w.Controls();
        QCOMPARE(c.ArriveE->text(), QStringLiteral("2026-07-01 22:00"));
        QVERIFY2(c.Result_F->text().endsWith(
                     QStringLiteral("This PC has no time-zone database: JFK and LHR follow their rules (US, EU).")),
                 qPrintable(c.Result_F->text()));
        qputenv("TZDIR", tzdir);
        ExactZones::ResetForTests();
        // With the database the zones decide, and nothing more is said.
        type(c.DurationE, "7:01");
        QVERIFY2(c.Result_F->text().endsWith(QStringLiteral("after 7:01.")), qPrintable(c.Result_F->text()));
    }

    // Whatever numbers the file holds, the window opens on the screen, and what is written back is
    // that place: a place beyond every screen, even at the ends of 32 bits, is not kept.
    void aStoredPlaceOpensOnTheScreen_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("kept"); // on the screen as stored
        constexpr int most = std::numeric_limits<std::int32_t>::max(), least = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("both at the 32-bit maximum") << most << most << false;
        QTest::newRow("both at the 32-bit minimum") << least << least << false;
        QTest::newRow("left at the maximum, top on screen") << 100 << most << false;
        QTest::newRow("top at the minimum, left on screen") << least << 20 << false;
        QTest::newRow("top at the maximum, left at the minimum") << most << least << false;
        QTest::newRow("99999") << 99999 << 99999 << false;
        QTest::newRow("-99999") << -99999 << -99999 << false;
        QTest::newRow("on screen") << 123 << 134 << true;
    }

    void aStoredPlaceOpensOnTheScreen() {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(bool, kept);
        StopProgram();
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nCalcTop=" + QByteArray::number(top) +
                                  "\r\nCalcLeft=" + QByteArray::number(left)));
        StartProgram();
        TFlightFrm* w = FlightFrmUnit::FlightFrm;
        w->show();
        const QRect frame = w->frameGeometry();
        w->hide();
        const QRect screen = main()->screen()->availableGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(Described(frame, screen)));
        if (kept)
            QCOMPARE(frame.topLeft(), QPoint(left, top));
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("CalcTop=" + QByteArray::number(frame.y()) + "\r\n") &&
                     ini.contains("CalcLeft=" + QByteArray::number(frame.x()) + "\r\n"),
                 ini.constData());
    }

    // A stored place off every screen opens on the main window's screen; the date fields show their
    // whole placeholder.
    void opensOnAScreenWithItsFieldsWholeVisible() {
        INIUnit::Settings.CalcTop = 5000;
        INIUnit::Settings.CalcLeft = -4000;
        TFlightFrm w;
        w.show();
        const QRect screen = main()->screen()->availableGeometry();
        QVERIFY2(screen.contains(w.frameGeometry()),
                 qPrintable(
                     QStringLiteral("%1,%2 on %3x%4").arg(w.x()).arg(w.y()).arg(screen.width()).arg(screen.height())));
        w.hide();
        QCOMPARE(INIUnit::Settings.CalcTop, w.y());
        for (QLineEdit* field : {w.Controls().DepartE, w.Controls().ArriveE}) {
            // The text area: the field less its frame and the line edit's own two pixels a side.
            const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
            const int room =
                field->width() - 2 * frame - 4 - field->textMargins().left() - field->textMargins().right();
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->placeholderText()) <= room,
                     qPrintable(field->objectName()));
            QVERIFY(w.rect().contains(field->geometry()));
        }
        // Field, UTC time and note side by side, each whole in the window.
        const FlightFrmUnit::FlightControls& c = w.Controls();
        for (const auto& [field, zulu, note] : {std::tuple{c.DepartE, c.DepartZulu_F, c.DepartNote_F},
                                                std::tuple{c.ArriveE, c.ArriveZulu_F, c.ArriveNote_F}}) {
            QVERIFY(zulu->geometry().left() > field->geometry().right());
            QVERIFY(note->geometry().left() > zulu->geometry().right());
            QVERIFY(zulu->fontMetrics().horizontalAdvance(QStringLiteral("0000Z")) <= zulu->contentsRect().width());
            QVERIFY(w.rect().contains(zulu->geometry()));
            QVERIFY(w.rect().contains(note->geometry()));
        }
    }

    void codeFieldsKeepTheMainWindowsKeys() {
        TFlightFrm w;
        w.show();
        typeCode(w.Controls().FromApcB, "LH");
        QCOMPARE(w.Controls().FromApcB->text(), QStringLiteral("LHA")); // type-ahead: the lowest code from LH
        QTest::keyClick(w.Controls().FromApcB, Qt::Key_Down);
        QCOMPARE(w.Controls().FromApcB->text(), QStringLiteral("LHE"));
        const int before = Record().asterisks;
        QTest::keyClick(w.Controls().FromApcB, Qt::Key_Percent);
        QVERIFY(Record().asterisks > before);
    }

    void tabOrderFollowsTheSentence() {
        TFlightFrm w;
        QList<QWidget*> order;
        QWidget* x = w.Controls().FromApcB;
        do {
            if (x->focusPolicy() & Qt::TabFocus)
                order << x;
            x = x->nextInFocusChain();
        } while (x != w.Controls().FromApcB && order.size() < 10);
        const QList<QWidget*> expected{w.Controls().FromApcB,  w.Controls().ToApcB,  w.Controls().DepartE,
                                       w.Controls().DurationE, w.Controls().ArriveE, w.Controls().NightRuleC,
                                       w.Controls().ExitBtn};
        QCOMPARE(order, expected);
        for (QWidget* control : expected)
            QVERIFY(!control->accessibleName().isEmpty());
    }
};

QTEST_MAIN(TestFlightFrm)
#include "tst_flightfrm.moc"
