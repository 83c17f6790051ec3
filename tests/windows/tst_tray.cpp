// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// "Keep in the tray" and "Start with my desktop session" as far as a desktop without a tray shows
// them (offscreen): the tooltip's text and when it is worked out, both menus, the window that
// stays shown, the setting through a run, the autostart entry. What only a real tray shows
// (docking, clicks, the StatusNotifierItem) is tests/x11/tray-session.
#include "program_fixture.h"

#include "app/Autostart.h"
#include "app/MeridelTray.h"
#include "shared/AirportCodeEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>
#include <string>

using namespace MeridelFrmUnit;

namespace {

double At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return DateTime::EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// The texts of a menu's items, separators as "".
QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

QAction* Item(const QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// desktop-file-validate has nothing to say about the entry, not even a hint (skipped when it is
// not installed).
void CheckWithValidator(const QByteArray& entry) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("meridel.desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry);
    file.close();
    QProcess validate;
    validate.start(validator, {file.fileName()});
    QVERIFY(validate.waitForFinished());
    QCOMPARE(validate.readAll(), QByteArray());
    QCOMPARE(validate.exitCode(), 0);
}

} // namespace

class TestTray : public QObject {
    Q_OBJECT

    ProgramFixture::Sandbox sandbox_;
    QTemporaryDir config_; // XDG_CONFIG_HOME: where the autostart entry goes
    double now_ = 0;
    std::optional<double> utc_; // the PC's clock in UTC, where a test needs it (the team's clocks)
    QStringList infos_;

    TMeridelFrm* frm() const { return MeridelFrm; }
    MeridelTray* tray() const { return MeridelFrm ? MeridelFrm->Tray : nullptr; }
    QString entryPath() const { return config_.filePath(QStringLiteral("autostart/meridel.desktop")); }

    void start(const QByteArray& settings) {
        ProgramFixture::ResetProgramState();
        sandbox_.writeIni(settings);
        Platform::Seams s = ProgramFixture::RecordingSeams();
        s.localNow = [this] { return now_; };
        if (utc_)
            s.utcNow = [this] { return *utc_; };
        s.showInfo = [this](const std::string& m) { infos_ << QString::fromStdString(m); };
        sandbox_.install(std::move(s));
        CreateWindows();
        QVERIFY(frm());
        frm()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm()));
    }
    void stop() { ProgramFixture::StopProgram(); }

    // Opens the command menu as the Menu key does and runs `inside` on it while it is up; the
    // menu is then closed unless `inside` chose an item.
    void inCommandMenu(const std::function<void(QMenu*)>& inside) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            seen = true;
            inside(menu);
            if (menu->isVisible())
                menu->close();
        });
        poll.start();
        QTimer::singleShot(10000, &poll, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QTest::keyClick(frm()->City1ApcB, Qt::Key_Menu);
        QVERIFY2(seen, "the command menu did not come up");
    }

  private slots:
    void initTestCase() {
        QVERIFY(sandbox_.isValid());
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        InstallQtPlatform(*qApp);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable()); // offscreen: no tray
    }

    void init() {
        now_ = At(2012, 7, 1, 20, 0);
        utc_.reset();
        infos_.clear();
        QDir(config_.path()).removeRecursively();
        QDir().mkpath(config_.path());
    }

    void cleanup() { stop(); }

    // ---- the tooltip --------------------------------------------------------------------

    void toolTipShowsTheClocksAndUtc_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("expected");
        // A date only where it is not the local clock's; DST while saving is in effect.
        QTest::newRow("dates ahead of the local one")
            << QByteArray("LocalCity=SEA\r\nCity1=LHR\r\nCity2=KTM\r\n") << At(2012, 7, 1, 20, 0)
            << "SEA 8:00 PM DST\nLHR 4:00 AM 07-02-2012 DST\nKTM 8:45 AM 07-02-2012\nUTC 03:00";
        QTest::newRow("a southern rule in January, a half-hour offset")
            << QByteArray("LocalCity=JFK\r\nCity1=YYT\r\nCity2=ADL\r\n") << At(2012, 1, 15, 23, 30)
            << "JFK 11:30 PM\nYYT 1:00 AM 01-16-2012\nADL 3:00 PM 01-16-2012 DST\nUTC 04:30";
        QTest::newRow("a day behind, and the local day")
            << QByteArray("LocalCity=LHR\r\nCity1=SEA\r\nCity2=LHR\r\n") << At(2012, 7, 2, 2, 0)
            << "LHR 2:00 AM DST\nSEA 6:00 PM 07-01-2012 DST\nLHR 2:00 AM DST\nUTC 01:00";
        // The rows' formats; UTC stays on the 24-hour clock whatever they are.
        QTest::newRow("the settings' formats")
            << QByteArray("LocalCity=SEA\r\nCity1=LHR\r\nCity2=KTM\r\nDateFormat=dd-mm-yyyy\r\nTimeFormat=hh:nn\r\n")
            << At(2012, 7, 1, 20, 0) << "SEA 20:00 DST\nLHR 04:00 02-07-2012 DST\nKTM 08:45 02-07-2012\nUTC 03:00";
        QTest::newRow("12-hour UTC never")
            << QByteArray("LocalCity=SEA\r\nCity1=SEA\r\nCity2=SEA\r\n") << At(2012, 7, 1, 9, 5)
            << "SEA 9:05 AM DST\nSEA 9:05 AM DST\nSEA 9:05 AM DST\nUTC 16:05";
    }

    void toolTipShowsTheClocksAndUtc() {
        QFETCH(QByteArray, settings);
        QFETCH(double, now);
        QFETCH(QString, expected);
        now_ = now;
        start("[Settings]\r\n" + settings + "TrayIcon=1\r\n");
        QVERIFY(tray());
        QCOMPARE(tray()->Icon()->toolTip(), expected);
        QCOMPARE(tray()->Icon()->icon().cacheKey(), frm()->windowIcon().cacheKey()); // the program's icon
    }

    void toolTipIsLiveWhileTheShifterHoldsTheWindow() {
        start(ProgramFixture::IniWith("LocalCity=SEA\r\nTrayIcon=1\r\n"));
        frm()->CalcBtn->click();
        QVERIFY(ShiftMode);
        frm()->TimeCalcTB->setValue(5);
        now_ = At(2012, 7, 1, 20, 1);
        QHelpEvent ask(QEvent::ToolTip, QPoint(), QPoint());
        QCoreApplication::sendEvent(tray()->Icon(), &ask);
        QVERIFY2(tray()->Icon()->toolTip().endsWith(QLatin1String("UTC 03:01")), qPrintable(tray()->Icon()->toolTip()));
    }

    void minuteTimerIsArmedForTheNextMinute_data() {
        QTest::addColumn<double>("now");
        QTest::addColumn<int>("ms");
        QTest::newRow("on the minute") << At(2012, 7, 1, 20, 0) << 60020;
        QTest::newRow("half way") << At(2012, 7, 1, 20, 0, 30, 500) << 29520;
        QTest::newRow("just before") << At(2012, 7, 1, 20, 0, 59, 990) << 30;
        QTest::newRow("before midnight") << At(2012, 12, 31, 23, 59, 59, 999) << 21;
    }

    void minuteTimerIsArmedForTheNextMinute() {
        QFETCH(double, now);
        QFETCH(int, ms);
        QCOMPARE(MsToNextMinute(now), ms);
    }

    // Worked out when asked for and on the minute; the 250 ms tick never touches it.
    void toolTipFollowsTheMinuteNotTheTick() {
        start(ProgramFixture::IniWith("LocalCity=SEA\r\nTrayIcon=1\r\n"));
        const auto utcLine = [this] { return tray()->Icon()->toolTip().section(QLatin1Char('\n'), -1); };
        QCOMPARE(utcLine(), QStringLiteral("UTC 03:00"));
        auto* minute = tray()->findChild<QTimer*>(QStringLiteral("TrayMinuteTimer"));
        QVERIFY(minute);
        QVERIFY(minute->isActive() && minute->isSingleShot());
        QCOMPARE(minute->interval(), 60020);

        now_ = At(2012, 7, 1, 20, 1, 30);
        for (int i = 0; i < 8; ++i)
            frm()->Timer1Timer();
        QCOMPARE(frm()->LocalTime_F->text(), QStringLiteral("8:01 PM"));
        QCOMPARE(utcLine(), QStringLiteral("UTC 03:00"));

        // Asked for by the tray (the XEmbed icon asks as the pointer rests on it).
        QHelpEvent ask(QEvent::ToolTip, QPoint(), QPoint());
        QCoreApplication::sendEvent(tray()->Icon(), &ask);
        QCOMPARE(utcLine(), QStringLiteral("UTC 03:01"));

        // On the minute: the timer fires, the tooltip follows, and the next minute is armed.
        now_ = At(2012, 7, 1, 20, 2, 10);
        minute->start(0);
        QVERIFY(QTest::qWaitFor([&] { return utcLine() == QStringLiteral("UTC 03:02"); }));
        QCOMPARE(utcLine(), QStringLiteral("UTC 03:02"));
        QVERIFY(minute->isActive());
        QCOMPARE(minute->interval(), 50020);
    }

    // After the clocks, the team: a line per member (an unreadable line is none), the first ten.
    void toolTipListsTheTeam_data() {
        QTest::addColumn<QByteArray>("team");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no team") << QByteArray() << QStringList{};
        // Israel has no daylight saving in the tests' zones before 2013.
        QTest::newRow("a day ahead, an unreadable line between")
            << QByteArray("[team]\r\n=tlv,Dana,09:00-18:00,sun-thu\r\n=XQZ,Nobody\r\n=JFK,Alice\r\n")
            << QStringList{"Dana, TLV 5:00 AM Mon, off", "Alice, JFK 11:00 PM, weekend"};
        QByteArray twelve = "[team]\r\n";
        QStringList ten;
        for (int i = 1; i <= 12; ++i) {
            twelve += "=JFK,Member " + QByteArray::number(i) + "\r\n";
            if (i <= 10)
                ten << QStringLiteral("Member %1, JFK 11:00 PM, weekend").arg(i);
        }
        QTest::newRow("the first ten of twelve") << twelve << (ten << QStringLiteral("and 2 more"));
    }

    void toolTipListsTheTeam() {
        QFETCH(QByteArray, team);
        QFETCH(QStringList, lines);
        now_ = At(2012, 7, 1, 20, 0); // Sunday evening in Seattle (PDT)
        utc_ = At(2012, 7, 2, 3, 0);
        start("[Settings]\r\nLocalCity=SEA\r\nCity1=LHR\r\nCity2=KTM\r\nTrayIcon=1\r\n" + team);
        const QStringList tip = tray()->Icon()->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(tip.value(3), QStringLiteral("UTC 03:00"));
        QCOMPARE(tip.mid(4), lines);
    }

    // A label's control bytes never break the tooltip into more lines.
    void memberLineIsOneLine() {
        QCOMPARE(TrayMemberLine("On\ncall\t1", "SYD", "4:00 AM", "Wed", "off"),
                 std::string("On call 1, SYD 4:00 AM Wed, off"));
    }

    // ---- menus --------------------------------------------------------------------------

    void trayMenuOffersTheCommands() {
        start(ProgramFixture::IniWith("TrayIcon=1\r\n"));
        QMenu* menu = tray()->Menu();
        QCOMPARE(tray()->Icon()->contextMenu(), menu);
        emit menu->aboutToShow();
        QCOMPARE(Texts(menu), (QStringList{"&Help", "&Find an airport", "&Time shifter", "&Settings",
                                           "F&light times...", "Day &planner", "T&eam", "", "&Keep in the tray",
                                           "Start with my &desktop session", "", "H&ide", "E&xit"}));
        frm()->hide();
        // A command from the tray brings the window up first.
        menu->actions().at(2)->trigger(); // Time shifter
        QVERIFY(QTest::qWaitFor([&] { return ShiftMode; }));
        QVERIFY(frm()->isVisible());
        QVERIFY(!frm()->Timer1->isActive());

        // Exit ends the program, the time shifter on or not.
        Item(menu, "ExitItem")->trigger();
        QVERIFY(Platform::EndRequested());
    }

    void commandMenuOffersTheSwitches() {
        start(ProgramFixture::IniWith({}));
        QStringList texts;
        bool keepChecked = true, keepEnabled = true, autostartChecked = true;
        QString keepTip;
        inCommandMenu([&](QMenu* menu) {
            texts = Texts(menu);
            keepChecked = Item(menu, "KeepInTrayItem")->isChecked();
            keepEnabled = Item(menu, "KeepInTrayItem")->isEnabled();
            keepTip = Item(menu, "KeepInTrayItem")->toolTip();
            autostartChecked = Item(menu, "AutostartItem")->isChecked();
            QVERIFY(menu->toolTipsVisible());
        });
        QCOMPARE(texts,
                 (QStringList{"&Help\tAlt+H", "&Find an airport\tAlt+F", "&Time shifter\tAlt+T", "&Settings\tAlt+S",
                              "F&light times...", "Day &planner", "T&eam", "", "&Keep in the tray",
                              "Start with my &desktop session", "", "&Minimize", "E&xit\tEsc"}));
        // No tray here: the item says why it is greyed.
        QVERIFY(!keepChecked);
        QVERIFY(!keepEnabled);
        QVERIFY2(keepTip.contains(QLatin1String("no tray")) && keepTip.contains(QLatin1String("AppIndicator")),
                 qPrintable(keepTip));
        QVERIFY(!autostartChecked);
    }

    // ---- no tray on this desktop ----------------------------------------------------------

    void withoutATrayTheWindowStaysShown() {
        start(ProgramFixture::IniWith("TrayIcon=1\r\n"));
        QVERIFY(tray());
        QVERIFY(!tray()->Available());
        QVERIFY(!frm()->TrayInUse());
        frm()->TrayIconClick();
        QVERIFY(frm()->isVisible());
        frm()->HideToTray();
        QVERIFY(frm()->isVisible());
        QVERIFY(frm()->Timer1->isActive());

        // Minimising goes to the task bar as without the tray.
        QTest::mouseClick(frm()->MinimizeBtn, Qt::LeftButton);
        QVERIFY(frm()->isMinimized());
        QTest::qWait(50);
        QVERIFY(frm()->isVisible());
        frm()->showNormal();
        QVERIFY(frm()->Timer1->isActive());

        // The item is greyed but stays checked, and the setting is kept.
        QAction* keep = tray()->KeepInTrayItem();
        QMenu* menu = tray()->Menu();
        emit menu->aboutToShow();
        QVERIFY(keep->isChecked());
        QVERIFY(!keep->isEnabled());
        QVERIFY(!keep->toolTip().isEmpty());
        stop();
        QVERIFY2(sandbox_.readIni().contains("TrayIcon=1\r\n"), sandbox_.readIni().constData());
    }

    // A window hidden while the tray was there comes back when the tray has gone.
    void aHiddenWindowComesBackWhenTheTrayIsGone() {
        start(ProgramFixture::IniWith("TrayIcon=1\r\n"));
        frm()->hide();
        frm()->Timer1->stop();
        tray()->CheckAvailability();
        QVERIFY(frm()->isVisible());
        QVERIFY(frm()->Timer1->isActive());
    }

    // ---- the setting through a run --------------------------------------------------------

    void keepInTheTrayIsStoredOnceSet() {
        // Never set: no tray, and the file keeps exactly its keys.
        start(ProgramFixture::IniWith({}));
        QVERIFY(!tray());
        stop();
        QVERIFY(!sandbox_.readIni().contains("TrayIcon"));

        start(ProgramFixture::IniWith({}));
        frm()->KeepInTrayClick(true);
        QVERIFY(tray());
        QVERIFY(tray()->Icon()->isVisible());
        stop();
        QVERIFY(sandbox_.readIni().contains("TrayIcon=1\r\n"));

        // The next run comes up with its icon; turning it off from the tray's own menu takes the
        // icon away and is stored as 0.
        ProgramFixture::ResetProgramState();
        CreateWindows();
        QVERIFY(tray());
        frm()->hide();
        tray()->KeepInTrayItem()->setEnabled(true); // greyed here, where there is no tray
        tray()->KeepInTrayItem()->trigger();        // checked -> unchecked
        QVERIFY(QTest::qWaitFor([&] { return !tray(); }));
        QVERIFY(frm()->isVisible()); // never left without a window
        stop();
        QVERIFY(sandbox_.readIni().contains("TrayIcon=0\r\n"));
    }

    // ---- start with the desktop session ----------------------------------------------------

    void autostartEntryPath_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<bool>("xdgSet");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/cfg") << true << "/h"
                                         << "/x/cfg/autostart/meridel.desktop";
        QTest::newRow("trailing slash") << QByteArray("/x/cfg/") << true << "/h"
                                        << "/x/cfg/autostart/meridel.desktop";
        QTest::newRow("not set: HOME") << QByteArray() << false << "/h"
                                       << "/h/.config/autostart/meridel.desktop";
        QTest::newRow("relative: HOME") << QByteArray("cfg") << true << "/h"
                                        << "/h/.config/autostart/meridel.desktop";
        QTest::newRow("neither") << QByteArray() << false << ""
                                 << "";
    }

    void autostartEntryPath() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(bool, xdgSet);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        const std::string path =
            Autostart::EntryPathFor(xdgSet ? xdgConfigHome.constData() : nullptr, home.toStdString());
        QCOMPARE(QString::fromStdString(path), expected);
    }

    // The autostart entry's Exec line quotes and escapes any path the program may live at.
    void autostartEntryText_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec"); // "" when no entry can be written
        QTest::newRow("plain") << "/usr/bin/meridel"
                               << "Exec=/usr/bin/meridel";
        QTest::newRow("blank quoted") << "/opt/My Apps/meridel"
                                      << "Exec=\"/opt/My Apps/meridel\"";
        QTest::newRow("dollar escaped twice") << "/opt/a$b/meridel"
                                              << "Exec=\"/opt/a\\\\$b/meridel\"";
        QTest::newRow("quote and backslash") << "/opt/a\"b\\c/meridel"
                                             << "Exec=\"/opt/a\\\\\"b\\\\\\\\c/meridel\"";
        QTest::newRow("percent doubled") << "/opt/100%/meridel"
                                         << "Exec=/opt/100%%/meridel";
        QTest::newRow("not absolute") << "meridel"
                                      << "";
        QTest::newRow("a line break") << "/opt/a\nb/meridel"
                                      << "";
    }

    void autostartEntryText() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const QString text = QString::fromStdString(Autostart::EntryText(program.toStdString()));
        if (exec.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        QVERIFY2(text.split(QLatin1Char('\n')).contains(exec), qPrintable(text));
        CheckWithValidator(text.toUtf8());
    }

    // A desktop entry is UTF-8: a path whose bytes are not is refused, not written raw.
    void autostartEntryTextBytes_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("exec"); // "" when no entry can be written
        QTest::newRow("not UTF-8 at all") << QByteArray("/opt/m\xff\xfe/meridel") << QByteArray();
        QTest::newRow("overlong slash") << QByteArray("/opt/m\xc0\xaf/meridel") << QByteArray();
        QTest::newRow("lone continuation byte") << QByteArray("/opt/m\x80/meridel") << QByteArray();
        QTest::newRow("sequence cut off at the end") << QByteArray("/opt/meridel\xe2\x82") << QByteArray();
        QTest::newRow("encoded surrogate") << QByteArray("/opt/\xed\xa0\x80/meridel") << QByteArray();
        QTest::newRow("beyond U+10FFFF") << QByteArray("/opt/\xf4\x90\x80\x80/meridel") << QByteArray();
        QTest::newRow("multi-byte UTF-8 kept")
            << QByteArray("/opt/Z\xc3\xbcrich\xe6\x9d\xb1\xf0\x9f\x95\x90/meridel")
            << QByteArray("Exec=/opt/Z\xc3\xbcrich\xe6\x9d\xb1\xf0\x9f\x95\x90/meridel");
    }

    void autostartEntryTextBytes() {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, exec);
        const std::string text = Autostart::EntryText(program.toStdString());
        if (exec.isEmpty()) {
            QCOMPARE(QByteArray::fromStdString(text), QByteArray());
            return;
        }
        QVERIFY2(QByteArray::fromStdString(text).split('\n').contains(exec), text.c_str());
        CheckWithValidator(QByteArray::fromStdString(text));
    }

    void autostartItemWritesAndRemovesTheEntry() {
        start(ProgramFixture::IniWith({}));
        // A file of the user's beside it is never touched.
        QVERIFY(QDir().mkpath(config_.filePath(QStringLiteral("autostart"))));
        QFile other(config_.filePath(QStringLiteral("autostart/other.desktop")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nName=Other\n");
        other.close();

        bool checked = true;
        inCommandMenu([&](QMenu* menu) {
            checked = Item(menu, "AutostartItem")->isChecked();
            Item(menu, "AutostartItem")->trigger();
        });
        QVERIFY(!checked);
        QVERIFY(QFile::exists(entryPath()));
        QFile entry(entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY2(text.contains("Exec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n"), text.constData());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));

        inCommandMenu([&](QMenu* menu) {
            checked = Item(menu, "AutostartItem")->isChecked();
            Item(menu, "AutostartItem")->trigger();
        });
        QVERIFY(checked);
        QVERIFY(!QFile::exists(entryPath()));
        QCOMPARE(QDir(config_.filePath(QStringLiteral("autostart"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("other.desktop")});
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("[Desktop Entry]\nName=Other\n"));
        QVERIFY(infos_.isEmpty());
    }

    // The entry cannot be written: the user is told where and why, and nothing is left behind.
    void autostartFailureIsReported() {
        start(ProgramFixture::IniWith({}));
        QFile blocker(config_.filePath(QStringLiteral("autostart"))); // a file where the folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        frm()->AutostartClick(true);
        QCOMPARE(infos_.size(), 1);
        QCOMPARE(infos_[0], "Unable to write the autostart entry " + entryPath() + "\rNot a directory");
        QVERIFY(!Autostart::Present());
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
