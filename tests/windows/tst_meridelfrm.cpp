// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The main window driven as a user drives it: real key and mouse events, a fake clock, a
// recording sound and recording message boxes, a private settings folder.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "windows/HelpFrmUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

using namespace MeridelFrmUnit;

namespace {

// Encodes the moment as a double, the form that now_, the localNow seam and the time columns of
// the data tables share. Seconds and milliseconds left out mean the full minute, so At(2012, 7, 1,
// 20, 0) is 8:00:00 PM exactly.
double At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return DateTime::EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// One key as the test types it.
struct Key {
    // Held as int and not as Qt::Key so that letters() can fill it straight from a char: the codes
    // of capital letters and digits equal Qt's key values. type() casts it back before sending the
    // key.
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// A main window picture as the build rendered it, premultiplied as a grab is.
QImage Rendered(const QString& name) {
    // The conversion matters for the exact comparisons: two QImages in different formats do not
    // compare equal even when they look the same. A picture name that is not in the resources
    // gives a null image here, with no error of its own.
    return QImage(QStringLiteral(":/pictures/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of one colour channel between two pixels.
int ChannelDiff(QRgb p, QRgb q) {
    // Alpha is left out of the measure. Pixels (10, 20, 30) and (12, 15, 30) differ by 2, 5 and 0,
    // so the result is 5.
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The same over two images of one size.
int MaxChannelDiff(const QImage& a, const QImage& b) {
    // The loops run over the size of a, so b must be at least as large. One stray pixel is enough
    // to raise the result, which makes this the strict measure; ShareDiffering() is the tolerant
    // one.
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, ChannelDiff(a.pixel(x, y), b.pixel(x, y)));
    return most;
}

// The share of pixels that differ by more than a faint shade.
double ShareDiffering(const QImage& a, const QImage& b) {
    // A difference of exactly 16 still counts as the same, so smoothing at edges does not add up.
    // For two 34 by 34 pictures, 1156 pixels, a share above 0.1 takes at least 116 differing
    // pixels. The images must not be empty, or the division yields NaN and comparisons with it
    // fail.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += ChannelDiff(a.pixel(x, y), b.pixel(x, y)) > 16 ? 1 : 0;
    return double(differing) / (a.width() * a.height());
}

} // namespace
// Lets a list of ints travel as a test data column: keyTable_data() stores its key sequences in
// this type and QFETCH takes them out again. It specialises a global Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<int>)

class TestMeridelFrm : public QObject {
    Q_OBJECT

    ProgramFixture::Sandbox sandbox_;
    // The fake PC time that the localNow seam hands out. Changing it does not move the clocks
    // shown; they follow at the next tick(), at a tick of the real timer, or when the shifter is
    // switched.
    double now_ = 0;
    // Counts the reads of the fake time. recurringUnknownRuleShowsOneBox() takes the difference of
    // two readings to learn how many ticks ran while a box was up.
    int nowCalls_ = 0;
    int sounds_ = 0;
    int endRequests_ = 0;
    QStringList fatals_;
    QStringList infos_;
    // Sampled inside the showInfo seam, at the moment of the message. By the time start() returns
    // the window is up, so a later look could not tell which came first.
    bool windowVisibleAtInfo_ = false;
    std::function<void(const std::string&)> fatalHook_; // runs while the fatal "box" is up
    std::function<void()> endSeam_;                     // replaces the recorder of end requests

    // Reads the global pointer afresh on each call. A test that restarts the program must fetch
    // the window after the restart, since a pointer taken earlier belongs to the previous run.
    TMeridelFrm* frm() const { return MeridelFrm; }
    QString iniPath() const { return sandbox_.iniPath(); }
    void writeIni(const QByteArray& text) { sandbox_.writeIni(text); }
    QByteArray readIni() const { return sandbox_.readIni(); }
    // extraSettings lands at the end of the Settings section and airports at the end of the
    // airports section, so the lines passed in must belong there. A user airport has nothing
    // before its equals sign: the line starts with "=" and the code.
    static QByteArray standardIni(const QByteArray& extraSettings = {}, const QByteArray& airports = {}) {
        // Top and left are different numbers on purpose of the checks: the window must then stand
        // at QPoint(130, 120), and a mix-up of the two would show.
        QByteArray s =
            "[Settings]\r\nMainTop=120\r\nMainLeft=130\r\nLocalCity=JFK\r\nCity1=LHR\r\nCity2=SEA\r\n" + extraSettings;
        // A code of our own, so that typing digits has something to find in any table.
        s += "\r\n[airports]\r\n=9ZZ,Digitville,Testland,0,N\r\n" + airports;
        return s;
    }

    // Replaces the program's contacts with the outside world by recorders that write into this
    // object's fields. The lambdas capture this, so what they record is read directly by the test
    // that is running, and nothing blocks on a real box.
    void installSeams() {
        Platform::Seams s;
        s.localNow = [this] {
            ++nowCalls_;
            return now_;
        };
        s.playAsterisk = [this] { ++sounds_; };
        // Returns at once, as if the user had closed the box immediately. A test that needs the
        // time while the box is up supplies fatalHook_, which runs inside this call and may spin
        // the event loop.
        s.showFatal = [this](const std::string& m) {
            fatals_ << QString::fromStdString(m);
            if (fatalHook_)
                fatalHook_(m);
        };
        s.showInfo = [this](const std::string& m) {
            infos_ << QString::fromStdString(m);
            windowVisibleAtInfo_ = MeridelFrm && MeridelFrm->isVisible();
        };
        // Five hours behind Greenwich, the PC's standard offset as the program sees it.
        // firstRunTellsTheUserBeforeTheWindowShows() relies on it: with no settings file the local
        // city becomes JFK.
        s.standardOffsetHours = [] { return -5.0; };
        // The count goes up first and endSeam_ then runs in addition to it, so a test that passes
        // the real end request on can still check that it came exactly once.
        s.endRequested = [this] {
            ++endRequests_;
            if (endSeam_)
                endSeam_();
        };
        sandbox_.install(std::move(s));
    }

    // A fresh program start on whatever settings file is in the folder.
    void start() {
        // The seams go in before CreateWindows() because start-up itself speaks through them: the
        // first-run message and the complaint about a bad airport line both come while the windows
        // are being made. A QVERIFY that fails in here leaves only this helper; the test that
        // called it carries on.
        ProgramFixture::ResetProgramState();
        installSeams();
        CreateWindows();
        QVERIFY(frm());
        // The focus and key tests need the window to be the active one, so start() does not return
        // successfully before it is.
        frm()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm()));
    }
    void stop() { ProgramFixture::StopProgram(); }
    // The order counts: the shutdown stores settings of its own, which dragging() reads back, so
    // text written before stop() would be overwritten. init() has already started the program
    // once, and the recorders are not cleared here, so counts include that first start.
    void restart(const QByteArray& ini) {
        stop();
        writeIni(ini);
        start();
    }

    // Calls the timer's handler directly, so a test need not wait 250 ms and can tick even while
    // Timer1 is stopped.
    void tick() { frm()->Timer1Timer(); }

    void type(QWidget* w, const QList<Key>& keys) {
        for (const Key& k : keys)
            QTest::keyClick(w, static_cast<Qt::Key>(k.key), k.mods);
    }
    // Meant for capital letters and digits, whose character codes are Qt key codes. "ZRH" becomes
    // Key_Z, Key_R, Key_H without modifiers, which is how a user types them without Shift.
    static QList<Key> letters(const char* s) {
        QList<Key> keys;
        for (; *s; ++s)
            keys << Key{*s};
        return keys;
    }

    // Runs trigger, which is to open a modal window; onModal gets that window once it is up
    // and must close it. A safety timer closes anything left open and fails the test.
    QWidget* runModal(const std::function<void()>& trigger, const std::function<void(QDialog*)>& onModal) {
        // trigger blocks inside the modal window's own event loop, so the window has to be handled
        // by timers that fire within that loop. The result is the window seen, or null if none
        // opened or the safety timer had to step in; ctrlLetterOpensNothing() counts on the null.
        QWidget* seen = nullptr;
        bool timedOut = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopped before onModal runs, so that the callback gets the window once even if
                // it lets events through while it works.
                poll.stop();
                seen = m;
                onModal(m);
            }
        });
        QTimer safety;
        safety.setSingleShot(true);
        // Reached when onModal did not close its window or a modal window came too late. Rejecting
        // it lets trigger return, so the test ends with a null result and a warning instead of
        // hanging.
        connect(&safety, &QTimer::timeout, this, [&] {
            timedOut = true;
            poll.stop();
            if (auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                m->reject();
        });
        poll.start();
        safety.start(10000);
        // Returns once the modal window has closed, or immediately if the action opened none; in
        // both cases the timers are stopped right after, so they cannot catch a window of a later
        // step.
        trigger();
        poll.stop();
        safety.stop();
        if (timedOut)
            qWarning("modal window left open");
        return timedOut ? nullptr : seen;
    }

    // Positions count from 1 up to and including AirportCount(), which is why the tests use
    // codeAt(1) for the first code and codeAt(AirportCount()) for the last.
    QString codeAt(int pos) const { return QString::fromStdString(AirportData::AirportCode(pos)); }
    // For a prefix that no code begins with, the result is some other code, so a caller who needs
    // to know must check the start of the text. Such a miss may also add to sounds_.
    QString codeFor(const char* prefix) const { return codeAt(AirportData::FindAirport(prefix)); }

  private slots:
    void initTestCase() {
        QVERIFY(sandbox_.isValid());
        InstallQtPlatform(*qApp); // fonts and signal handlers as in the program; seams replaced per test
    }

    void init() {
        // 8 PM on a summer evening in New York. It is set before start(), as are the cleared
        // recorders and hooks, because start-up already uses the seams.
        now_ = At(2012, 7, 1, 20, 0);
        nowCalls_ = sounds_ = endRequests_ = 0;
        fatals_.clear();
        infos_.clear();
        // The hooks must go before the next start: a test may have set a lambda that refers to its
        // own local variables, as recurringUnknownRuleShowsOneBox() does, and those are gone once
        // it has returned.
        fatalHook_ = nullptr;
        endSeam_ = nullptr;
        writeIni(standardIni());
        start();
    }

    // Several tests have already called stop() themselves in order to read the settings file, so
    // StopProgram() must bear being called when the program is down.
    void cleanup() { stop(); }

    // ---- start-up -----------------------------------------------------------------------

    void startupBuildsTheWindowAsDesigned() {
        TMeridelFrm* f = frm();
        QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f->size(), QSize(400, 300));
        QCOMPARE(f->windowTitle(), QStringLiteral("Meridel"));
        QVERIFY(!f->windowIcon().isNull());
        QCOMPARE(f->pos(), QPoint(130, 120));
        QCOMPARE(QFontInfo(f->City1Time_F->font()).family(), QStringLiteral("Gelasio"));
        QCOMPARE(f->City1Time_F->font().pixelSize(), 17);

        // The geometry is that of buttons at rest. A button with the focus shrinks to 32 by 32, so
        // this table holds because start-up leaves the focus in the first code field, as checked
        // further down.
        const struct {
            const char* name;
            QRect geometry;
            const char* hint;
        } buttons[] = {{"HelpBtn", {3, 3, 34, 34}, "Help"},           {"SearchBtn", {40, 3, 34, 34}, "Find"},
                       {"CalcBtn", {78, 3, 34, 34}, "Time Shifting"}, {"SettingsBtn", {116, 3, 34, 34}, "Settings"},
                       {"MinimizeBtn", {328, 3, 34, 34}, "Minimize"}, {"ExitBtn", {364, 3, 34, 34}, "Exit"}};
        for (const auto& b : buttons) {
            auto* w = f->findChild<QAbstractButton*>(QLatin1String(b.name));
            QVERIFY2(w, b.name);
            QCOMPARE(w->geometry(), b.geometry);
            QCOMPARE(w->toolTip(), QLatin1String(b.hint));
        }
        QCOMPARE(f->findChild<QWidget*>("City1ApcB")->geometry(), QRect(198, 185, 60, 25));
        QCOMPARE(f->findChild<QWidget*>("City2Name_F")->geometry(), QRect(264, 212, 128, 25));
        // Both backgrounds reach below the window's 300 pixels, to 301 and 304. The picture tests
        // therefore grab the upper 300 rows and not the whole widget.
        QCOMPARE(f->findChild<QWidget*>("Background")->geometry(), QRect(0, 0, 400, 301));
        QCOMPARE(f->findChild<QWidget*>("BackgroundGrey")->geometry(), QRect(0, 0, 400, 304));

        // The rows as the settings name them; the clocks still show their placeholders.
        QCOMPARE(f->City1ApcB->text(), QStringLiteral("LHR"));
        QCOMPARE(f->City1ApcB->selectedText(), QStringLiteral("LHR"));
        QCOMPARE(f->City1Name_F->text(), QStringLiteral("London"));
        QCOMPARE(f->City1Name_F->toolTip(),
                 QString::fromStdString(AirportData::AirportHint(AirportData::FindAirport("LHR"))));
        QCOMPARE(f->City2ApcB->text(), QStringLiteral("SEA"));
        QCOMPARE(f->City2Name_F->text(), QStringLiteral("Seattle"));
        QCOMPARE(f->LocalCity_F->text(), QStringLiteral("JFK"));
        // now_ stands at 8 PM, so a tick would have written 8:00 PM. The designed text shows that
        // building the window does not set the clocks; the check holds as long as no tick has run.
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("08:33 PM"));
        QCOMPARE(f->findChild<QTimer*>("Timer1")->interval(), 250);
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(f->City1ApcB));

        // The shifter's controls, prepared and hidden.
        QVERIFY(f->TimeCalcTB->isHidden());
        QVERIFY(f->TimeCalcF->isHidden());
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("0D0H"));
        // The slider counts hours: 168 is seven days either way, and a page or a tick mark is one
        // day of 24.
        QCOMPARE(f->TimeCalcTB->minimum(), -168);
        QCOMPARE(f->TimeCalcTB->maximum(), 168);
        QCOMPARE(f->TimeCalcTB->pageStep(), 24);
        QCOMPARE(f->TimeCalcTB->tickInterval(), 24);
        QCOMPARE(f->TimeCalcTB->tickPosition(), QSlider::TicksBelow);

        QCOMPARE(sounds_, 0);
        QVERIFY(fatals_.isEmpty());
        QVERIFY(infos_.isEmpty());
        QVERIFY(SettingsFrmUnit::SettingsFrm && HelpFrmUnit::HelpFrm && SearchFrmUnit::SearchFrm);
        QVERIFY(!SearchFrmUnit::SearchFrm->isVisible());
    }

    void unknownCityShowsTheFirstAirportWithOneSound() {
        // The file gives City1 a code that the table does not hold. The row falls back to position
        // 1 and sounds once; init()'s own start made no sound, so the one counted here belongs to
        // this restart.
        restart("[Settings]\r\nLocalCity=JFK\r\nCity1=Q#Q\r\nCity2=SEA\r\n");
        QCOMPARE(frm()->City1ApcB->text(), codeAt(1));
        QCOMPARE(City1Index, 1);
        QCOMPARE(sounds_, 1);
    }

    void unknownLocalCityKeepsTheCodeAsGiven() {
        restart("[Settings]\r\nLocalCity=q#q\r\nCity1=LHR\r\nCity2=SEA\r\n");
        // Unlike a city row, the local city shows the unknown text unchanged, lower case included,
        // while its index quietly falls back to 1.
        QCOMPARE(frm()->LocalCity_F->text(), QStringLiteral("q#q"));
        QCOMPARE(LocalIndex, 1);
    }

    void firstRunTellsTheUserBeforeTheWindowShows() {
        // stop() comes first because the shutdown writes the file again. start() is used and not
        // restart(), which would put a file in place and make this an ordinary start.
        stop();
        QFile::remove(iniPath());
        start();
        QCOMPARE(infos_.size(), 1);
        QVERIFY(infos_.first().startsWith(QStringLiteral("First time using Meridel?")));
        QVERIFY(!windowVisibleAtInfo_);
        // Without a file the window opens at 100, 100 and the rows show LHR and GMT, none of which
        // standardIni() would give.
        QCOMPARE(frm()->pos(), QPoint(100, 100));
        QCOMPARE(frm()->LocalCity_F->text(), QStringLiteral("JFK")); // the PC is at -5
        QCOMPARE(frm()->City1ApcB->text(), QStringLiteral("LHR"));
        QCOMPARE(frm()->City2ApcB->text(), QStringLiteral("GMT"));
    }

    // ---- the clocks ---------------------------------------------------------------------

    void clocks_data() {
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("city1");
        QTest::addColumn<QStringList>("local"); // date, time, bold
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QStringList>("row2"); // SEA
        QTest::addColumn<QString>("hint1");    // tooltip of City1Time_F

        const QString eu = QStringLiteral("Daylight Savings begins on 3-25-2012. Ends on 10-28-2012. ");
        // Local time is JFK in summer, four hours behind Greenwich. 8:00 PM there is midnight at
        // Greenwich, so London, one hour ahead in summer, shows 1:00 AM of the next day and
        // Seattle, seven behind, 5:00 PM.
        QTest::newRow("summer") << At(2012, 7, 1, 20, 0) << "LHR" << QStringList{"07-01-2012", "8:00 PM", "bold"}
                                << QStringList{"07-02-2012", "1:00 AM", "bold"}
                                << QStringList{"07-01-2012", "5:00 PM", "bold"} << eu;
        QTest::newRow("winter") << At(2012, 1, 15, 23, 30) << "LHR" << QStringList{"01-15-2012", "11:30 PM", "plain"}
                                << QStringList{"01-16-2012", "4:30 AM", "plain"}
                                << QStringList{"01-15-2012", "8:30 PM", "plain"} << "";
        // A zone that is not a whole number of hours: 11:30 PM at five hours behind Greenwich is
        // 4:30 AM there, and three and a half hours back from that is 1:00 AM, already the next
        // day.
        QTest::newRow("half-hour zone") << At(2012, 1, 15, 23, 30) << "YYT"
                                        << QStringList{"01-15-2012", "11:30 PM", "plain"}
                                        << QStringList{"01-16-2012", "1:00 AM", "plain"}
                                        << QStringList{"01-15-2012", "8:30 PM", "plain"} << "";
        // Kathmandu has no summer time, so the row stays plain without a tooltip while the two
        // American clocks are bold. Midnight at Greenwich plus 5 hours 45 minutes gives 5:45 AM.
        QTest::newRow("no rule") << At(2012, 7, 1, 20, 0) << "KTM" << QStringList{"07-01-2012", "8:00 PM", "bold"}
                                 << QStringList{"07-02-2012", "5:45 AM", "plain"}
                                 << QStringList{"07-01-2012", "5:00 PM", "bold"} << "";
        // This row and the next one bracket the European change as the window shows it. At 1:00 AM
        // local time London is four hours ahead, 5:00 AM and plain; at 3:00 AM local it is five
        // ahead, 8:00 AM and bold. Seattle stays three hours behind in both, crossing midnight
        // from 10:00 PM to 12:00 AM.
        QTest::newRow("before EU switch")
            << At(2012, 3, 25, 1, 0) << "LHR" << QStringList{"03-25-2012", "1:00 AM", "bold"}
            << QStringList{"03-25-2012", "5:00 AM", "plain"} << QStringList{"03-24-2012", "10:00 PM", "bold"} << "";
        QTest::newRow("after EU switch") << At(2012, 3, 25, 3, 0) << "LHR"
                                         << QStringList{"03-25-2012", "3:00 AM", "bold"}
                                         << QStringList{"03-25-2012", "8:00 AM", "bold"}
                                         << QStringList{"03-25-2012", "12:00 AM", "bold"} << eu;
    }

    void clocks() {
        QFETCH(double, now);
        QFETCH(QString, city1);
        QFETCH(QStringList, local);
        QFETCH(QStringList, row1);
        QFETCH(QStringList, row2);
        QFETCH(QString, hint1);
        // City1 is swapped inside the standard text, so the second row stays SEA and the local
        // city JFK for each data row, which the expected lists depend on.
        restart(standardIni().replace("City1=LHR", "City1=" + city1.toLatin1()));
        // Set after the restart, so the program starts at init()'s time and the tick alone has to
        // bring the clocks to the moment under test.
        now_ = now;
        tick();
        TMeridelFrm* f = frm();
        // Bold type and tooltip go together: a clock on summer time is bold and has a hint, a
        // plain one has none. A failed comparison leaves only this lambda, so the other rows are
        // still checked and the failure is still recorded.
        const auto check = [](QLabel* date, QLabel* time, const QStringList& want) {
            QCOMPARE(date->text(), want[0]);
            QCOMPARE(time->text(), want[1]);
            QCOMPARE(time->font().bold(), want[2] == QLatin1String("bold"));
            QCOMPARE(time->toolTip().isEmpty(), want[2] != QLatin1String("bold"));
        };
        check(f->LocalDate_F, f->LocalTime_F, local);
        check(f->City1Date_F, f->City1Time_F, row1);
        check(f->City2Date_F, f->City2Time_F, row2);
        QCOMPARE(f->City1Time_F->toolTip(), hint1);
        QVERIFY(fatals_.isEmpty());
    }

    void hintShowsOnlyWhileSavingAcrossTheSwitch() {
        const QString eu = QStringLiteral("Daylight Savings begins on 3-25-2012. Ends on 10-28-2012. ");
        QLabel* t = frm()->City1Time_F;
        // The order of the moments is the point: plain at 1:00, bold at 3:00, then back to 1:30.
        // The last step must take away a look and a tooltip that the step before it had put on.
        for (double moment : {At(2012, 3, 25, 1, 0), At(2012, 3, 25, 3, 0), At(2012, 3, 25, 1, 30)}) {
            now_ = moment;
            tick();
        }
        // Summer time ended again (the clock went back): plain, no tooltip, text kept aside.
        QVERIFY(!t->font().bold());
        QVERIFY(t->toolTip().isEmpty());
        now_ = At(2012, 3, 25, 3, 0);
        tick();
        QVERIFY(t->font().bold());
        QCOMPARE(t->toolTip(), eu);
    }

    void formatsAreReadOnEveryTick() {
        // The formats are changed in memory without a restart, so the next tick must read them
        // again. In these formats nn stands for minutes: five past eight on 1 July gives
        // 01-07-2012 and 08:05.
        INIUnit::Settings.DateFormat = "dd-mm-yyyy";
        INIUnit::Settings.TimeFormat = "hh:nn";
        now_ = At(2012, 7, 1, 8, 5);
        tick();
        QCOMPARE(frm()->LocalDate_F->text(), QStringLiteral("01-07-2012"));
        QCOMPARE(frm()->LocalTime_F->text(), QStringLiteral("08:05"));
    }

    // ---- the code fields ----------------------------------------------------------------

    // Each line of the key table, from a known start: City1 shows LHR, nothing typed.
    // Expected code: "=XYZ" literally, "?P" the lowest code beginning with P, "#1" position 1,
    // "#last" the last position, "@LHR-1"/"@LHR+1" the neighbours of LHR.
    void keyTable_data() {
        // Key and modifiers are flattened into one list of pairs, so the entries must come in even
        // numbers: S then Backspace is four ints.
        QTest::addColumn<QList<int>>("keys"); // key, modifiers, key, modifiers...
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("selStart"); // -1: all selected
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sounds");

        const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
        QTest::newRow("backspace, nothing typed") << QList<int>{Qt::Key_Backspace, none} << "?AAA" << -1 << "" << 0;
        QTest::newRow("backspace after S")
            << QList<int>{Qt::Key_S, none, Qt::Key_Backspace, none} << "#1" << -1 << "" << 0;
        // Backspace takes off one typed letter and looks up what is left. From SE it goes back to
        // S, so the field shows the first code with S and the selection starts after that one
        // letter.
        QTest::newRow("backspace after SE")
            << QList<int>{Qt::Key_S, none, Qt::Key_E, none, Qt::Key_Backspace, none} << "?S" << 1 << "S" << 0;
        QTest::newRow("space") << QList<int>{Qt::Key_S, none, Qt::Key_Space, none} << "#1" << -1 << "" << 0;
        QTest::newRow("page up") << QList<int>{Qt::Key_PageUp, none} << "#1" << -1 << "" << 0;
        QTest::newRow("home") << QList<int>{Qt::Key_Home, none} << "#1" << -1 << "" << 0;
        QTest::newRow("page down") << QList<int>{Qt::Key_S, none, Qt::Key_PageDown, none} << "#last" << -1 << "" << 0;
        QTest::newRow("end") << QList<int>{Qt::Key_End, none} << "#last" << -1 << "" << 0;
        QTest::newRow("left") << QList<int>{Qt::Key_Left, none} << "@LHR-1" << -1 << "" << 0;
        QTest::newRow("up") << QList<int>{Qt::Key_Up, none} << "@LHR-1" << -1 << "" << 0;
        QTest::newRow("right") << QList<int>{Qt::Key_Right, none} << "@LHR+1" << -1 << "" << 0;
        QTest::newRow("down") << QList<int>{Qt::Key_Down, none} << "@LHR+1" << -1 << "" << 0;
        // The list is a ring: one step up from position 1 lands on the last code, and one step
        // down from the last lands on position 1.
        QTest::newRow("up at the first wraps")
            << QList<int>{Qt::Key_Home, none, Qt::Key_Up, none} << "#last" << -1 << "" << 0;
        QTest::newRow("down at the last wraps")
            << QList<int>{Qt::Key_End, none, Qt::Key_Down, none} << "#1" << -1 << "" << 0;
        // A shifted letter is refused with one sound. What was typed before stays, as the next row
        // shows: after S the field still shows the first S code with S pending.
        QTest::newRow("shift+A, nothing typed") << QList<int>{Qt::Key_A, shift} << "?AAA" << -1 << "" << 1;
        QTest::newRow("shift+A after S") << QList<int>{Qt::Key_S, none, Qt::Key_A, shift} << "?S" << 1 << "S" << 1;
        // With Shift held the key arrives as Key_Exclam and not as Key_1, so the test has to send
        // it that way for the field to see what a keyboard sends.
        QTest::newRow("shift+1 is not the digit 1") << QList<int>{Qt::Key_Exclam, shift} << "?AAA" << -1 << "" << 1;
        QTest::newRow("shift+semicolon") << QList<int>{Qt::Key_S, none, Qt::Key_Colon, shift} << "?S" << 1 << "S" << 1;
        QTest::newRow("S") << QList<int>{Qt::Key_S, none} << "?S" << 1 << "S" << 0;
        QTest::newRow("S E") << QList<int>{Qt::Key_S, none, Qt::Key_E, none} << "?SE" << 2 << "SE" << 0;
        // The third letter completes the code, so nothing stays pending and the whole text is
        // selected. The next letter then begins a new code, which the last row of this table
        // checks with L.
        QTest::newRow("S E A") << QList<int>{Qt::Key_S, none, Qt::Key_E, none, Qt::Key_A, none} << "=SEA" << -1 << ""
                               << 0;
        QTest::newRow("lower-case letters are letters")
            << QList<int>{Qt::Key_Z, none, Qt::Key_R, none, Qt::Key_H, none} << "=ZRH" << -1 << "" << 0;
        // Relies on the 9ZZ airport that standardIni() adds, so the result does not hang on what
        // the built-in table holds under digits.
        QTest::newRow("digits") << QList<int>{Qt::Key_9, none, Qt::Key_Z, none} << "?9Z" << 2 << "9Z" << 0;
        QTest::newRow("digit code complete")
            << QList<int>{Qt::Key_9, none, Qt::Key_Z, none, Qt::Key_Z, none} << "=9ZZ" << -1 << "" << 0;
        QTest::newRow("punctuation, nothing typed") << QList<int>{Qt::Key_Semicolon, none} << "?AAA" << -1 << "" << 1;
        QTest::newRow("punctuation after S")
            << QList<int>{Qt::Key_S, none, Qt::Key_BracketLeft, none} << "?S" << 1 << "S" << 1;
        QTest::newRow("a completed code: next letter starts anew")
            << QList<int>{Qt::Key_S, none, Qt::Key_E, none, Qt::Key_A, none, Qt::Key_L, none} << "?L" << 1 << "L" << 0;
    }

    void keyTable() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        QFETCH(int, selStart);
        QFETCH(QString, typed);
        QFETCH(int, sounds);
        AirportCodeEdit* field = frm()->City1ApcB;
        const int lhr = AirportData::FindAirport("LHR");
        // Steps through the pairs of key and modifiers; the bound i + 1 keeps a list with a
        // missing last modifier from being read past its end.
        for (int i = 0; i + 1 < keys.size(); i += 2)
            QTest::keyClick(field, static_cast<Qt::Key>(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));

        // Expected codes are worked out from the table in use, so the test does not break when
        // airports are added or their order shifts. The neighbours of LHR wrap here too, in case
        // LHR should stand first or last.
        QString want;
        if (expected.startsWith('='))
            want = expected.mid(1);
        else if (expected.startsWith('?'))
            want = codeFor(expected.mid(1).toLatin1().constData());
        else if (expected == QLatin1String("#1"))
            want = codeAt(1);
        else if (expected == QLatin1String("#last"))
            want = codeAt(AirportData::AirportCount());
        else if (expected == QLatin1String("@LHR-1"))
            want = codeAt(lhr == 1 ? AirportData::AirportCount() : lhr - 1);
        else if (expected == QLatin1String("@LHR+1"))
            want = codeAt(lhr == AirportData::AirportCount() ? 1 : lhr + 1);
        // Text, index, city name and tooltip must agree, since a key changes them together. The
        // name and hint are looked up from City1Index, so a field that showed the right code with
        // a stale index would fail on the line below.
        QCOMPARE(field->text(), want);
        QCOMPARE(codeAt(City1Index), want);
        QCOMPARE(frm()->City1Name_F->text(), QString::fromStdString(AirportData::ShortCityName(City1Index)));
        QCOMPARE(frm()->City1Name_F->toolTip(), QString::fromStdString(AirportData::AirportHint(City1Index)));
        if (selStart < 0) {
            QCOMPARE(field->selectedText(), want);
        } else {
            QCOMPARE(field->selectionStart(), selStart);
            // The selected part is the completion the program added. After typing S the selection
            // starts at 1 and covers the other two letters.
            QCOMPARE(field->selectedText(), want.mid(selStart));
        }
        QCOMPARE(QString::fromStdString(City1Typed), typed);
        QCOMPARE(sounds_, sounds);
        QVERIFY(City2Typed.empty()); // the other row is not touched
    }

    void wrongSecondLetterStartsOver() {
        // A first letter with codes, then a second letter that continues none of them.
        QByteArray prefix;
        // Searches the table for a usable pair instead of fixing one, as the airports may change.
        // A letter that begins no code is skipped; for the others the first second letter that
        // leads nowhere is taken.
        for (char a = 'A'; a <= 'Z' && prefix.isEmpty(); ++a) {
            const std::string one(1, a);
            if (!codeFor(one.c_str()).startsWith(QLatin1Char(a)))
                continue;
            for (char b = 'A'; b <= 'Z'; ++b) {
                const std::string two{a, b};
                if (!codeFor(two.c_str()).startsWith(QLatin1String(two.c_str()))) {
                    prefix = QByteArray(two.c_str());
                    break;
                }
            }
        }
        QVERIFY(!prefix.isEmpty());
        // The searching above may have sounded for look-ups that failed, so the count starts again
        // from zero before the real keys.
        sounds_ = 0;
        AirportCodeEdit* field = frm()->City1ApcB;
        QTest::keyClick(field, prefix[0]);
        QCOMPARE(sounds_, 0);
        QTest::keyClick(field, prefix[1]);
        QCOMPARE(sounds_, 2); // the failed look-up's, and the restart
        QCOMPARE(field->text(), codeFor("AAA"));
        QCOMPARE(field->selectedText(), field->text());
        QVERIFY(City1Typed.empty());
    }

    void keysThatAreNotForTheTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier);
        QTest::newRow("ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("ctrl+backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier);
        QTest::newRow("alt+down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    }

    // The S typed first gives the field a pending letter. A key that was wrongly taken as a
    // letter, a deletion or a step through the list would disturb City1Typed or City1Index, so
    // both are compared with their values after S.
    void keysThatAreNotForTheTable() {
        QFETCH(int, key);
        QFETCH(int, mods);
        AirportCodeEdit* field = frm()->City1ApcB;
        QTest::keyClick(field, Qt::Key_S);
        const int index = City1Index;
        QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(City1Index, index);
        QCOMPARE(City1Typed, std::string("S"));
        QCOMPARE(sounds_, 0);
    }

    void pasteStaysInTheField() {
        AirportCodeEdit* field = frm()->City1ApcB;
        field->selectAll();
        // The text goes in without passing the key table, so the field shows xy while the index
        // still names LHR. The Ctrl+V that follows must neither count as the letter V nor alter
        // the text.
        field->insert(QStringLiteral("xy")); // as Ctrl+V would
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("xy"));
        QCOMPARE(codeAt(City1Index), QStringLiteral("LHR"));
    }

    void leavingTheFieldKeepsWhatWasTyped() {
        AirportCodeEdit* field = frm()->City1ApcB;
        QTest::keyClick(field, Qt::Key_S);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City2ApcB));
        QCOMPARE(field->selectedText(), field->text()); // whole text selected on exit
        // Shift+Tab arrives in Qt as Key_Backtab with Shift, not as Key_Tab. After the way back
        // the pending S must still be there, so that E continues it to SE with the selection
        // starting at 2.
        QTest::keyClick(frm()->City2ApcB, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(field));
        QTest::keyClick(field, Qt::Key_E);
        QCOMPARE(field->text(), codeFor("SE"));
        QCOMPARE(field->selectionStart(), 2);
    }

    void secondRowHasItsOwnState() {
        QTest::keyClick(frm()->City1ApcB, Qt::Key_S);
        frm()->City2ApcB->setFocus();
        // Three letters complete a code in the second row, while the S pending in the first row
        // must remain. A pending text shared by the two rows would be lost here.
        type(frm()->City2ApcB, letters("ZRH"));
        QCOMPARE(frm()->City2ApcB->text(), QStringLiteral("ZRH"));
        QCOMPARE(frm()->City2Name_F->text(), QStringLiteral("Zurich"));
        QCOMPARE(City2Index, AirportData::FindAirport("ZRH"));
        QCOMPARE(City1Typed, std::string("S"));
    }

    // ---- the search window from the fields and the Find button ----------------------------

    void searchFromTheFields_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("enter in row 1, ZRH") << 1 << int(Qt::Key_Return) << "ZRH";
        QTest::newRow("F1 in row 2, ZRH") << 2 << int(Qt::Key_F1) << "ZRH";
        QTest::newRow("keypad enter in row 2, cancel") << 2 << int(Qt::Key_Enter) << "";
        QTest::newRow("enter in row 1, cancel") << 1 << int(Qt::Key_Return) << "";
    }

    void searchFromTheFields() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(QString, chosen);
        AirportCodeEdit* field = row == 1 ? frm()->City1ApcB : frm()->City2ApcB;
        QLabel* name = row == 1 ? frm()->City1Name_F : frm()->City2Name_F;
        // References to the program's own globals, so one test body checks whichever row the data
        // names and sees the values change while the dialog is open.
        int& index = row == 1 ? City1Index : City2Index;
        std::string& typed = row == 1 ? City1Typed : City2Typed;
        field->setFocus();
        // Leaves a letter pending before the search window opens. Cancelling must keep it,
        // together with text and index; a chosen code must clear it.
        QTest::keyClick(field, Qt::Key_S);
        const QString textBefore = field->text();
        const int indexBefore = index;

        // The keypad's Enter has a key code of its own and carries the keypad modifier, unlike the
        // main Return key.
        const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QWidget* modal = runModal([&] { QTest::keyClick(field, static_cast<Qt::Key>(key), mods); },
                                  [&](QDialog* d) {
                                      if (chosen.isEmpty()) {
                                          d->reject();
                                      } else {
                                          // Stands in for picking a line in the window: the code
                                          // goes where the window leaves its choice, and accepting
                                          // makes the caller fetch it. The code must be set before
                                          // accept(), since the caller reads it once the window
                                          // has closed.
                                          SearchFrmUnit::SelectedCode = chosen.toStdString();
                                          d->accept();
                                      }
                                  });
        QCOMPARE(modal, static_cast<QWidget*>(SearchFrmUnit::SearchFrm));
        QVERIFY(!SearchFrmUnit::SearchFrm->isVisible());
        QVERIFY(frm()->isVisible());
        if (chosen.isEmpty()) {
            QCOMPARE(field->text(), textBefore);
            QCOMPARE(index, indexBefore);
            QCOMPARE(typed, std::string("S"));
        } else {
            QCOMPARE(field->text(), chosen);
            QCOMPARE(field->selectedText(), chosen);
            QCOMPARE(name->text(), QStringLiteral("Zurich"));
            QCOMPARE(index, AirportData::FindAirport("ZRH"));
            QVERIFY(typed.empty());
        }
    }

    void findButtonFeedsTheFirstRow() {
        // The pending S must not survive the choice: after ZRH has been put in, typing L has to
        // give L alone and not SL.
        QTest::keyClick(frm()->City1ApcB, Qt::Key_S);
        runModal([&] { frm()->SearchBtn->click(); },
                 [&](QDialog* d) {
                     SearchFrmUnit::SelectedCode = "ZRH";
                     d->accept();
                 });
        QCOMPARE(frm()->City1ApcB->text(), QStringLiteral("ZRH"));
        QCOMPARE(frm()->City1Name_F->toolTip(),
                 QString::fromStdString(AirportData::AirportHint(AirportData::FindAirport("ZRH"))));
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City1ApcB));
        // The next letter starts a new code.
        QTest::keyClick(frm()->City1ApcB, Qt::Key_L);
        QCOMPARE(City1Typed, std::string("L"));
        QCOMPARE(frm()->City2ApcB->text(), QStringLiteral("SEA"));
    }

    void findButtonWithoutChoiceOnlyMovesTheFocus() {
        // Starts from the second row so that the move of the focus to the first one is visible
        // even when the window is cancelled and the codes stay as they were.
        frm()->City2ApcB->setFocus();
        runModal([&] { frm()->SearchBtn->click(); }, [](QDialog* d) { d->reject(); });
        QCOMPARE(frm()->City1ApcB->text(), QStringLiteral("LHR"));
        QCOMPARE(codeAt(City1Index), QStringLiteral("LHR"));
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City1ApcB));
    }

    // ---- Alt keys, Escape, the button row -------------------------------------------------

    void altKeysFromACodeField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("window"); // the modal window expected, or "shift"
        // Shift or Ctrl held together with Alt does not change the command, as the two rows after
        // this one check. Alt+T has no window to wait for, hence the special word in its row.
        QTest::newRow("alt+H") << int(Qt::Key_H) << int(Qt::AltModifier) << "help";
        QTest::newRow("alt+shift+H") << int(Qt::Key_H) << int(Qt::AltModifier | Qt::ShiftModifier) << "help";
        QTest::newRow("alt+ctrl+F") << int(Qt::Key_F) << int(Qt::AltModifier | Qt::ControlModifier) << "search";
        QTest::newRow("alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "settings";
        QTest::newRow("alt+T") << int(Qt::Key_T) << int(Qt::AltModifier) << "shift";
    }

    void altKeysFromACodeField() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, window);
        AirportCodeEdit* field = frm()->City2ApcB;
        field->setFocus();
        // The key still reaches the focused field after the window has seen it.
        int pressesSeen = 0;
        // Counts presses of one key on their way to the field. It returns false so that the field
        // still gets the event; returning true would swallow it and hide whether the field types
        // something for it.
        struct Spy : QObject {
            int* n;
            int key;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key)
                    ++*n;
                return false;
            }
        } spy;
        spy.n = &pressesSeen;
        spy.key = key;
        field->installEventFilter(&spy);

        const auto press = [&] { QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(mods)); };
        if (window == QLatin1String("shift")) {
            press();
            QVERIFY(ShiftMode);
            QVERIFY(frm()->TimeCalcTB->isVisible());
        } else {
            QDialog* expected = window == QLatin1String("help") ? static_cast<QDialog*>(HelpFrmUnit::HelpFrm)
                                : window == QLatin1String("search")
                                    ? static_cast<QDialog*>(SearchFrmUnit::SearchFrm)
                                    : static_cast<QDialog*>(SettingsFrmUnit::SettingsFrm);
            bool colouredWhileOpen = false;
            QWidget* modal = runModal(press, [&](QDialog* d) {
                // Read while the dialog is still open, because the background seen after closing
                // would say nothing about the time in between.
                colouredWhileOpen = frm()->Background->isVisible();
                d->reject();
            });
            QCOMPARE(modal, static_cast<QWidget*>(expected));
            QVERIFY(!expected->isVisible());
            QVERIFY(colouredWhileOpen); // our own modal window does not grey the main one
        }
        field->removeEventFilter(&spy);
        QCOMPARE(pressesSeen, 1);
        // The field saw the key but typed nothing for it.
        QCOMPARE(field->text(), QString::fromStdString(AirportData::AirportCode(City2Index)));
        QVERIFY(!Platform::EndRequested());
    }

    // Alt let go before the letter: the letter's release, now without Alt, lands in whichever
    // code field has the focus once the command has run. It was never typed there.
    void altKeyReleasedAltFirst_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shifting"); // the command is Alt+T leaving the time shifter
        QTest::newRow("alt+T leaving the shifter") << int(Qt::Key_T) << true;
        QTest::newRow("alt+T") << int(Qt::Key_T) << false;
        QTest::newRow("alt+S") << int(Qt::Key_S) << false;
        QTest::newRow("alt+H") << int(Qt::Key_H) << false;
        QTest::newRow("alt+F, cancelled") << int(Qt::Key_F) << false;
    }

    void altKeyReleasedAltFirst() {
        QFETCH(int, key);
        QFETCH(bool, shifting);
        const auto k = static_cast<Qt::Key>(key);
        if (shifting) {
            // Enters the shifter first, so the command under test is the one that leaves it and
            // hands the focus back from the slider to a code field.
            QTest::keyClick(frm()->City1ApcB, Qt::Key_T, Qt::AltModifier);
            QVERIFY(ShiftMode);
        }
        QWidget* from = frm()->focusWidget();
        // Sends the presses without releases. A command that opens a window blocks inside the
        // second press, so the releases can only be sent afterwards, to the widget that has the
        // focus by then.
        const auto command = [&] {
            QTest::keyPress(from, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyPress(from, k, Qt::AltModifier);
        };
        if (key == Qt::Key_T) {
            command();
            QCOMPARE(ShiftMode, !shifting);
        } else {
            QVERIFY(runModal(command, [](QDialog* d) { d->reject(); }));
        }
        // Asked for again because the command may have moved the focus. When Alt+T leaves the
        // shifter, the press went to the slider and the release of T arrives at the first code
        // field.
        QWidget* to = frm()->focusWidget();
        QTest::keyRelease(to, Qt::Key_Alt, Qt::NoModifier);
        QTest::keyRelease(to, k, Qt::NoModifier);

        QCOMPARE(frm()->City1ApcB->text(), QStringLiteral("LHR"));
        QCOMPARE(codeAt(City1Index), QStringLiteral("LHR"));
        QCOMPARE(frm()->City2ApcB->text(), QStringLiteral("SEA"));
        QCOMPARE(codeAt(City2Index), QStringLiteral("SEA"));
        QVERIFY(City1Typed.empty());
        QCOMPARE(sounds_, 0);
        // The field still takes a key pressed and released in it.
        if (ShiftMode)
            QTest::keyClick(frm()->focusWidget(), Qt::Key_Escape);
        QVERIFY(!ShiftMode);
        frm()->City1ApcB->setFocus();
        QTest::keyClick(frm()->City1ApcB, Qt::Key_Z);
        QCOMPARE(City1Typed, std::string("Z"));
    }

    void buttonsAnswerSpaceAndEnter() {
        // Space and Enter press the focused button: Calc turns the shifter on and off.
        frm()->CalcBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm()->CalcBtn, Qt::Key_Space);
        QVERIFY(ShiftMode);
        // Turning the shifter on moved the focus to its slider, so the button has to get it back
        // before Return can press it.
        frm()->CalcBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm()->CalcBtn, Qt::Key_Return);
        QVERIFY(!ShiftMode);
    }

    void ctrlLetterOpensNothing() {
        // Nothing is expected to open, so trigger returns straight away and runModal() gives null.
        // The callback is there to close a window should one appear after all.
        QWidget* modal = runModal([&] { QTest::keyClick(frm()->City1ApcB, Qt::Key_H, Qt::ControlModifier); },
                                  [](QDialog* d) { d->reject(); });
        QVERIFY(!modal);
    }

    void helpAndSettingsReturnTheFocus() {
        frm()->City2ApcB->setFocus();
        // Settings opened by key from the second row give the focus back to that row. Opened by a
        // click while a button had the focus, they leave it in the first row; help goes to the
        // first row even from the second.
        runModal([&] { QTest::keyClick(frm()->City2ApcB, Qt::Key_S, Qt::AltModifier); },
                 [](QDialog* d) { d->reject(); });
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City2ApcB)); // settings: kept
        frm()->CalcBtn->setFocus();
        runModal([&] { frm()->SettingsBtn->click(); }, [](QDialog* d) { d->reject(); });
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City1ApcB));
        frm()->City2ApcB->setFocus();
        runModal([&] { frm()->HelpBtn->click(); }, [](QDialog* d) { d->reject(); });
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->City1ApcB)); // help: always row 1
    }

    void escapeLeavesTheShifterThenEnds() {
        QTest::keyClick(frm()->City1ApcB, Qt::Key_T, Qt::AltModifier);
        QVERIFY(ShiftMode);
        QTest::keyClick(frm()->TimeCalcTB, Qt::Key_Escape);
        QVERIFY(!ShiftMode);
        QVERIFY(!Platform::EndRequested());
        QVERIFY(frm()->Timer1->isActive());
        // Shift+Escape must do nothing. Plain Escape has two stages: in shift mode it goes back to
        // the live clocks, outside it asks for the end of the program.
        QTest::keyClick(frm()->City1ApcB, Qt::Key_Escape, Qt::ShiftModifier); // not the cancel key
        QVERIFY(!Platform::EndRequested());
        QTest::keyClick(frm()->City1ApcB, Qt::Key_Escape);
        QVERIFY(Platform::EndRequested());
        QCOMPARE(endRequests_, 1);
        // The seam only records the request, so the program is still there and can be ticked. A
        // tick after the request must stop the timer.
        tick();
        QVERIFY(!frm()->Timer1->isActive()); // nothing more runs once the end stands
    }

    void tabOrderAndFocusCue() {
        TMeridelFrm* f = frm();
        // Begins with the second field because start-up leaves the focus in the first; ending on
        // the first again shows that the chain closes.
        const QList<QWidget*> order{f->City2ApcB,   f->HelpBtn,     f->SearchBtn, f->CalcBtn,
                                    f->SettingsBtn, f->MinimizeBtn, f->ExitBtn,   f->City1ApcB};
        for (QWidget* next : order) {
            QWidget* from = frm()->focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            QCOMPARE(frm()->focusWidget(), next);
            for (QAbstractButton* b :
                 {f->HelpBtn, f->SearchBtn, f->CalcBtn, f->SettingsBtn, f->MinimizeBtn, f->ExitBtn}) {
                // The focus cue is the size: the button with the focus is 32 pixels wide and high,
                // the others 34. All six are checked at each step, so a button that did not grow
                // back after losing the focus is found at once.
                const int side = b == next ? 32 : 34;
                QCOMPARE(b->size(), QSize(side, side));
                QCOMPARE(b->y(), 3);
            }
        }
        QCOMPARE(f->ExitBtn->pos(), QPoint(364, 3));
        // Window activation passes focus events of its own: the cue must not creep.
        f->HelpBtn->setFocus(Qt::TabFocusReason);
        // Three losses and gains of activation, with no change of focus within the window. If each
        // gain took off another 2 pixels, the button would end at 26 instead of 32.
        for (int i = 0; i < 3; ++i) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(f->HelpBtn, &out);
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(f->HelpBtn, &in);
        }
        QCOMPARE(f->HelpBtn->size(), QSize(32, 32));
    }

    void shifterJoinsTheTabOrder() {
        QTest::keyClick(frm()->City1ApcB, Qt::Key_T, Qt::AltModifier);
        frm()->City2ApcB->setFocus(Qt::TabFocusReason);
        // While shifting, the slider comes after the second code field, the place that HelpBtn has
        // in the normal order.
        QTest::keyClick(frm()->City2ApcB, Qt::Key_Tab);
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(frm()->TimeCalcTB));
    }

    // ---- the time shifter ---------------------------------------------------------------

    void shifterBaseAndLabels_data() {
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("timeFormat");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The shifter starts from the nearest full hour: 18:10 goes down to 6:00 PM, 14:29:59 down
        // to 2:00 PM, 14:30:00 up to 3:00 PM. From 23:45 on New Year's Eve it goes up to midnight,
        // which takes day, month and year along.
        QTest::newRow("18:10") << At(2012, 7, 1, 18, 10) << "h:nn am/pm"
                               << "07-01-2012"
                               << "6:00 PM";
        QTest::newRow("14:29:59") << At(2012, 7, 1, 14, 29, 59) << "h:nn am/pm"
                                  << "07-01-2012"
                                  << "2:00 PM";
        QTest::newRow("14:30:00") << At(2012, 7, 1, 14, 30) << "h:nn am/pm"
                                  << "07-01-2012"
                                  << "3:00 PM";
        QTest::newRow("23:45 new year") << At(2012, 12, 31, 23, 45) << "h:nn am/pm"
                                        << "01-01-2013"
                                        << "12:00 AM";
        // The base lies one second past the full hour. Formats without seconds do not show it, so
        // it takes a format with seconds to check it.
        QTest::newRow("seconds show :01") << At(2012, 7, 1, 18, 10) << "hh:nn:ss"
                                          << "07-01-2012"
                                          << "18:00:01";
    }

    void shifterBaseAndLabels() {
        QFETCH(double, now);
        QFETCH(QString, timeFormat);
        QFETCH(QString, date);
        QFETCH(QString, time);
        INIUnit::Settings.TimeFormat = timeFormat.toStdString();
        now_ = now;
        TMeridelFrm* f = frm();
        QTest::mouseClick(f->CalcBtn, Qt::LeftButton);
        QVERIFY(ShiftMode);
        QVERIFY(!f->Timer1->isActive());
        QVERIFY(f->TimeCalcTB->isVisible() && f->TimeCalcF->isVisible());
        QCOMPARE(f->TimeCalcTB->value(), 0);
        // The label gets its sign once the shifter is on, even for zero; before the first use it
        // shows the designed text without one.
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("+0D0H"));
        QCOMPARE(f->LocalDate_F->text(), date);
        QCOMPARE(f->LocalTime_F->text(), time);
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(f->TimeCalcTB));
        QVERIFY(f->City1ApcB->isReadOnly() && f->City2ApcB->isReadOnly());
    }

    void shifterMovesTheClocks() {
        now_ = At(2012, 7, 1, 18, 10);
        TMeridelFrm* f = frm();
        f->CalcBtnClick();
        const QString city1AtBase = f->City1Time_F->text();
        // Four steps of one hour from the base of 6:00 PM give 10:00 PM. London, five hours ahead,
        // goes from 11:00 PM to 3:00 AM.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(f->TimeCalcTB, Qt::Key_Right);
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("10:00 PM"));
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("+0D4H"));
        QCOMPARE(f->City1Time_F->text(), QStringLiteral("3:00 AM")); // LHR, summer: base 11:00 PM + 4
        QVERIFY(city1AtBase != f->City1Time_F->text());

        // A page is a day, whichever way the style turns the page keys; Home and End are the ends.
        f->TimeCalcTB->setValue(0);
        // The direction of the page keys depends on the style, so the amount is checked without
        // its sign and the label against the sign that came out. The opposite key must then lead
        // back to zero.
        QTest::keyClick(f->TimeCalcTB, Qt::Key_PageUp);
        QCOMPARE(qAbs(f->TimeCalcTB->value()), 24);
        QCOMPARE(f->TimeCalcF->text(), f->TimeCalcTB->value() > 0 ? QStringLiteral("+1D0H") : QStringLiteral("-1D0H"));
        QTest::keyClick(f->TimeCalcTB, Qt::Key_PageDown);
        QCOMPARE(f->TimeCalcTB->value(), 0);
        QTest::keyClick(f->TimeCalcTB, Qt::Key_Home);
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("-7D0H"));
        QTest::keyClick(f->TimeCalcTB, Qt::Key_End);
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("+7D0H"));
        // One hour back from the end is 167 hours, which is 6 days and 23 hours.
        QTest::keyClick(f->TimeCalcTB, Qt::Key_Left);
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("+6D23H"));
        // Thirty hours back is one day and six hours, and the minus stands once in front of the
        // whole label. From 6:00 PM on 1 July that leads to noon on 30 June.
        f->TimeCalcTB->setValue(-30);
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("-1D6H"));
        QCOMPARE(f->LocalDate_F->text(), QStringLiteral("06-30-2012"));
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("12:00 PM"));

        // The clock does not follow the PC while shifting; ticks don't run.
        now_ = At(2012, 7, 9, 9, 0);
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("12:00 PM"));
    }

    void shifterOffAndOnAgainStartsAfresh() {
        TMeridelFrm* f = frm();
        now_ = At(2012, 7, 1, 18, 10);
        f->CalcBtnClick();
        f->TimeCalcTB->setValue(30);
        now_ = At(2012, 7, 2, 9, 5);
        // Switching off must refresh the clocks from the PC's time itself: no tick() follows
        // before the check, yet 9:05 AM has to be there.
        f->CalcBtnClick(); // off: back to the present at once
        QVERIFY(!ShiftMode);
        QVERIFY(f->Timer1->isActive());
        QVERIFY(f->TimeCalcTB->isHidden() && f->TimeCalcF->isHidden());
        QVERIFY(!f->City1ApcB->isReadOnly());
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("9:05 AM"));
        QCOMPARE(frm()->focusWidget(), static_cast<QWidget*>(f->City1ApcB));
        QCOMPARE(f->TimeCalcTB->value(), 30); // kept until the next use
        now_ = At(2012, 7, 2, 11, 40);
        // Switching on again takes a new base, 11:40 rounded up to noon, and sets the slider to 0,
        // so the 30 hours left over from before do not move the clocks.
        f->CalcBtnClick();
        QCOMPARE(f->TimeCalcTB->value(), 0);
        QCOMPARE(f->TimeCalcF->text(), QStringLiteral("+0D0H"));
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("12:00 PM"));
    }

    void codeFieldsTakeNoInputWhileShifting() {
        TMeridelFrm* f = frm();
        f->CalcBtnClick();
        // The fields can still get the focus while shifting, but neither letters nor arrow keys
        // may change the code, and they are dropped without a sound.
        f->City1ApcB->setFocus();
        type(f->City1ApcB, letters("ZRH"));
        QTest::keyClick(f->City1ApcB, Qt::Key_Down);
        QCOMPARE(f->City1ApcB->text(), QStringLiteral("LHR"));
        QCOMPARE(codeAt(City1Index), QStringLiteral("LHR"));
        QVERIFY(City1Typed.empty());
        QCOMPARE(sounds_, 0);
        // ...but the search window still replaces the first city.
        runModal([&] { f->SearchBtn->click(); },
                 [](QDialog* d) {
                     SearchFrmUnit::SelectedCode = "ZRH";
                     d->accept();
                 });
        QCOMPARE(f->City1ApcB->text(), QStringLiteral("ZRH"));
        QVERIFY(ShiftMode);
    }

    // ---- window behaviour ---------------------------------------------------------------

    void dragging_data() {
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("expected");
        // The window starts at 130, 120 and is held at the point 50, 20 inside it. When the
        // pointer goes to 500, 400 that point must stay under it, so the corner comes to 450, 380.
        QTest::newRow("left on colour") << "Background" << int(Qt::LeftButton) << QPoint(450, 380);
        QTest::newRow("left on grey") << "BackgroundGrey" << int(Qt::LeftButton) << QPoint(450, 380);
        QTest::newRow("right does nothing") << "Background" << int(Qt::RightButton) << QPoint(130, 120);
    }

    void dragging() {
        QFETCH(QString, background);
        QFETCH(int, button);
        QFETCH(QPoint, expected);
        TMeridelFrm* f = frm();
        // The grey background is visible only in the inactive look, so that look is switched on
        // before the events are sent to it.
        if (background == QLatin1String("BackgroundGrey"))
            f->AppPropsDeactivate();
        QWidget* bg = f->findChild<QWidget*>(background);
        QVERIFY(bg->isVisible());
        const QPoint grab(50, 20);
        const auto b = static_cast<Qt::MouseButton>(button);
        QMouseEvent press(QEvent::MouseButtonPress, grab, f->mapToGlobal(grab), b, b, Qt::NoModifier);
        QApplication::sendEvent(bg, &press);
        const QPoint to(500, 400);
        // A move event carries no button of its own, only the buttons held down. The local
        // position is worked out from the global one, as the pointer has left the place where it
        // pressed.
        QMouseEvent move(QEvent::MouseMove, bg->mapFromGlobal(to), to, Qt::NoButton, b, Qt::NoModifier);
        QApplication::sendEvent(bg, &move);
        QCOMPARE(f->pos(), expected);
        // The place is written at shutdown, so the file is read after stop(). The start that
        // follows reads that same file, untouched by the test.
        stop();
        QVERIFY(readIni().contains(QStringLiteral("MainLeft=%1\r\n").arg(expected.x()).toLatin1()));
        QVERIFY(readIni().contains(QStringLiteral("MainTop=%1\r\n").arg(expected.y()).toLatin1()));
        start();
        QCOMPARE(frm()->pos(), expected); // the next start opens where it was left
    }

    // The main, settings, help and search windows open where the file says, on a screen or not;
    // only the ends of 32 bits, where Qt's sums (left + width) would overflow, are brought within
    // 2^24, and the windows keep their size. What is written back is where they were.
    void storedPlacesAreAppliedAsTheyAre_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<QPoint>("expected");
        constexpr int most = std::numeric_limits<std::int32_t>::max(), least = std::numeric_limits<std::int32_t>::min();
        // 2^24 is 16777216, far beyond any screen here and yet small enough that adding a window's
        // width stays well within an int. 99999 lies below it and must come through unchanged.
        constexpr int far = 1 << 24;
        QTest::newRow("both at the 32-bit maximum") << most << most << QPoint(far, far);
        QTest::newRow("both at the 32-bit minimum") << least << least << QPoint(-far, -far);
        QTest::newRow("left at the maximum, top on screen") << 100 << most << QPoint(far, 100);
        QTest::newRow("99999, off every screen") << 99999 << 99999 << QPoint(99999, 99999);
        QTest::newRow("-99999") << -99999 << -99999 << QPoint(-99999, -99999);
        QTest::newRow("on screen") << 123 << 134 << QPoint(134, 123);
    }

    void storedPlacesAreAppliedAsTheyAre() {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(QPoint, expected);
        const QByteArray names[] = {"Main", "Settings", "Help", "Search"};
        // The same place goes to four windows under four pairs of names, so one run covers them
        // and a pair that was mixed up shows in the failure text.
        QByteArray places;
        for (const QByteArray& name : names)
            places +=
                name + "Top=" + QByteArray::number(top) + "\r\n" + name + "Left=" + QByteArray::number(left) + "\r\n";
        restart("[Settings]\r\n" + places + "LocalCity=JFK\r\nCity1=LHR\r\nCity2=SEA\r\n");
        QRect frames[] = {QRect(frm()->pos(), frm()->size()), {}, {}, {}};
        QDialog* const dialogs[] = {SettingsFrmUnit::SettingsFrm, HelpFrmUnit::HelpFrm, SearchFrmUnit::SearchFrm};
        for (int i = 0; i < 3; ++i) {
            // The dialogs are shown before their positions are read and hidden again at once, so
            // that they are measured as a user would find them.
            dialogs[i]->show();
            frames[i + 1] = QRect(dialogs[i]->pos(), dialogs[i]->size());
            dialogs[i]->hide();
        }
        stop();
        const QByteArray ini = readIni();
        QCOMPARE(frames[0].size(), QSize(400, 300));
        for (int i = 0; i < 4; ++i) {
            const QRect& frame = frames[i];
            QVERIFY2(
                frame.topLeft() == expected,
                (names[i] + ": " + QByteArray::number(frame.x()) + "," + QByteArray::number(frame.y())).constData());
            // What is written back is the place after the limit was applied: a stored 2147483647
            // comes back as 16777216, while -99999 comes back as it was.
            QVERIFY2(ini.contains(names[i] + "Top=" + QByteArray::number(expected.y()) + "\r\n") &&
                         ini.contains(names[i] + "Left=" + QByteArray::number(expected.x()) + "\r\n"),
                     ini.constData());
        }
    }

    // A city's name fits its place: smaller when it must be ("Greenwich Mean" was all GMT showed),
    // cut with an ellipsis only below the smallest size.
    void cityNamesFitTheirPlace_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how"); // "as is", "smaller", "cut"
        QTest::newRow("London") << "LHR"
                                << "London"
                                << "as is";
        QTest::newRow("Greenwich Mean Time") << "GMT"
                                             << "Greenwich Mean Time"
                                             << "smaller";
        QTest::newRow("a name of 39 letters") << "9ZY"
                                              << "Llanfairpwllgwyngyllgogerychwyrndrobwll"
                                              << "cut";
    }

    void cityNamesFitTheirPlace() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, how);
        // Adds 9ZY next to 9ZZ for the case that must be cut. The code is then typed key by key,
        // so the name reaches the label the way it does for a user.
        restart(standardIni({}, "=9ZY,Llanfairpwllgwyngyllgogerychwyrndrobwll,Wales,0,N\r\n"));
        TMeridelFrm* f = frm();
        for (const QChar c : code)
            QTest::keyClick(f->City1ApcB, c.toLatin1());
        QCOMPARE(f->City1ApcB->text(), code);
        auto* label = dynamic_cast<CityNameLabel*>(f->City1Name_F);
        QVERIFY(label);
        QCOMPARE(label->text(), name); // the label keeps the whole name
        // The label's own font and text stay as they were set; the font and text it draws with are
        // asked for separately, and those two have to fit the room.
        const QFont shown = label->ShownFont();
        const int room = label->contentsRect().width();
        QVERIFY(QFontMetrics(shown).horizontalAdvance(label->ShownText()) <= room);
        if (how == QLatin1String("as is")) {
            QCOMPARE(shown, label->font());
            QCOMPARE(label->ShownText(), name);
        } else if (how == QLatin1String("smaller")) {
            QVERIFY(shown.pixelSize() < label->font().pixelSize());
            // Shrinking has a floor. A name that still fits at or above the smallest size is shown
            // whole; only at the floor itself may the text be cut and end in an ellipsis, as the
            // last branch checks.
            QVERIFY(shown.pixelSize() >= CityNameLabel::kSmallestPixels);
            QCOMPARE(label->ShownText(), name);
        } else {
            QCOMPARE(shown.pixelSize(), CityNameLabel::kSmallestPixels);
            QVERIFY(label->ShownText().endsWith(QChar(0x2026)));
        }
        // Drawn on the row's baseline whatever its size: the first letter's ink ends where the
        // date's first digit's does.
        const auto inkBottom = [](QWidget* w) {
            const QImage img = w->grab().toImage(); // the labels' own pixels, on transparency
            for (int y = img.height() - 1; y >= 0; --y)
                for (int x = 0; x < 6; ++x)
                    if (const QRgb p = img.pixel(x, y); qAlpha(p) > 128 && qGray(p) < 100)
                        return y;
            return -1;
        };
        const int dateBottom = inkBottom(f->City1Date_F);
        QVERIFY(dateBottom > 0);
        // One pixel of play allows for the smaller font's different smoothing at the edge.
        QVERIFY(std::abs(inkBottom(label) - dateBottom) <= 1);
    }

    void activeAndInactiveLook() {
        TMeridelFrm* f = frm();
        // The signal is emitted by hand, so the change of look does not depend on another program
        // taking the screen.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!f->Background->isVisible());
        QVERIFY(f->BackgroundGrey->isVisible());
        // Same scene, drained of colour: a sky pixel is blue in one and grey in the other.
        const QImage grey = f->BackgroundGrey->grab(QRect(20, 150, 1, 1)).toImage();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(f->Background->isVisible());
        QVERIFY(!f->BackgroundGrey->isVisible());
        const QImage colour = f->Background->grab(QRect(20, 150, 1, 1)).toImage();
        const QColor g = grey.pixelColor(0, 0), c = colour.pixelColor(0, 0);
        QCOMPARE(g.red(), g.green());
        QCOMPARE(g.green(), g.blue());
        // The inactive pixel must have equal red, green and blue; the active one at the same spot
        // must be clearly blue, by more than 40 steps over red.
        QVERIFY(c.blue() > c.red() + 40);
    }

    // ---- the pictures, rendered from data/pictures at build time ---------------------------

    void buttonsShowTheirPictures_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picture");
        const std::pair<const char*, const char*> rows[] = {{"HelpBtn", "help"},         {"SearchBtn", "search"},
                                                            {"CalcBtn", "calc"},         {"SettingsBtn", "settings"},
                                                            {"MinimizeBtn", "minimize"}, {"ExitBtn", "exit"}};
        for (const auto& [button, picture] : rows)
            QTest::newRow(button) << button << picture;
    }

    void buttonsShowTheirPictures() {
        QFETCH(QString, button);
        QFETCH(QString, picture);
        auto* b = frm()->findChild<QAbstractButton*>(button);
        QVERIFY(b);
        const QImage expected = Rendered(picture);
        QCOMPARE(expected.size(), QSize(34, 34));
        // Brought to the same format as Rendered() gives, or the exact comparison below would fail
        // on the format alone.
        const auto shot = [b] { return b->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };

        // At rest: the picture as rendered, pixel for pixel, and plainly not the band behind it.
        QVERIFY(!b->hasFocus());
        const QImage plain = shot();
        QCOMPARE(plain, expected);
        // Background lies at 0, 0 of the window, so the button's geometry serves as the place on
        // the background too. Without this check, a picture file that held a piece of the
        // background would pass unnoticed.
        const QImage under = frm()->Background->grab(b->geometry()).toImage();
        QVERIFY2(ShareDiffering(plain, under.convertToFormat(QImage::Format_ARGB32_Premultiplied)) > 0.1,
                 "the button looks like the background behind it");

        // The focus cue: the whole picture, 2 pixels smaller, not a cropped corner of it.
        b->setFocus(Qt::TabFocusReason);
        QCOMPARE(b->size(), QSize(32, 32));
        const QImage focused = shot();
        // The button and the test may shrink the picture by different methods, so up to 24 steps
        // per channel are allowed. A corner cut out at full scale would differ far more at the
        // edges of the drawing.
        QVERIFY(MaxChannelDiff(focused, expected.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) <=
                24);

        // Held down: the same picture, shaded darker everywhere.
        b->setDown(true);
        // setDown() changes the look without a click, so the button's command, such as leaving the
        // program, does not run.
        const QImage pressed = shot();
        b->setDown(false);
        // No pixel may be brighter than in the unpressed picture, and more than half must differ
        // by over 16 steps, so a shade too faint to see does not pass.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QVERIFY(qGray(pressed.pixel(x, y)) <= qGray(focused.pixel(x, y)));
        QVERIFY(ShareDiffering(pressed, focused) > 0.5);
    }

    void backgroundsShowTheirPicture() {
        TMeridelFrm* f = frm();
        // The coloured picture over the window's sky colour, where it lets any through.
        QImage expected(400, 300, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(201, 225, 246));
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the image is compared.
            QPainter p(&expected);
            p.drawImage(0, 0, Rendered(QStringLiteral("background")));
        }
        const QImage colour = f->Background->grab(QRect(0, 0, 400, 300)).toImage().convertToFormat(expected.format());
        QCOMPARE(colour, expected);

        // The grey one is that picture drained of colour, not a grey sheet.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        const QImage grey = f->BackgroundGrey->grab(QRect(0, 0, 400, 300)).toImage();
        // The active look is put back before the loop, since a failed comparison in the loop would
        // leave the test at once.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        int worst = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const QRgb g = grey.pixel(x, y);
                QCOMPARE(qRed(g), qBlue(g));
                // Keeps the largest gap over the whole picture, so one check after the loop can
                // name it.
                worst = std::max(worst, std::abs(qRed(g) - qGray(colour.pixel(x, y))));
            }
        // Qt drains by luminance, not by qGray's weights: close, not equal.
        QVERIFY2(worst <= 16, qPrintable(QStringLiteral("grey off by %1").arg(worst)));
    }

    void picturesForDenseScreens_data() {
        QTest::addColumn<QString>("picture");
        for (const char* name : {"background", "help", "search", "calc", "settings", "minimize", "exit"})
            QTest::newRow(name) << name;
    }

    void picturesForDenseScreens() {
        // Each picture also comes at twice the size for a 2x screen: the same picture, not a
        // stretched copy of the small one nor another picture.
        QFETCH(QString, picture);
        const QImage one = Rendered(picture);
        const QImage two = Rendered(picture + QLatin1String("@2x"));
        QVERIFY(!one.isNull());
        QCOMPARE(two.size(), one.size() * 2);
        // Two limits close in on the picture: shrunk to the small size, fewer than a tenth of the
        // pixels may differ, so it shows the same thing; against the small one blown up, more than
        // 2 in 100 must differ, so it holds detail of its own.
        QVERIFY(ShareDiffering(two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), one) < 0.1);
        QVERIFY(ShareDiffering(one.scaled(two.size()), two) > 0.02); // sharper than the small one blown up
    }

    void programIconInEverySize() {
        const QIcon icon = frm()->windowIcon();
        // The window system is offered the small sizes only; a larger request still gets its own
        // rendering, not a small one blown up.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
        const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        for (const QSize& size : sizes) {
            // The ratio of 1.0 fixes the number of pixels asked for, whatever the scale of the
            // screen the test runs on.
            const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image, Rendered(QStringLiteral("icon-%1").arg(size.width())));
        }
        // A size in between comes from the next bigger rendering.
        const QImage between = icon.pixmap(QSize(40, 40), 1.0).toImage();
        QCOMPARE(between.size(), QSize(40, 40));
        QVERIFY(ShareDiffering(between.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                               Rendered(QStringLiteral("icon-48"))
                                   .scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) < 0.05);
    }

    void minimiseStopsTheClocks() {
        TMeridelFrm* f = frm();
        // The focus is put on a button first, because minimising has to bring it back to the first
        // code field.
        f->HelpBtn->setFocus();
        QTest::mouseClick(f->MinimizeBtn, Qt::LeftButton);
        QVERIFY(f->isMinimized());
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->City1ApcB));
        f->showNormal();
        QVERIFY(f->Timer1->isActive());
    }

    // A window system may leave a "minimised" window on screen and say nothing (sway does; so does
    // the offscreen platform of these tests), or bring a window back without a restore: a clock
    // that can be seen runs, outside shift mode. Only a really hidden window keeps its timer off.
    void aVisibleClockRuns_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("shift");
        // Three ways of coming back, each with live clocks and in shift mode, make six rows. The
        // second half guards against a repair that starts the timer while the shifter holds the
        // clocks still.
        for (const char* how : {"minimise left on screen", "hidden, then shown again", "activated again"}) {
            QTest::newRow(QByteArray(how).append(", live").constData()) << how << false;
            QTest::newRow(QByteArray(how).append(", shift mode").constData()) << how << true;
        }
    }

    void aVisibleClockRuns() {
        QFETCH(QString, how);
        QFETCH(bool, shift);
        TMeridelFrm* f = frm();
        now_ = At(2012, 7, 1, 18, 10);
        tick();
        if (shift)
            f->CalcBtnClick();
        const QString shown = f->LocalTime_F->text();
        // Longer than the window system gets to hide a minimised window.
        const auto pastTheCheck = [] { QTest::qWait(1000); };
        if (how == QLatin1String("minimise left on screen")) {
            QTest::mouseClick(f->MinimizeBtn, Qt::LeftButton);
            QVERIFY(!f->Timer1->isActive());
        } else if (how == QLatin1String("hidden, then shown again")) {
            QTest::mouseClick(f->MinimizeBtn, Qt::LeftButton);
            // Hidden for good, the window may not start its timer again even after the check has
            // had its time; show() then has to bring the clock back.
            f->hide(); // as a window system that minimises for real
            pastTheCheck();
            QVERIFY(!f->Timer1->isActive());
            f->show();
        } else {
            // Calls the handler without changing the window's state, so no restore will follow and
            // activation is the one sign that the window is in use again.
            f->AppPropsMinimize();
            QWidget other;
            other.show();
            other.activateWindow();
            // The other window must really have taken over first; without that the main window
            // would stay active and no activation event would come.
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!f->Timer1->isActive());
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
        }
        now_ = At(2012, 7, 1, 18, 42);
        if (shift) {
            // Waits before looking, because the timer could be started late. The clock must still
            // show 6:00 PM, the base rounded from 18:10, and not 6:42.
            pastTheCheck();
            QVERIFY(!f->Timer1->isActive());
            QCOMPARE(f->LocalTime_F->text(), shown);
            return;
        }
        // The restart of the timer and the new time are waited for separately, since the clock
        // changes only at the tick after the start.
        QVERIFY(QTest::qWaitFor([&] { return f->Timer1->isActive(); }));
        QVERIFY(QTest::qWaitFor([&] { return f->LocalTime_F->text() == QStringLiteral("6:42 PM"); }));
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("6:42 PM"));
        if (how == QLatin1String("minimise left on screen")) {
            // The next minimise is asked for again, not taken as done already.
            QTest::mouseClick(f->MinimizeBtn, Qt::LeftButton);
            QVERIFY(f->isMinimized());
            QVERIFY(!f->Timer1->isActive());
        }
    }

    void restoreKeepsTheShifterFrozen() {
        TMeridelFrm* f = frm();
        now_ = At(2012, 7, 1, 18, 10);
        f->CalcBtnClick();
        // Minimised through the window's state and not through the button, then restored with a
        // different PC time, which must not show through the frozen clocks.
        f->showMinimized();
        now_ = At(2012, 7, 3, 7, 0);
        f->showNormal();
        QVERIFY(ShiftMode);
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(f->LocalTime_F->text(), QStringLiteral("6:00 PM"));
    }

    // ---- shutdown and failures ----------------------------------------------------------

    void shutdownStoresTheCodesShown() {
        QTest::keyClick(frm()->City1ApcB, Qt::Key_Z);
        QTest::keyClick(frm()->City1ApcB, Qt::Key_R); // "ZR" typed, a full code shown
        frm()->City2ApcB->setFocus();
        QTest::keyClick(frm()->City2ApcB, Qt::Key_End);
        // Both expected codes are worked out before stop(), while the table is still loaded. The
        // first row has just two letters typed, yet the file must hold the full code shown and not
        // ZR.
        const QByteArray city1 = codeFor("ZR").toLatin1(), city2 = codeAt(AirportData::AirportCount()).toLatin1();
        // The request is only recorded by the seam, so the test has to carry out the shutdown
        // itself before reading the file.
        QTest::keyClick(frm()->City2ApcB, Qt::Key_Escape);
        QVERIFY(Platform::EndRequested());
        stop();
        const QByteArray ini = readIni();
        QVERIFY2(ini.contains("City1=" + city1 + "\r\n"), ini.constData());
        QVERIFY2(ini.contains("City2=" + city2 + "\r\n"), ini.constData());
        QVERIFY(ini.contains("=9ZZ,Digitville,Testland,0,N")); // the user's airports survive
    }

    void badUserAirportEndsAfterStartup() {
        stop();
        writeIni(standardIni({}, "=AB, City, X, 1, N\r\n"));
        // Puts the program's real seams in for a moment so that the next line can copy its end
        // request. start() then installs the recorders over them, and the copy is called from
        // there after the count.
        InstallQtPlatform(*qApp);
        endSeam_ = Platform::Current().endRequested; // the program's own end: queued until the loop runs
        start();
        QCOMPARE(fatals_, QStringList{QStringLiteral("In INI file, bad airport code: AB, City, X, 1, N")});
        QVERIFY(Platform::EndRequested());
        QCOMPARE(endRequests_, 1);
        // Start-up went on: the rows and the other windows are there.
        QCOMPARE(frm()->City1ApcB->text(), QStringLiteral("LHR"));
        QVERIFY(SearchFrmUnit::SearchFrm);

        QTimer safety;
        safety.setSingleShot(true);
        // Ends a loop that does not stop by itself with code 1, so the check for 0 fails after ten
        // seconds instead of hanging.
        connect(&safety, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        safety.start(10000);
        QCOMPARE(QApplication::exec(), 0); // ends as soon as the loop runs
        // Moved after the loop has ended and before stop(): the file must hold this last place, so
        // the settings are saved at shutdown and not when the end is asked for.
        frm()->move(210, 220);
        stop();
        const QByteArray ini = readIni();
        // Either order of the two lines is accepted, as the order within the file carries no
        // meaning.
        QVERIFY(ini.contains("MainLeft=210\r\nMainTop=220\r\n") || ini.contains("MainTop=220\r\nMainLeft=210\r\n"));
        QVERIFY(ini.contains("City1=LHR"));
        QVERIFY(ini.contains("=AB, City, X, 1, N")); // the bad line stays for the user to correct
    }

    void messageBoxesUseTheProgramsSansFont() {
        // On a minimal desktop the default font may well be a monospaced one.
        const auto restore = qScopeGuard([appFont = QApplication::font()] { QApplication::setFont(appFont); });
        QApplication::setFont(QFont(QStringLiteral("Liberation Mono")));
        InstallQtPlatform(*qApp); // the real boxes
        const std::function<void()> boxes[] = {
            [] { Platform::ShowInfo("Unable to save the settings to /x/meridel.ini\rNo space left on device"); },
            [] { Platform::ShowFatal("In INI file, bad airport code: AB, City, X, 1, N"); },
        };
        for (const auto& box : boxes) {
            QString family;
            QVERIFY(runModal(box, [&](QDialog* d) {
                // The name is the one Qt itself gives to the text label of a QMessageBox. If it is
                // not found the family stays empty and the comparison after the box has closed
                // fails.
                if (const auto* text = d->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    family = QFontInfo(text->font()).family();
                d->accept();
            }));
            QCOMPARE(family, QStringLiteral("Liberation Sans"));
        }
    }

    // A message's lines stay whole where the screen has room (the box's own width limit broke
    // the first-run message's "Press the Help button " over two lines); a longer line wraps
    // within the screen.
    void messageLinesStayWhole_data() {
        QTest::addColumn<QString>("message"); // empty: the first-run message
        QTest::addColumn<bool>("whole");
        QTest::newRow("first-run message") << QString() << true;
        QTest::newRow("a line wider than the screen")
            << QStringLiteral("in INI file, bad line: ") + QStringLiteral("Xy, ").repeated(150) << false;
    }

    void messageLinesStayWhole() {
        QFETCH(QString, message);
        QFETCH(bool, whole);
        if (message.isEmpty()) {
            // The text is taken from a real first start, with the recorder in place, so the test
            // follows the program's wording. The box itself is shown later, after the real seams
            // are back.
            stop();
            QFile::remove(iniPath());
            start();
            QCOMPARE(infos_.size(), 1);
            message = infos_.first();
            // The message separates its lines with carriage returns, two of them for three lines,
            // while the label's text is split at line feeds below.
            QCOMPARE(message.count(QLatin1Char('\r')), 2);
        }
        InstallQtPlatform(*qApp); // the real boxes
        int widest = 0, labelWidth = 0, boxWidth = 0;
        QVERIFY(runModal([&] { Platform::ShowInfo(message.toStdString()); },
                         [&](QDialog* d) {
                             if (const auto* label = d->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                                 // Measures each line by itself in the label's own font. The label
                                 // is wide enough if it holds the longest one.
                                 for (const QString& line : label->text().split(QLatin1Char('\n')))
                                     widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
                                 labelWidth = label->contentsRect().width();
                             }
                             boxWidth = d->frameGeometry().width();
                             d->accept();
                         }));
        QVERIFY(widest > 0);
        // Measured with the window's frame, so the borders have to fit the screen as well.
        QVERIFY2(boxWidth <= QApplication::primaryScreen()->availableGeometry().width(),
                 qPrintable(QString::number(boxWidth)));
        // A label at least as wide as its longest line has no need to wrap. For the line of 150
        // repeats the opposite must hold, since the box may not outgrow the screen.
        if (whole)
            QVERIFY2(labelWidth >= widest, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(widest)));
        else
            QVERIFY(labelWidth < widest);
    }

    void recurringUnknownRuleShowsOneBox() {
        // The second row gets an airport whose summer time rule, XX, does not exist. Start-up
        // accepts it, and the failure appears when a tick works out that clock, so it would come
        // back at each tick if nothing stopped it.
        restart(standardIni({}, "=QZX,Testville,Testland,-8,XX\r\n").replace("City2=SEA", "City2=QZX"));
        TMeridelFrm* f = frm();
        QVERIFY(fatals_.isEmpty());
        // While the first box is up its event loop runs, and the timer goes on ticking.
        int ticksDuringBox = 0;
        bool boxShown = false;
        fatalHook_ = [&](const std::string&) {
            // Should a second box be asked for while the first is up, the hook returns at once, so
            // the waiting below is not nested within itself.
            if (std::exchange(boxShown, true))
                return;
            const int before = nowCalls_;
            QTimer safety;
            safety.setSingleShot(true);
            safety.start(5000);
            // Plays the part of a box's event loop: it lets the real timer tick until the timer is
            // stopped or five seconds have passed.
            while (f->Timer1->isActive() && safety.isActive())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            ticksDuringBox = nowCalls_ - before;
        };
        tick();
        QCOMPARE(ticksDuringBox, 1); // one more tick met the failure behind the box, then the timer stopped
        // Further ticks by hand must add neither a message nor a request to end, so both lists of
        // records stay at one entry.
        for (int i = 0; i < 20; ++i)
            tick();
        QCOMPARE(fatals_, QStringList{QStringLiteral("DLS Rule XX not found")});
        QVERIFY(Platform::EndRequested());
        QVERIFY(!f->Timer1->isActive());
        QCOMPARE(endRequests_, 1);
    }

    void terminationSignalEndsLikeExit() {
        // The handlers were installed with the Qt platform in initTestCase.
        QTest::keyClick(frm()->City1ApcB, Qt::Key_T, Qt::AltModifier); // even while shifting
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        safety.start(10000);
        // Raised from inside the event loop, as a signal to a running program would be; raising it
        // before exec() would test a different case.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(Platform::EndRequested());
        // The file is removed after the loop has ended, so what is read afterwards can only have
        // been written by the shutdown.
        QFile::remove(iniPath());
        stop();
        QVERIFY(readIni().contains("City1=LHR"));
    }
};

// Makes the QApplication and runs the private slots in the order of their declaration, with init()
// and cleanup() around each data row. The moc file is included below because a class with Q_OBJECT
// is defined in this source and not in a header.
QTEST_MAIN(TestMeridelFrm)
#include "tst_meridelfrm.moc"
