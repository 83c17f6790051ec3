// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The settings window: what it shows when it opens, what OK commits and what every other way of
// closing leaves alone, the typed characters carried between showings, and the round trips with
// the main window and the search window.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "windows/SearchFrmUnit.h"
#include "windows/SettingsFrmUnit.h"
#include "windows/WindowParts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ProgramFixture;
using SettingsFrmUnit::SettingsFrm;

// Drives the program's windows with key presses, clicks and a few direct calls, then compares the
// controls, the program's globals and the saved ini file. Qt Test runs init before each test and
// data row and cleanup after it, so every case starts with a newly written ini and a newly started
// program. Tests that need other settings, or a second run, stop and start the program themselves
// and must leave it running for cleanup. Clocks are moved on by calling RefreshClocks(Now())
// rather than by waiting for a tick. When the settings window is opened from the main window, its
// checks sit in a ModalStep set up beforehand.
class TestSettingsFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;

    // Replaces the ini that init wrote. The write has to fall between the stop and the start: the
    // ending run could otherwise save its own settings over these lines, and the new run has to
    // find them when it starts.
    void restartWith(const QByteArray& settingsLines) {
        StopProgram();
        sandbox_.writeIni(IniWith(settingsLines));
        StartProgram();
    }
    // Sends the letters as key events, so they pass through the field's code-entry routine, which
    // setText would bypass. The code must be capitals A to Z: 'J' - 'A' is 9, giving Qt::Key_J,
    // while a small letter would land 32 higher, outside the letter keys.
    void typeCode(const char* code) {
        SettingsFrm->Controls().CityLApcB->setFocus();
        for (const char* c = code; *c; ++c)
            QTest::keyClick(SettingsFrm->Controls().CityLApcB, Qt::Key(Qt::Key_A + (*c - 'A')));
    }
    // Reads the global at each call instead of keeping a copy, so it stays right when a test
    // restarts the program.
    static MeridelFrmUnit::TMeridelFrm* main() { return MeridelFrmUnit::MeridelFrm; }

  private slots:
    // Runs before each data row too. A failed check here makes Qt Test skip the test body, so a
    // missing window is reported here rather than dereferenced there. The airport count pins the
    // table that the codes, names and offsets expected below come from.
    void init() {
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nDateFormat=mm-dd-yyyy"));
        StartProgram();
        QVERIFY(SettingsFrm);
        QCOMPARE(AirportData::AirportCount(), 5522);
    }
    void cleanup() { StopProgram(); }

    // Needs a window that has not been shown yet, which the fresh start in init provides. The
    // first list pairs control names with their places in the 300 by 300 window; the second names
    // the six controls that take the Tab key, in the order windowAsDesigned expects.
    void controlsBuiltOnFirstShowing() {
        VerifyControlsBuiltOnFirstShowing(SettingsFrm,
                                          {{"Image1", {0, 0, 300, 300}},
                                           {"Label1", {8, 8, 280, 104}},
                                           {"CityLApcB", {48, 120, 56, 25}},
                                           {"CityLName_F", {120, 120, 136, 25}},
                                           {"MDYBtn", {88, 156, 16, 21}},
                                           {"CityLName_F1", {120, 156, 136, 25}},
                                           {"DMYBtn", {88, 180, 16, 21}},
                                           {"CityLName_F2", {120, 180, 136, 25}},
                                           {"ExactZonesCB", {88, 210, 16, 21}},
                                           {"ExactZones_F", {120, 210, 168, 42}},
                                           {"CancelBtn", {48, 256, 79, 33}},
                                           {"ExitBtn", {168, 256, 79, 33}}},
                                          {"CityLApcB", "MDYBtn", "DMYBtn", "CancelBtn", "ExitBtn", "ExactZonesCB"});
    }

    // OK on a window never shown commits its controls as designed: "SEA" in the field, neither
    // date order checked, the box clear.
    void okBeforeAnyShowingReadsTheDesignedControls() {
        // JFK and day-first differ from what the controls hold by design, so the outcome shows
        // where each value came from. The airport changes to SEA because the field always has a
        // text to commit, while dd-mm-yyyy survives because no checked button replaces it.
        restartWith("LocalCity=JFK\r\nDateFormat=dd-mm-yyyy");
        SettingsFrm->ExitBtnClick();
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("dd-mm-yyyy"));
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>());
        QVERIFY(!SettingsFrm->isVisible());
    }

    void windowAsDesigned() {
        QCOMPARE(SettingsFrm->windowTitle(), QStringLiteral("Meridel Settings"));
        QCOMPARE(SettingsFrm->size(), QSize(300, 300));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(SettingsFrm->minimumSize(), SettingsFrm->maximumSize());
        QVERIFY(SettingsFrm->windowFlags().testFlag(Qt::Tool));
        auto* picture = dynamic_cast<WindowParts::Picture*>(SettingsFrm->Controls().Image1);
        QVERIFY2(picture && picture->isValid(), "the background picture did not load");
        QVERIFY(qobject_cast<MeridelFrmUnit::AirportCodeEdit*>(SettingsFrm->findChild<QWidget*>("CityLApcB")));
        QCOMPARE(SettingsFrm->Controls().CityLName_F1->text(), QStringLiteral("M-D-Y Dates"));
        QCOMPARE(SettingsFrm->Controls().CityLName_F2->text(), QStringLiteral("D-M-Y Dates"));
        // The radio buttons carry no text because their captions are the separate labels checked
        // just above. That is why the loop below insists on accessible names: without them a
        // screen reader would have nothing to announce for these buttons.
        QVERIFY(SettingsFrm->Controls().MDYBtn->text().isEmpty() && SettingsFrm->Controls().DMYBtn->text().isEmpty());
        QVERIFY(!SettingsFrm->Controls().MDYBtn->isChecked() && !SettingsFrm->Controls().DMYBtn->isChecked());
        QCOMPARE(SettingsFrm->Controls().CancelBtn->text(), QStringLiteral("&Cancel"));
        QCOMPARE(SettingsFrm->Controls().ExitBtn->text(), QStringLiteral("&OK"));
        // A default button in a QDialog is clicked when Enter is pressed in another field. OK must
        // not be one, since Enter in the code field has to open the search window instead.
        QVERIFY(!SettingsFrm->Controls().ExitBtn->isDefault() && !SettingsFrm->Controls().ExitBtn->autoDefault());
        for (const char* name : {"Label1", "CityLApcB", "CityLName_F", "MDYBtn", "CityLName_F1", "DMYBtn",
                                 "CityLName_F2", "CancelBtn", "ExitBtn"}) {
            auto* w = SettingsFrm->findChild<QWidget*>(QLatin1String(name));
            // Checks the pointer before the next line uses it, and passes the control's name so
            // that a failure tells which one is missing.
            QVERIFY2(w, name);
            QVERIFY2(!w->accessibleName().isEmpty(), name);
        }
        // Tab order: code field, the two radio buttons, Cancel, OK; then the exact-zones box.
        QList<QWidget*> order;
        // Walks Qt's circular focus chain from the code field until it comes round again. The do
        // loop records the starting field before the end condition is tested, and widgets that do
        // not accept Tab, such as captions, are passed over. The limit of 10 ends the walk once
        // the list is already longer than the six expected.
        QWidget* w = SettingsFrm->Controls().CityLApcB;
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                order << w;
            w = w->nextInFocusChain();
        } while (w != SettingsFrm->Controls().CityLApcB && order.size() < 10);
        const QList<QWidget*> expected{SettingsFrm->Controls().CityLApcB, SettingsFrm->Controls().MDYBtn,
                                       SettingsFrm->Controls().DMYBtn,    SettingsFrm->Controls().CancelBtn,
                                       SettingsFrm->Controls().ExitBtn,   SettingsFrm->Controls().ExactZonesCB};
        QCOMPARE(order, expected);
    }

    void exactZonesBoxAsDesigned() {
        QCOMPARE(SettingsFrm->Controls().ExactZones_F->text(), QStringLiteral("Exact time zones (from this PC)"));
        QCOMPARE(SettingsFrm->Controls().ExactZonesCB->accessibleName(),
                 QStringLiteral("Exact time zones (from this PC)"));
        // Like the radio buttons, the box has its caption in a separate label, so the accessible
        // name is what identifies it.
        QVERIFY(SettingsFrm->Controls().ExactZonesCB->text().isEmpty());
        // Under the date order, above the buttons.
        QVERIFY(SettingsFrm->Controls().ExactZonesCB->geometry().top() >=
                SettingsFrm->Controls().DMYBtn->geometry().bottom());
        // The caption starts at 210 and is 42 high, so its QRect bottom is 251, clear of the
        // buttons that start at 256. QRect counts the bottom as the last row inside, hence the
        // strict comparison.
        QVERIFY(SettingsFrm->Controls().ExactZones_F->geometry().bottom() <
                SettingsFrm->Controls().CancelBtn->geometry().top());
        // Tab from OK reaches it; Alt+C and Alt+O still belong to Cancel and OK.
        SettingsFrm->show();
        SettingsFrm->activateWindow();
        // Focus and shortcuts depend on the window being active, and activation arrives
        // asynchronously from the window system, so the keys below must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(SettingsFrm));
        SettingsFrm->Controls().ExitBtn->setFocus();
        QTest::keyClick(SettingsFrm->Controls().ExitBtn, Qt::Key_Tab);
        QCOMPARE(SettingsFrm->focusWidget(), static_cast<QWidget*>(SettingsFrm->Controls().ExactZonesCB));
        QTest::keyClick(SettingsFrm->Controls().ExactZonesCB, Qt::Key_Space);
        QVERIFY(SettingsFrm->Controls().ExactZonesCB->isChecked());
        QTest::keyClick(SettingsFrm->Controls().ExactZonesCB, Qt::Key_C, Qt::AltModifier);
        // An Alt shortcut presses a Qt button through an animated click that finishes on a short
        // timer, so the window may still be visible when keyClick returns.
        QVERIFY(QTest::qWaitFor([&] { return !SettingsFrm->isVisible(); }));
        QCOMPARE(SettingsFrm->result(), int(QDialog::Rejected));
        // The box was ticked when Cancel closed the window, yet the setting is still unset, not
        // false.
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>());
    }

    // The box commits with OK only; the main window follows at the next tick. The PC is in Los
    // Angeles but its local airport says New York: by rules London is three hours behind.
    void exactZonesOkCommitsCancelDoesNot() {
        // Kept so that the zone can be put back at the end. qgetenv gives a null array when the
        // variable is not set, which differs from one set to an empty text.
        const QByteArray oldTz = qgetenv("TZ");
        // Set before the restart, so that the new run starts with this zone already in place.
        qputenv("TZ", "America/Los_Angeles");
        restartWith("LocalCity=JFK\r\nDateFormat=mm-dd-yyyy");
        // By rules the PC's 20:00 is taken as New York summer time, four hours behind UTC: that is
        // midnight UTC, and 1:00 AM in London.
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("1:00 AM"));

        SettingsFrm->show();
        QVERIFY(!SettingsFrm->Controls().ExactZonesCB->isChecked());
        SettingsFrm->Controls().ExactZonesCB->click();
        SettingsFrm->Controls().CancelBtn->click();
        // The setting has three states: unset, true and false. Cancel must leave it unset, and the
        // refresh that follows shows that the clocks still go by the rules.
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>());
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("1:00 AM"));

        SettingsFrm->show();
        // The box was left ticked when Cancel closed the window, so finding it clear shows that
        // opening reloads it from the settings.
        QVERIFY(!SettingsFrm->Controls().ExactZonesCB->isChecked());
        QTest::mouseClick(SettingsFrm->Controls().ExactZones_F, Qt::LeftButton); // the caption ticks it too
        QVERIFY(SettingsFrm->Controls().ExactZonesCB->isChecked());
        SettingsFrm->Controls().ExitBtn->click();
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>(true));
        // Now the PC's own zone decides: 20:00 in Los Angeles summer time is 03:00 UTC on 2 July,
        // so London reads 4:00 AM, three hours later than by the rules. The local clock still
        // reads 8:00 PM.
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->LocalTime_F->text(), QStringLiteral("8:00 PM"));
        QVERIFY(main()->LocalTime_F->font().bold());
        // The blank at the end belongs to the expected text. These dates have no leading zeros,
        // unlike the date fields.
        QCOMPARE(main()->LocalTime_F->toolTip(),
                 QStringLiteral("Daylight Savings begins on 3-11-2012. Ends on 11-4-2012. "));
        QCOMPARE(main()->City1Date_F->text(), QStringLiteral("07-02-2012"));
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("4:00 AM"));

        // Kept by the next run, and shown again when the window opens.
        StopProgram();
        // The file is read after StopProgram and before the next start, so it holds what the
        // finished run left behind.
        QVERIFY(sandbox_.readIni().contains("ExactZones=1\r\n"));
        StartProgram();
        SettingsFrm->show();
        QVERIFY(SettingsFrm->Controls().ExactZonesCB->isChecked());
        SettingsFrm->Controls().ExactZonesCB->click();
        SettingsFrm->Controls().ExitBtn->click();
        // Unticking a box that had been committed stores false rather than returning to unset, and
        // the file then holds ExactZones=0 instead of losing the key.
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>(false));
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("1:00 AM"));
        StopProgram();
        QVERIFY(sandbox_.readIni().contains("ExactZones=0\r\n"));
        // Leaves a running program for cleanup to stop.
        StartProgram();

        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
    }

    // OK with the box as it was does not add the key: the file keeps the keys it had.
    void okWithoutTouchingTheBoxWritesNoKey() {
        SettingsFrm->show();
        SettingsFrm->Controls().ExitBtn->click();
        // Clear could mean unset or false. Since the box was not changed, OK must keep unset,
        // otherwise the key would appear in the file.
        QCOMPARE(INIUnit::Settings.ExactZones, std::optional<bool>());
        StopProgram();
        QVERIFY(!sandbox_.readIni().contains("ExactZones"));
        StartProgram();
    }

    void openingShowsTheSettings_data() {
        // Each row gives the ini lines, then what the window must show on opening: code, city
        // name, the two radio buttons, and whether the warning sound is played. A small-letter
        // code is found and shown in capitals, a date pattern that neither button stands for
        // leaves both clear, and an unknown code falls back to AAA with a sound.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("city");
        QTest::addColumn<bool>("mdy");
        QTest::addColumn<bool>("dmy");
        QTest::addColumn<bool>("beeps");
        QTest::newRow("JFK, month first") << QByteArray("LocalCity=JFK\r\nDateFormat=mm-dd-yyyy") << "JFK"
                                          << "New York" << true << false << false;
        QTest::newRow("lhr, day first") << QByteArray("LocalCity=lhr\r\nDateFormat=dd-mm-yyyy") << "LHR"
                                        << "London" << false << true << false;
        QTest::newRow("another pattern") << QByteArray("LocalCity=SEA\r\nDateFormat=yyyy-mm-dd") << "SEA"
                                         << "Seattle" << false << false << false;
        QTest::newRow("no such airport") << QByteArray("LocalCity=QQQ\r\nDateFormat=mm-dd-yyyy") << "AAA"
                                         << "Anaa" << true << false << true;
    }
    void openingShowsTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, code);
        QFETCH(QString, city);
        QFETCH(bool, mdy);
        QFETCH(bool, dmy);
        QFETCH(bool, beeps);
        restartWith(settings);
        // Taken after the restart, so that sounds made while the program starts with an unknown
        // airport are not counted as coming from the opening.
        const int before = Record().asterisks;
        SettingsFrm->show();
        QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), code);
        QCOMPARE(SettingsFrm->Controls().CityLName_F->text(), city);
        // The index must agree with the text in the field, since the two are held separately.
        QCOMPARE(AirportData::AirportCode(SettingsFrmUnit::SettingsIndex), code.toStdString());
        QCOMPARE(SettingsFrm->Controls().MDYBtn->isChecked(), mdy);
        QCOMPARE(SettingsFrm->Controls().DMYBtn->isChecked(), dmy);
        QCOMPARE(Record().asterisks > before, beeps);
        QCOMPARE(SettingsFrm->focusWidget(), static_cast<QWidget*>(SettingsFrm->Controls().CityLApcB));
    }

    void okCommitsTheAirportAndTheDateOrder() {
        // 1 July 2012 20:00 on a PC at SEA: UTC 03:00 on 2 July, London (summer time) 4:00 AM.
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->City1Date_F->text(), QStringLiteral("07-02-2012"));
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("4:00 AM"));

        SettingsFrm->show();
        typeCode("JFK");
        QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("JFK"));
        // The city name follows the typed code at once, before anything is committed.
        QCOMPARE(SettingsFrm->Controls().CityLName_F->text(), QStringLiteral("New York"));
        SettingsFrm->Controls().DMYBtn->click();
        SettingsFrm->Controls().ExitBtn->click();
        QVERIFY(!SettingsFrm->isVisible());
        QCOMPARE(SettingsFrm->result(), int(QDialog::Accepted));
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("JFK"));
        QCOMPARE(main()->LocalCity_F->text(), QStringLiteral("JFK"));
        // The stored offset is New York's standard time, five hours behind, although the date is
        // in July. The summer hour is applied when the clocks are refreshed: 20:00 becomes
        // midnight UTC below, where five hours alone would give 1:00.
        QCOMPARE(MeridelFrmUnit::LocalOffset, Clock::OffsetToSpan(-5));
        QCOMPARE(INIUnit::Settings.LocalCity, std::string("JFK"));
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("dd-mm-yyyy"));

        // The next tick: the PC's 20:00 is now New York's, UTC midnight, London 1:00 AM; day first.
        MeridelFrmUnit::RefreshClocks(Now());
        QCOMPARE(main()->LocalDate_F->text(), QStringLiteral("01-07-2012"));
        QCOMPARE(main()->City1Date_F->text(), QStringLiteral("02-07-2012"));
        QCOMPARE(main()->City1Time_F->text(), QStringLiteral("1:00 AM"));
        // The second clock shows UTC here, so it checks the conversion from local time without
        // London's summer hour.
        QCOMPARE(main()->City2Date_F->text(), QStringLiteral("02-07-2012"));
        QCOMPARE(main()->City2Time_F->text(), QStringLiteral("12:00 AM"));

        // After a restart the new airport is the local one.
        StopProgram();
        StartProgram();
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("JFK"));
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("dd-mm-yyyy"));
        SettingsFrm->show();
        QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("JFK"));
        QVERIFY(SettingsFrm->Controls().DMYBtn->isChecked());
    }

    void okWithATextThatIsNoCode() {
        // Text pasted into the field is not checked by the code-entry routine: the local clock then
        // takes the first airport's offset, and the code is kept as typed (three characters).
        SettingsFrm->show();
        SettingsFrm->Controls().CityLApcB->setText(QStringLiteral("qqqq"));
        // Counted after setText, so the extra sound has to come from the OK click.
        const int before = Record().asterisks;
        SettingsFrm->Controls().ExitBtn->click();
        QVERIFY(Record().asterisks > before);
        // The four letters are cut to three, and their small letters are kept.
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("qqq"));
        QCOMPARE(main()->LocalCity_F->text(), QStringLiteral("qqq"));
        QCOMPARE(MeridelFrmUnit::LocalOffset, Clock::OffsetToSpan(AirportData::AirportGMTOffset(1)));
        QCOMPARE(INIUnit::Settings.LocalCity, std::string("qqq"));
    }

    void otherClosingChangesOnlyThePosition_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void otherClosingChangesOnlyThePosition() {
        QFETCH(QString, how);
        // Remembered as found rather than written as a number, because the point is that closing
        // does not alter it.
        const double offset = MeridelFrmUnit::LocalOffset;
        SettingsFrm->show();
        // The airport, the date order and the position are all changed first, so that the checks
        // below can tell the one that is kept from the two that are dropped.
        typeCode("JFK");
        SettingsFrm->Controls().DMYBtn->click();
        SettingsFrm->move(321, 213);
        if (how == "cancel")
            SettingsFrm->Controls().CancelBtn->click();
        else if (how == "escape")
            QTest::keyClick(SettingsFrm->Controls().CityLApcB, Qt::Key_Escape);
        else
            QVERIFY(SettingsFrm->close());
        QVERIFY(!SettingsFrm->isVisible());
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
        QCOMPARE(main()->LocalCity_F->text(), QStringLiteral("SEA"));
        QCOMPARE(MeridelFrmUnit::LocalOffset, offset);
        QCOMPARE(INIUnit::Settings.LocalCity, std::string("SEA"));
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("mm-dd-yyyy"));
        // Top is the vertical part and Left the horizontal, so move(321, 213) is stored as 213 and
        // 321 respectively.
        QCOMPARE(INIUnit::Settings.SettingsTop, 213);
        QCOMPARE(INIUnit::Settings.SettingsLeft, 321);

        // The next opening starts from the settings, at the new place; so does the next run.
        SettingsFrm->show();
        QCOMPARE(SettingsFrm->pos(), QPoint(321, 213));
        QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("SEA"));
        QVERIFY(SettingsFrm->Controls().MDYBtn->isChecked() && !SettingsFrm->Controls().DMYBtn->isChecked());
        SettingsFrm->Controls().CancelBtn->click();
        // Restarting shows that the position reached the file and not just the settings in memory.
        StopProgram();
        StartProgram();
        SettingsFrm->show();
        QCOMPARE(SettingsFrm->pos(), QPoint(321, 213));
    }

    void anotherDateFormatIsKeptUnlessChosen() {
        restartWith("LocalCity=SEA\r\nDateFormat=yyyy-mm-dd");
        SettingsFrm->show();
        // With neither button checked, OK has no date order to write, so yyyy-mm-dd stays until a
        // button is chosen.
        QVERIFY(!SettingsFrm->Controls().MDYBtn->isChecked() && !SettingsFrm->Controls().DMYBtn->isChecked());
        SettingsFrm->Controls().ExitBtn->click();
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("yyyy-mm-dd"));
        SettingsFrm->show();
        SettingsFrm->Controls().MDYBtn->click();
        SettingsFrm->Controls().ExitBtn->click();
        QCOMPARE(INIUnit::Settings.DateFormat, std::string("mm-dd-yyyy"));
    }

    void typedCharactersCarryOver() {
        SettingsFrm->show();
        typeCode("L");
        // SettingsTyped holds the letters typed so far, apart from the field, whose text may be
        // completed beyond them. Cancel does not clear it.
        QCOMPARE(SettingsFrmUnit::SettingsTyped, std::string("L"));
        SettingsFrm->Controls().CancelBtn->click();
        SettingsFrm->show();
        // Opening resets the field to the local airport but leaves the typed L in place, so the A
        // that follows extends it to LA instead of starting a new code.
        QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("SEA"));
        typeCode("A");
        QCOMPARE(SettingsFrmUnit::SettingsTyped, std::string("LA"));
        QVERIFY(SettingsFrm->Controls().CityLApcB->text().startsWith(QLatin1String("LA")));
        // The field holds a whole code starting with LA. Its third character, at position 2, is
        // selected: it was filled in by the completion, not typed.
        QCOMPARE(SettingsFrm->Controls().CityLApcB->selectionStart(), 2);
        QCOMPARE(SettingsFrm->Controls().CityLApcB->selectedText().size(), 1);
    }

    void okButtonActsOnEnterReleaseOnly() {
        SettingsFrm->show();
        typeCode("JFK");
        SettingsFrm->Controls().ExitBtn->setFocus();
        // Press and release are sent separately here because keyClick would send both and hide
        // which of them commits. After the press the window is still open and SEA is still local;
        // the release closes it and makes JFK local.
        QTest::keyPress(SettingsFrm->Controls().ExitBtn, Qt::Key_Return);
        QVERIFY(SettingsFrm->isVisible());
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
        QTest::keyRelease(SettingsFrm->Controls().ExitBtn, Qt::Key_Return);
        QVERIFY(!SettingsFrm->isVisible());
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("JFK"));
    }

    void aKeyPressedElsewhereIsNotTyped() {
        // Alt+S pressed in the main window opens this window; letting go of Alt before S must not
        // type an S into the code field.
        ModalStep settings(SettingsFrm, [] {
            QTest::keyRelease(SettingsFrm->Controls().CityLApcB, Qt::Key_S);
            QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("SEA"));
            QCOMPARE(SettingsFrmUnit::SettingsTyped, std::string());
            // The same field does take a letter when both its press and its release arrive there,
            // so the lone release above was ignored for want of a press.
            QTest::keyClick(SettingsFrm->Controls().CityLApcB, Qt::Key_A);
            QCOMPARE(SettingsFrmUnit::SettingsTyped, std::string("A"));
            SettingsFrm->Controls().CancelBtn->click();
        });
        QTest::keyPress(main()->City1ApcB, Qt::Key_S, Qt::AltModifier);
        // Confirms that the step was carried out; without this, a window that failed to open would
        // leave its checks unnoticed.
        VERIFY_MODAL_STEP(settings);
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
    }

    // Settings button, then Enter in the code field: the search window opens (not OK), and its
    // choice lands in the field; OK then makes it the local airport.
    void enterInTheCodeFieldSearches() {
        ModalStep settings(SettingsFrm, [] {
            // The steps are nested as the windows are: the search step must be ready before Enter
            // is pressed in the code field, and it is over before the settings checks continue.
            ModalStep search(SearchFrmUnit::SearchFrm, [] {
                QTest::keyClicks(SearchFrmUnit::SearchFrm->Controls().SearchF, "zurich");
                // The first Return acts on the search text, the second on the list, where it makes
                // the choice.
                QTest::keyClick(SearchFrmUnit::SearchFrm->Controls().SearchF, Qt::Key_Return);
                QTest::keyClick(SearchFrmUnit::SearchFrm->Controls().CityListBox, Qt::Key_Return);
            });
            SettingsFrm->Controls().CityLApcB->setFocus();
            QTest::keyClick(SettingsFrm->Controls().CityLApcB, Qt::Key_Return);
            VERIFY_MODAL_STEP(search);
            QVERIFY(SettingsFrm->isVisible());
            // With the search window gone, the settings window must again be the one that takes
            // input.
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(SettingsFrm));
            QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("ZRH"));
            QCOMPARE(SettingsFrm->Controls().CityLName_F->text(), QStringLiteral("Zurich"));
            // The chosen code is in the field but not yet committed; the local airport changes
            // with the OK click below.
            QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
            SettingsFrm->Controls().ExitBtn->click();
        });
        main()->SettingsBtn->click();
        VERIFY_MODAL_STEP(settings);
        QVERIFY(!SettingsFrm->isVisible());
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("ZRH"));
        QCOMPARE(main()->LocalCity_F->text(), QStringLiteral("ZRH"));
        QCOMPARE(INIUnit::Settings.LocalCity, std::string("ZRH"));
    }

    void altSOpensAndEscapeCloses() {
        main()->City2ApcB->setFocus();
        ModalStep settings(SettingsFrm, [] {
            QCOMPARE(SettingsFrm->Controls().CityLApcB->text(), QStringLiteral("SEA"));
            QTest::keyClick(SettingsFrm->Controls().CityLApcB, Qt::Key_Escape);
        });
        // Shift is held as well, so the shortcut must also work when the letter comes as a
        // capital.
        QTest::keyClick(main()->City2ApcB, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        VERIFY_MODAL_STEP(settings);
        QVERIFY(!SettingsFrm->isVisible());
        QVERIFY(main()->isVisible());
        QCOMPARE(MeridelFrmUnit::LocalCode, std::string("SEA"));
        // The focus was put on the second code field before opening, and closing must give it back
        // there, not to the first field.
        QCOMPARE(main()->focusWidget(), static_cast<QWidget*>(main()->City2ApcB));
    }
};

// Creates one QApplication for the whole run, while the program under test is started and stopped
// inside it. The moc include below is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestSettingsFrm)
#include "tst_settingsfrm.moc"
