// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team window on a clock that stands still: made on first use from the command menu, its rows
// from a [team] section (a Sunday-Thursday member, an airport of the user's own, unreadable lines,
// a long label), its keys, its own timer, its place, and the section written back at exit with
// the lines nobody edited as they were. The zones come from the tests' own files.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "team/Team.h"
#include "windows/TeamFrmUnit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace ProgramFixture;
using TeamFrmUnit::TTeamFrm;

namespace {

// Sunday 1 July 2012, 07:00 UTC: 08:00 in London, where the PC is (BST).
double g_utc = DateTime::EncodeDateTime(2012, 7, 1, 7, 0, 0, 0);
double g_local = DateTime::EncodeDateTime(2012, 7, 1, 8, 0, 0, 0);

const QByteArray kLongLabel = "Seventy characters of label: far more than the sixty-four shown here!!";

// The lines as a user wrote them: odd case and spacing stay as they are in the file.
const QByteArray kTeam = "[team]\r\n"
                         "; the people\r\n"
                         "=tlv,Dana,09:00-18:00,sun-thu\r\n"
                         "=JFK,Alice\r\n"
                         "=SYD,On call,07:00-15:30,Mon Tue Thu\r\n"
                         "=XQZ,Nobody\r\n"
                         "=HNL,Kai\r\n"
                         "=BLR,build team\r\n"
                         "=JFK,Late,25:00-26:00\r\n"
                         "=9ZZ,Home office\r\n"
                         "=LHR," +
                         kLongLabel + "\r\n";

const QByteArray kAirports = "[airports]\r\n=9ZZ,Digitville,Testland,0,N\r\n";

QString Text(const QTreeWidgetItem* item, int column) { return item ? item->text(column) : QString(); }

// The [team] section of a settings file, each line as it stands.
QList<QByteArray> TeamSection(const QByteArray& ini) {
    QList<QByteArray> lines;
    bool in = false;
    for (const QByteArray& line : ini.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith('['))
            in = l == "[team]";
        else if (in && !l.isEmpty())
            lines << l;
    }
    return lines;
}

} // namespace

class TestTeamFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;
    static MeridelFrmUnit::TMeridelFrm* main() { return MeridelFrmUnit::MeridelFrm; }
    static TTeamFrm* team() { return TeamFrmUnit::TeamFrm; }
    static QTreeWidget* list() { return team()->Controls().TeamList; }
    static QTreeWidgetItem* row(int r) { return list()->topLevelItem(r); }

    void installClock() const {
        Platform::Seams seams = RecordingSeams();
        seams.localNow = [] { return g_local; };
        seams.utcNow = [] { return g_utc; };
        seams.standardOffsetHours = [] { return 0.0; };
        sandbox_.install(std::move(seams));
    }
    void start(const QByteArray& settings, const QByteArray& sections) {
        StopProgram();
        g_utc = DateTime::EncodeDateTime(2012, 7, 1, 7, 0, 0, 0);
        g_local = DateTime::EncodeDateTime(2012, 7, 1, 8, 0, 0, 0);
        sandbox_.writeIni("[Settings]\r\nLocalCity=LHR\r\nCity1=SEA\r\nCity2=GMT\r\n" + settings + "\r\n" + sections);
        installClock();
        StartProgram();
    }

    // Opens the team window as the main window's command does and runs `step` inside it; the
    // step must close it.
    void inTeamWindow(const std::function<void()>& step) {
        std::unique_ptr<ModalStep> modal;
        QTimer::singleShot(0, this, [&modal, step] {
            QVERIFY(team());
            modal = std::make_unique<ModalStep>(team(), step, 10000);
        });
        main()->TeamClick();
        QVERIFY(modal);
        VERIFY_MODAL_STEP(*modal);
    }

    // A key pressed and released on the focused control of the team window.
    static QWidget* focused() { return team()->focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QVERIFY(focused());
        QTest::keyClick(focused(), k, mods);
    }
    static void type(const QString& text) {
        QVERIFY(focused());
        QTest::keyClicks(focused(), text);
    }

  private slots:
    void init() { start("TimeFormat=hh:nn\r\n", kTeam + kAirports); }
    void cleanup() {
        if (team() && team()->isVisible())
            team()->hide();
        StopProgram();
    }

    // Not made at start; the command menu's "Team" makes it, with its controls, on first use.
    void madeOnFirstUseFromTheCommandMenu() {
        QVERIFY(!team());
        bool menuSeen = false;
        std::unique_ptr<ModalStep> modal;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menuSeen)
                return;
            menuSeen = true;
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("T&eam"))
                    item = a;
            QVERIFY(item);
            QTimer::singleShot(0, this, [&modal] {
                QVERIFY(team());
                modal = std::make_unique<ModalStep>(team(), [] {
                    QCOMPARE(team()->windowTitle(), QStringLiteral("Meridel Team"));
                    QCOMPARE(list()->topLevelItemCount(), 9);
                    QCOMPARE(focused(), list());
                    key(Qt::Key_Escape);
                });
            });
            item->trigger();
            menu->close();
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 250), main()->mapToGlobal(QPoint(50, 250)));
        QApplication::sendEvent(main()->Background, &event);
        QVERIFY(QTest::qWaitFor([&] { return menuSeen && team() && !team()->isVisible(); }, 20000));
        QVERIFY(modal);
        VERIFY_MODAL_STEP(*modal);
        QCOMPARE(team()->ChosenIndex(), 0);
        QCOMPARE(main()->City2ApcB->text(), QStringLiteral("GMT")); // Escape chose nothing
    }

    // Each row as the user reads it, in file order; the lines that do not read are listed greyed
    // with their reason, where they stand.
    void rowsShowEachMembersClock_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("fromYou");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("sun");
        QTest::addColumn<bool>("bold");
        // Sunday morning: Tel Aviv works Sunday to Thursday by its own line, from 09:00 on (the
        // tests' zones give Israel daylight saving only from 2013).
        QTest::newRow("Sun-Thu at work on Sunday") << 0 << "Dana"
                                                   << "TLV"
                                                   << "09:00"
                                                   << ""
                                                   << "+1 h"
                                                   << "at work"
                                                   << "day" << false;
        QTest::newRow("New York at night, weekend") << 1 << "Alice"
                                                    << "JFK"
                                                    << "03:00"
                                                    << ""
                                                    << "-5 h"
                                                    << "weekend"
                                                    << "night" << true;
        QTest::newRow("Sydney after sunset, no saving in July") << 2 << "On call"
                                                                << "SYD"
                                                                << "17:00"
                                                                << ""
                                                                << "+9 h"
                                                                << "weekend"
                                                                << "twilight" << false;
        QTest::newRow("Honolulu still on Saturday") << 4 << "Kai"
                                                    << "HNL"
                                                    << "21:00"
                                                    << "Sat"
                                                    << "-11 h"
                                                    << "weekend"
                                                    << "night" << false;
        QTest::newRow("half an hour in the offset") << 5 << "build team"
                                                    << "BLR"
                                                    << "12:30"
                                                    << ""
                                                    << "+4:30"
                                                    << "weekend"
                                                    << "day" << false;
        // An airport of the user's own: its rule, no position so no sun.
        QTest::newRow("the user's own airport") << 7 << "Home office"
                                                << "9ZZ"
                                                << "07:00"
                                                << ""
                                                << "-1 h"
                                                << "weekend"
                                                << "" << false;
        QTest::newRow("a long label is cut") << 8 << QString::fromUtf8(kLongLabel.left(63)) + QChar(0x2026) << "LHR"
                                             << "08:00"
                                             << ""
                                             << "0 h"
                                             << "weekend"
                                             << "day" << true;
    }
    void rowsShowEachMembersClock() {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(QString, code);
        QFETCH(QString, time);
        QFETCH(QString, day);
        QFETCH(QString, fromYou);
        QFETCH(QString, work);
        QFETCH(QString, sun);
        QFETCH(bool, bold);
        inTeamWindow([&] {
            QTreeWidgetItem* item = row(index);
            QVERIFY(item);
            QCOMPARE(Text(item, TTeamFrm::LabelCol), label);
            QCOMPARE(Text(item, TTeamFrm::CodeCol), code);
            QCOMPARE(Text(item, TTeamFrm::CityCol), MeridelFrmUnit::ToQString(AirportData::ShortCityName(
                                                        AirportData::FindAirport(code.toStdString()))));
            QCOMPARE(Text(item, TTeamFrm::TimeCol), time);
            QCOMPARE(Text(item, TTeamFrm::DayCol), day);
            QCOMPARE(Text(item, TTeamFrm::FromYouCol), fromYou);
            QCOMPARE(Text(item, TTeamFrm::WorkCol), work);
            QCOMPARE(Text(item, TTeamFrm::SunCol), sun);
            QCOMPARE(item->font(TTeamFrm::TimeCol).bold(), bold);
            // Read aloud as one sentence, from the row's first cell.
            const QString spoken = item->data(TTeamFrm::LabelCol, Qt::AccessibleTextRole).toString();
            QVERIFY2(spoken.startsWith(label + QStringLiteral(", ")), qPrintable(spoken));
            QVERIFY2(spoken.contains(QStringLiteral(" %1, %2 ").arg(code, time)), qPrintable(spoken));
            team()->reject();
        });
    }

    void unreadableLinesAreListedGreyed() {
        inTeamWindow([] {
            for (const auto& [r, text] : {std::pair{3, "=XQZ,Nobody"}, std::pair{6, "=JFK,Late,25:00-26:00"}}) {
                QTreeWidgetItem* item = row(r);
                QVERIFY(item);
                QVERIFY2(Text(item, 0).startsWith(QLatin1String(text)), qPrintable(Text(item, 0)));
                const Team::Line line = Team::ReadLine(QByteArray(text).mid(1).toStdString());
                QVERIFY(!line.member);
                QVERIFY2(Text(item, 0).endsWith(MeridelFrmUnit::ToQString(line.error)), qPrintable(Text(item, 0)));
                QCOMPARE(item->foreground(0).color(), QColor(128, 128, 128));
                QVERIFY(list()->isFirstColumnSpanned(r, QModelIndex()));
                QVERIFY(item->data(0, Qt::AccessibleTextRole).toString().startsWith(QLatin1String("Line not read")));
                // Enter and F2 have nothing to act on there.
                list()->setCurrentItem(item);
                const int before = Record().asterisks;
                key(Qt::Key_F2);
                QCOMPARE(Record().asterisks, before + 1);
                QVERIFY(!team()->Editing());
            }
            team()->reject();
        });
    }

    // The rule note where a member's clock follows its rule, the zone where the database has it.
    void rowToolTipSaysWhereTheTimeComesFrom() {
        inTeamWindow([] {
            QVERIFY(row(0) && row(7));
            const QString zone = row(0)->toolTip(TTeamFrm::TimeCol);
            QVERIFY2(zone.contains(QLatin1String("Asia/Jerusalem")), qPrintable(zone));
            QVERIFY2(zone.contains(QLatin1String("Sun-Thu")), qPrintable(zone));
            const QString own = row(7)->toolTip(TTeamFrm::TimeCol);
            const Team::Line home = Team::ReadLine("9ZZ,Home office");
            QVERIFY(home.member);
            const Team::Now now = Team::At(*home.member, FlightTimes::UtcNowToTheMinute(), std::chrono::minutes{60});
            QVERIFY(!now.why.empty());
            QVERIFY2(own.contains(MeridelFrmUnit::ToQString(now.why)), qPrintable(own));
            team()->reject();
        });
    }

    // More than 100 members: the first 100 are rows, the rest counted in the note.
    void membersPastAHundredAreCounted() {
        QByteArray lines = "[team]\r\n";
        for (int i = 0; i < 103; ++i)
            lines += "=JFK,Member " + QByteArray::number(i) + "\r\n";
        start("TimeFormat=hh:nn\r\n", lines);
        inTeamWindow([] {
            QCOMPARE(list()->topLevelItemCount(), 100);
            QCOMPARE(Text(row(99), 0), QStringLiteral("Member 99"));
            QVERIFY2(team()->Controls().Note_F->text().startsWith(QLatin1String("3 more members are left out")),
                     qPrintable(team()->Controls().Note_F->text()));
            team()->reject();
        });
    }

    // Insert: a code with the main window's type-ahead (and its beep), then the label; the new
    // line goes after the selected row. F2 renames, Alt+Up/Down moves, Delete asks once.
    void keysEditTheTeam() {
        inTeamWindow([] {
            list()->setCurrentItem(row(1)); // Alice
            key(Qt::Key_Insert);
            QVERIFY(team()->Editing());
            QCOMPARE(focused(), team()->Controls().CodeApcB);
            type(QStringLiteral("dx"));
            QCOMPARE(team()->Controls().CodeApcB->text().left(2), QStringLiteral("DX"));
            const int asterisks = Record().asterisks;
            type(QStringLiteral("q")); // no code starts DXQ
            QVERIFY(Record().asterisks > asterisks);
            type(QStringLiteral("dxb"));
            QCOMPARE(team()->Controls().CodeApcB->text(), QStringLiteral("DXB"));
            key(Qt::Key_Tab);
            QCOMPARE(focused(), team()->Controls().LabelE);
            type(QStringLiteral("Ops, night desk"));
            key(Qt::Key_Return);
            QVERIFY(!team()->Editing());
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("Ops, night desk"));
            QCOMPARE(Text(row(2), TTeamFrm::CodeCol), QStringLiteral("DXB"));
            QCOMPARE(list()->currentItem(), row(2));
            QCOMPARE(focused(), list());

            // F2: the label, whole, to edit; Escape leaves it as it was.
            key(Qt::Key_F2);
            QCOMPARE(team()->Controls().LabelE->text(), QStringLiteral("Ops, night desk"));
            type(QStringLiteral("Ops"));
            key(Qt::Key_Escape);
            QVERIFY(team()->isVisible());
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("Ops, night desk"));
            key(Qt::Key_F2);
            type(QStringLiteral("Sara"));
            key(Qt::Key_Return);
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("Sara"));

            // Alt+Up twice: to the top; at the top a beep.
            key(Qt::Key_Up, Qt::AltModifier);
            key(Qt::Key_Up, Qt::AltModifier);
            QCOMPARE(Text(row(0), TTeamFrm::LabelCol), QStringLiteral("Sara"));
            QCOMPARE(list()->currentItem(), row(0));
            const int beeps = Record().asterisks;
            key(Qt::Key_Up, Qt::AltModifier);
            QCOMPARE(Record().asterisks, beeps + 1);
            key(Qt::Key_Down, Qt::AltModifier);
            QCOMPARE(Text(row(0), TTeamFrm::LabelCol), QStringLiteral("Dana"));
            QCOMPARE(Text(row(1), TTeamFrm::LabelCol), QStringLiteral("Sara"));

            // Delete on Alice, answered No, then Yes: asked once each time.
            list()->setCurrentItem(row(2));
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("Alice"));
            Record().answerYes = false;
            key(Qt::Key_Delete);
            QCOMPARE(Record().questions.size(), std::size_t{1});
            QVERIFY2(QString::fromStdString(Record().questions.back()).contains(QLatin1String("Alice (JFK)")),
                     Record().questions.back().c_str());
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("Alice"));
            Record().answerYes = true;
            key(Qt::Key_Delete);
            QCOMPARE(Record().questions.size(), std::size_t{2});
            QCOMPARE(Text(row(2), TTeamFrm::LabelCol), QStringLiteral("On call"));
            QCOMPARE(list()->currentItem(), row(2));
            key(Qt::Key_Escape);
        });
        QVERIFY(!team()->isVisible());
        QCOMPARE(main()->City2ApcB->text(), QStringLiteral("GMT"));

        // At exit the section has the new lines; those nobody edited (and the comment) are as
        // they were, byte for byte, in their new order.
        StopProgram();
        const QList<QByteArray> expected{"; the people",     "=tlv,Dana,09:00-18:00,sun-thu",
                                         "=DXB,Sara",        "=SYD,On call,07:00-15:30,Mon Tue Thu",
                                         "=XQZ,Nobody",      "=HNL,Kai",
                                         "=BLR,build team",  "=JFK,Late,25:00-26:00",
                                         "=9ZZ,Home office", "=LHR," + kLongLabel};
        QCOMPARE(TeamSection(sandbox_.readIni()), expected);
    }

    // Insert with no code, and a label the file cannot carry, beep and add nothing.
    void anAddThatCannotBeWrittenIsRefused() {
        inTeamWindow([] {
            key(Qt::Key_Insert);
            int beeps = Record().asterisks;
            key(Qt::Key_Tab); // no code yet: the field keeps the focus
            QCOMPARE(Record().asterisks, beeps + 1);
            QCOMPARE(focused(), team()->Controls().CodeApcB);
            type(QStringLiteral("jfk"));
            key(Qt::Key_Tab);
            type(QStringLiteral("a\"b,c'd"));
            beeps = Record().asterisks;
            key(Qt::Key_Return);
            QCOMPARE(Record().asterisks, beeps + 1);
            QVERIFY(team()->Editing());
            QVERIFY(!team()->Controls().Note_F->text().isEmpty());
            key(Qt::Key_Escape);
            QVERIFY(!team()->Editing());
            QCOMPARE(list()->topLevelItemCount(), 9);
            key(Qt::Key_Escape);
        });
        StopProgram();
        QVERIFY(sandbox_.readIni().contains(kTeam));
    }

    // Enter on a member: its code goes into the main window's second city and the window closes.
    void enterPutsTheCodeIntoCity2() {
        inTeamWindow([] {
            list()->setCurrentItem(row(4)); // Kai, HNL
            key(Qt::Key_Return);
        });
        QVERIFY(!team()->isVisible());
        QCOMPARE(main()->City2ApcB->text(), QStringLiteral("HNL"));
        QCOMPARE(MeridelFrmUnit::City2Index, AirportData::FindAirport("HNL"));
        QCOMPARE(main()->City2Name_F->text(),
                 MeridelFrmUnit::ToQString(AirportData::ShortCityName(AirportData::FindAirport("HNL"))));
        QCOMPARE(main()->City2Time_F->text(), QStringLiteral("21:00")); // the clocks at once
        StopProgram();
        QVERIFY(sandbox_.readIni().contains("City2=HNL\r\n"));
        QVERIFY(sandbox_.readIni().contains(kTeam)); // the team as it was
    }

    // A file without a team: opening the window adds no section; a first member brings one.
    void aSectionComesOnlyWithAMember() {
        start("TimeFormat=hh:nn\r\n", kAirports);
        inTeamWindow([] {
            QCOMPARE(list()->topLevelItemCount(), 0);
            QVERIFY(team()->Controls().Note_F->text().contains(QLatin1String("Insert")));
            key(Qt::Key_Escape);
        });
        StopProgram();
        QVERIFY(!sandbox_.readIni().contains("[team]"));

        start("TimeFormat=hh:nn\r\n", kAirports);
        inTeamWindow([] {
            key(Qt::Key_Insert);
            type(QStringLiteral("9zz"));
            key(Qt::Key_Tab);
            key(Qt::Key_Return); // no label: the city's name
            QCOMPARE(Text(row(0), TTeamFrm::LabelCol), QStringLiteral("Digitville"));
            key(Qt::Key_Escape);
        });
        StopProgram();
        QCOMPARE(TeamSection(sandbox_.readIni()), QList<QByteArray>{"=9ZZ,Digitville"});
    }

    // The window's own timer: on the next minute (second, when the format shows seconds), only
    // while shown; the main window's tick never touches the rows.
    void rowsFollowTheirOwnTimer_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("minutes") << QByteArray("hh:nn") << 29520 << "09:00"
                                 << "09:01";
        QTest::newRow("seconds") << QByteArray("hh:nn:ss") << 520 << "09:00:30"
                                 << "09:01:10";
    }
    void rowsFollowTheirOwnTimer() {
        QFETCH(QByteArray, format);
        QFETCH(int, interval);
        QFETCH(QString, before);
        QFETCH(QString, after);
        start("TimeFormat=" + format + "\r\n", kTeam + kAirports);
        g_utc = DateTime::EncodeDateTime(2012, 7, 1, 7, 0, 30, 500);
        g_local = g_utc + 1.0 / 24;
        inTeamWindow([&] {
            QTimer& ticker = team()->Ticker();
            QVERIFY(ticker.isActive() && ticker.isSingleShot());
            QCOMPARE(ticker.interval(), interval);
            QCOMPARE(Text(row(0), TTeamFrm::TimeCol), before);
            g_utc = DateTime::EncodeDateTime(2012, 7, 1, 7, 1, 10, 0);
            g_local = g_utc + 1.0 / 24;
            main()->Timer1Timer();
            QCOMPARE(Text(row(0), TTeamFrm::TimeCol), before);
            ticker.start(0);
            QVERIFY(QTest::qWaitFor([&] { return Text(row(0), TTeamFrm::TimeCol) == after; }));
            QVERIFY(ticker.isActive()); // armed again
            key(Qt::Key_Escape);
        });
        QVERIFY(!team()->Ticker().isActive());
    }

    // Its place: stored on closing where the window system tells it, and used when it is on a screen.
    void placeIsKept() {
        start("TimeFormat=hh:nn\r\nTeamTop=210\r\nTeamLeft=230\r\n", kTeam + kAirports);
        inTeamWindow([] {
            QCOMPARE(team()->pos(), QPoint(230, 210));
            team()->move(260, 240);
            key(Qt::Key_Escape);
        });
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("TeamTop=240\r\n") && ini.contains("TeamLeft=260\r\n"), ini.constData());
    }
};

QTEST_MAIN(TestTeamFrm)
#include "tst_teamfrm.moc"
