// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The help window: the version line and GetFileVersion, the guide's sections and layout, the keys
// that close it, its focus on first opening, and its place kept between showings and runs.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "windows/HelpFrmUnit.h"
#include "windows/SearchFrmUnit.h"
#include "windows/WindowParts.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace ProgramFixture;
using HelpFrmUnit::HelpFrm;

namespace {

// Drives the program's help window through Qt Test, with the whole program started around it. The
// fixture writes a settings file, starts the program before each test and stops it afterwards; a
// test that needs other settings stops the program, rewrites the file and starts again. Tests of
// the text read GuideLines() and cut it up with Section(), which relies on this list to know where
// a section ends. Tests that open the window from the main window prepare a ModalStep first, whose
// code acts on the window and closes it.
const QStringList kHeadings = {"INSTALLATION",
                               "SETTINGS",
                               "USING THE Meridel MAIN FORM",
                               "DAYLIGHT SAVINGS",
                               "USING THE FIND FORM",
                               "SHIFTING TIME",
                               "CORRECTIONS",
                               "ADDING AIRPORTS",
                               "CONTACT",
                               "ACKNOWLEDGMENTS",
                               "HISTORY",
                               "RELEASE NOTES",
                               "LICENSE"};

// The lines from the first line equal to `heading` up to the next heading.
QStringList Section(const QStringList& lines, const QString& heading) {
    const qsizetype start = lines.indexOf(heading);
    // indexOf gives -1 for a heading that is not there. The empty list then makes a caller's
    // search for a sample fail, instead of letting it search lines from the top of the guide.
    if (start < 0)
        return {};
    qsizetype end = start + 1;
    // The scan starts one line after the heading, because the heading is itself in kHeadings and
    // would end it at once. A heading missing from kHeadings would let the section before it run
    // on into the next; the last section ends with the list.
    while (end < lines.size() && !kHeadings.contains(lines[end]))
        ++end;
    return lines.mid(start, end - start);
}

// Counts the Show events of a window, to prove it never came up.
class ShowCounter : public QObject {
  public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        // False passes the event on to the watched window, so counting does not change what the
        // window does.
        return false;
    }
};

} // namespace

class TestHelpFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;

  private slots:
    void init() {
        // The file has to be written before the start, as the program takes its settings from it
        // then.
        sandbox_.writeIni(IniWith("LocalCity=SEA"));
        StartProgram();
        // The window object exists from the program's start, before it is shown. The tests use
        // HelpFrm without checking it, and Qt Test skips the test function when init fails.
        QVERIFY(HelpFrm);
    }
    void cleanup() { StopProgram(); }

    void controlsBuiltOnFirstShowing() {
        // Each rectangle is left, top, width, height. The picture is 487 high, 7 more than the
        // window's 480.
        VerifyControlsBuiltOnFirstShowing(HelpFrm,
                                          {{"Image1", {0, 0, 640, 487}},
                                           {"VersionInfo", {32, 24, 575, 48}},
                                           {"HelpTextM", {32, 80, 575, 320}},
                                           {"ExitBtn", {280, 432, 79, 33}}},
                                          {"HelpTextM", "ExitBtn"});
    }

    void windowAsDesigned() {
        QCOMPARE(HelpFrm->windowTitle(), QStringLiteral("Meridel Help"));
        QCOMPARE(HelpFrm->size(), QSize(640, 480));
        // A window of fixed size has equal minimum and maximum sizes; different ones leave it
        // resizable, which controlsKeepTheirPlacesWhenResized counts on.
        QVERIFY(HelpFrm->minimumSize() != HelpFrm->maximumSize());
        QVERIFY(HelpFrm->windowFlags().testFlag(Qt::Tool));
        // The cast gives null if Image1 is another kind of widget, so the pointer is tested before
        // isValid() is called.
        auto* picture = dynamic_cast<WindowParts::Picture*>(HelpFrm->Controls().Image1);
        QVERIFY2(picture && picture->isValid(), "the background picture did not load");
        QVERIFY(HelpFrm->Controls().HelpTextM->isReadOnly());
        QCOMPARE(HelpFrm->Controls().ExitBtn->text(), QStringLiteral("&OK"));
        QCOMPARE(HelpFrm->Controls().VersionInfo->font().family(), QStringLiteral("Arial"));
        // Qt reports -1 here for a font sized in points, so this also holds the font to a size in
        // pixels.
        QCOMPARE(HelpFrm->Controls().VersionInfo->font().pixelSize(), 27);
        for (QWidget* w :
             {static_cast<QWidget*>(HelpFrm->Controls().VersionInfo),
              static_cast<QWidget*>(HelpFrm->Controls().HelpTextM), static_cast<QWidget*>(HelpFrm->Controls().ExitBtn)})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        // Tab order: the guide, then OK.
        QWidget* next = HelpFrm->Controls().HelpTextM->nextInFocusChain();
        // The focus chain is a ring that also holds widgets Tab passes over. Stopping at the guide
        // itself ends the loop when nothing else accepts Tab, and the comparison below then fails.
        while (next != HelpFrm->Controls().HelpTextM && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget*>(HelpFrm->Controls().ExitBtn));
    }

    void versionLine() {
        HelpFrm->show();
        QCOMPARE(HelpFrm->Controls().VersionInfo->text(),
                 QStringLiteral("Meridel " MERIDEL_VERSION_TEXT "  ") + QString::fromUtf8(HelpFrmUnit::kClosingNotice));
    }

    void getFileVersion_data() {
        QTest::addColumn<QString>("file"); // "" is the program's own file
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QString major = QString::number(MERIDEL_VERSION_MAJOR), minor = QString::number(MERIDEL_VERSION_MINOR),
                      patch = QString::number(MERIDEL_VERSION_PATCH), tweak = QString::number(MERIDEL_VERSION_TWEAK);
        const QString self = QCoreApplication::applicationFilePath();
        QTest::newRow("own file") << ""
                                  << "%d.%d.%d.%d" << QStringLiteral(MERIDEL_VERSION_TEXT);
        // Naming the program's own path must give the same answer as the empty name.
        QTest::newRow("own file by name") << self << "%d.%d.%d.%d" << QStringLiteral(MERIDEL_VERSION_TEXT);
        QTest::newRow("other text around")
            << ""
            << "v%d-%d (build %d/%d)" << QStringLiteral("v%1-%2 (build %3/%4)").arg(major, minor, patch, tweak);
        QTest::newRow("fewer placeholders") << ""
                                            << "%d.%d" << major + "." + minor;
        // The version has four parts, used up from left to right, so the fifth %d finds no number
        // and comes out as typed.
        QTest::newRow("a fifth placeholder stays") << ""
                                                   << "%d.%d.%d.%d.%d" << QStringLiteral(MERIDEL_VERSION_TEXT) + ".%d";
        // Only %d and %% have a meaning: %% becomes one percent sign, while %s, %n and %x come
        // through unchanged. The pattern must therefore not be handed to printf as it is.
        QTest::newRow("printf codes are text") << ""
                                               << "%s%n%x %% %d"
                                               << "%s%n%x % " + major;
        // This file exists but is not the program's own, and the answer is empty just as for a
        // missing file or a folder.
        QTest::newRow("another program") << "/bin/sh"
                                         << "%d.%d.%d.%d"
                                         << "";
        QTest::newRow("missing file") << "/no/such/file"
                                      << "%d.%d.%d.%d"
                                      << "";
        QTest::newRow("a folder") << "/"
                                  << "%d.%d.%d.%d"
                                  << "";
    }
    void getFileVersion() {
        QFETCH(QString, file);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // The old text shows that a call without an answer empties the result; a call that left it
        // alone would fail the rows that expect "".
        std::string result = "left over";
        HelpFrmUnit::GetFileVersion(file.toStdString(), pattern.toStdString(), result);
        QCOMPARE(QString::fromStdString(result), expected);
    }

    void guideLayout() {
        const QStringList lines = HelpFrmUnit::GuideLines();
        QVERIFY(lines.size() > 100);
        // The memo is filled when the window is first shown, and keeps its text when shown again.
        HelpFrm->show();
        QCOMPARE(HelpFrm->Controls().HelpTextM->toPlainText(), lines.join(QLatin1Char('\n')));
        QCOMPARE(HelpFrm->Controls().HelpTextM->textCursor().position(), 0);
        // The second showing would reveal a guide that is filled again by appending, since its
        // text would then be there twice.
        HelpFrm->hide();
        HelpFrm->show();
        QCOMPARE(HelpFrm->Controls().HelpTextM->toPlainText(), lines.join(QLatin1Char('\n')));

        // The 13 headings, once each, in order.
        qsizetype previous = -1;
        for (const QString& heading : kHeadings) {
            const qsizetype at = lines.indexOf(heading);
            QVERIFY2(at > previous, qPrintable(heading));
            QCOMPARE(lines.count(heading), 1);
            previous = at;
        }
        QCOMPARE(lines.first(), kHeadings.first());

        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            const QString where = QStringLiteral("line %1: %2").arg(i + 1).arg(line.left(40));
            if (line.isEmpty()) {
                // At most two empty lines may stand together: line i fails when i-1 and i-2 are
                // empty as well. The test i < 2 comes first so that no index falls before the
                // list.
                QVERIFY2(i < 2 || !lines[i - 1].isEmpty() || !lines[i - 2].isEmpty(), qPrintable(where));
                continue;
            }
            if (kHeadings.contains(line) && i > 0) {
                // One more empty line before a heading, except before LICENSE.
                const int blanks = line == QLatin1String("LICENSE") ? 1 : 2;
                for (int b = 1; b <= blanks; ++b)
                    QVERIFY2(lines[i - b].isEmpty(), qPrintable(where));
                QVERIFY2(!lines[i - blanks - 1].isEmpty(), qPrintable(where));
            }
            // The last line has no follower, and the checks below read lines[i + 1].
            if (i + 1 == lines.size())
                continue;
            // A heading or a paragraph is one line followed by an empty one; file and key
            // examples are runs of tab-indented lines followed by an empty one.
            if (line.startsWith(QLatin1Char('\t')))
                QVERIFY2(lines[i + 1].isEmpty() || lines[i + 1].startsWith(QLatin1Char('\t')), qPrintable(where));
            else
                QVERIFY2(lines[i + 1].isEmpty(), qPrintable(where));
        }

        const QStringList notes = Section(lines, "RELEASE NOTES");
        const qsizetype n3 = notes.indexOf("Meridel 3.0.3 Notes"), n2 = notes.indexOf("Meridel 3.0.2 Notes"),
                        n1 = notes.indexOf("Meridel 3.0.1 Notes");
        // The notes run from the newest version to the oldest. A missing title gives -1 and breaks
        // the chain of comparisons.
        QVERIFY(n3 > 0 && n2 > n3 && n1 > n2);
        // The slice stops before the 3.0.2 title, so only key lines from the 3.0.3 notes are
        // counted.
        const QStringList altKeys = notes.mid(n3, n2 - n3).filter(QRegularExpression("^\\tAlt\\+[HFTS]\\t"));
        QCOMPARE(altKeys.size(), 4);
    }

    void guideAgreesWithTheProgram() {
        const QStringList lines = HelpFrmUnit::GuideLines();
        const QStringList adding = Section(lines, "ADDING AIRPORTS");
        for (const char* sample : {"\t=S50, \"Auburn, WA\", US, -8, US", "\t=DR1, \"Spokane, WA (DRHA)\", US, -8, US",
                                   "\t=ZZZ,Test,US,-8,US", "\t[airports]"})
            QVERIFY2(adding.contains(QString::fromUtf8(sample)), sample);
        // Every rule the engine knows, spelled as it spells it.
        DLSRules::BuildDLSRuleTable();
        const QString addingText = adding.join('\n');
        // A rule added to or removed from the engine changes this count, so the number here has to
        // change with it, and the guide must name any new rule.
        QCOMPARE(DLSRules::DLSRuleTable.count, 27);
        for (std::size_t i = 0; i < static_cast<std::size_t>(DLSRules::DLSRuleTable.count); ++i) {
            const QString rule = QString::fromStdString(DLSRules::DLSRuleTable.rules[i].ruleName);
            // The rule must stand as a field of its own: after a tab or space, and before a comma
            // or the end of a line. "US" is found in "\t=ZZZ,Test,US,-8,US" only if some other
            // line has a space or tab before it, as "US, -8, US" does. The multiline option lets $
            // match at each line end of the joined text.
            QVERIFY2(addingText.contains(QRegularExpression("[\\t ]" + QRegularExpression::escape(rule) + "(,|$)",
                                                            QRegularExpression::MultilineOption)),
                     qPrintable(rule));
        }
        const QString settings = Section(lines, "SETTINGS").join('\n');
        QVERIFY(settings.contains("$XDG_CONFIG_HOME/meridel/meridel.ini"));
        QVERIFY(settings.contains("~/.config/meridel/meridel.ini"));
        QVERIFY(Section(lines, "CORRECTIONS").join('\n').contains("docs/data-audit.md"));
        const QString licence = Section(lines, "LICENSE").join('\n');
        QVERIFY(licence.contains("MIT License") && licence.contains("Open Database License"));
    }

    void firstOpeningFocusesTheGuide() {
        // The step is set up before the key is sent, because the window runs modally and the code
        // after the key waits until it closes. The Return at the end of the step closes it.
        ModalStep help(HelpFrm, [] {
            QCOMPARE(HelpFrm->focusWidget(), static_cast<QWidget*>(HelpFrm->Controls().HelpTextM));
            QScrollBar* bar = HelpFrm->Controls().HelpTextM->verticalScrollBar();
            QCOMPARE(bar->value(), 0);
            // The key goes to whichever widget has the focus, so the scrolling proves that the
            // guide can be read by keyboard without a click first.
            QTest::keyClick(HelpFrm->focusWidget(), Qt::Key_PageDown);
            QVERIFY(bar->value() > 0);
            QTest::keyClick(HelpFrm->Controls().HelpTextM, Qt::Key_Return);
        });
        QTest::keyClick(MeridelFrmUnit::MeridelFrm->City1ApcB, Qt::Key_H, Qt::AltModifier);
        VERIFY_MODAL_STEP(help);
        QVERIFY(!HelpFrm->isVisible());
        // Closing hands the focus back to the field in which Alt+H was typed.
        QCOMPARE(MeridelFrmUnit::MeridelFrm->focusWidget(),
                 static_cast<QWidget*>(MeridelFrmUnit::MeridelFrm->City1ApcB));
    }

    void closingKeys_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return in the guide") << "return";
        QTest::newRow("keypad Enter in the guide") << "enter";
        QTest::newRow("Escape in the guide") << "escape";
        QTest::newRow("OK button") << "ok";
        QTest::newRow("Enter on OK") << "enter-ok";
        QTest::newRow("close box") << "close";
    }
    void closingKeys() {
        QFETCH(QString, how);
        ShowCounter searches;
        // The counter watches the find window from before the help window opens until after it has
        // closed, so a key that closes the help and also opens the find window is caught.
        SearchFrmUnit::SearchFrm->installEventFilter(&searches);
        ModalStep help(HelpFrm, [how] {
            QPlainTextEdit* guide = HelpFrm->Controls().HelpTextM;
            if (how == "return" || how == "enter" || how == "escape") {
                const Qt::Key key = how == "return" ? Qt::Key_Return : how == "enter" ? Qt::Key_Enter : Qt::Key_Escape;
                // The window closes when the key is released, not before.
                QTest::keyPress(guide, key);
                QVERIFY(HelpFrm->isVisible());
                QTest::keyRelease(guide, key);
            } else if (how == "ok") {
                QTest::mouseClick(HelpFrm->Controls().ExitBtn, Qt::LeftButton);
            } else if (how == "enter-ok") {
                HelpFrm->Controls().ExitBtn->setFocus();
                QTest::keyPress(HelpFrm->Controls().ExitBtn, Qt::Key_Return);
                // Return on the button follows the same rule as in the guide: the press leaves the
                // window open and the release closes it.
                QVERIFY(HelpFrm->isVisible());
                QTest::keyRelease(HelpFrm->Controls().ExitBtn, Qt::Key_Return);
            } else {
                HelpFrm->close();
            }
        });
        MeridelFrmUnit::MeridelFrm->HelpBtn->click();
        VERIFY_MODAL_STEP(help);
        QVERIFY(!HelpFrm->isVisible());
        QCOMPARE(searches.shows, 0);
        SearchFrmUnit::SearchFrm->removeEventFilter(&searches);
    }

    void altOClicksOk() {
        HelpFrm->show();
        HelpFrm->activateWindow();
        // Qt matches a button's Alt key only in the active window, so the key waits for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        QTest::keyClick(HelpFrm, Qt::Key_O, Qt::AltModifier);
        // The Alt key starts an animated click that finishes a moment later, so the closing is
        // waited for instead of checked at once.
        QVERIFY(QTest::qWaitFor([&] { return !HelpFrm->isVisible(); }));
        QCOMPARE(HelpFrm->result(), int(QDialog::Accepted));
    }

    void keepsItsPlaceAndScroll() {
        // Stopping the program writes its settings, so it must stop before the new file is written
        // or its own values would replace these.
        StopProgram();
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nHelpTop=77\r\nHelpLeft=88"));
        StartProgram();
        // The file gives top before left while QPoint takes x first: HelpTop=77 and HelpLeft=88
        // become (88, 77). The place is set before the window is shown.
        QCOMPARE(HelpFrm->pos(), QPoint(88, 77));
        HelpFrm->show();
        HelpFrm->move(222, 111);
        // The scroll bar counts laid-out lines, which change as the guide is laid out; the
        // paragraph at the top is what the reader sees.
        QPlainTextEdit* guide = HelpFrm->Controls().HelpTextM;
        auto topParagraph = [guide] { return guide->cursorForPosition(QPoint(4, 4)).blockNumber(); };
        guide->verticalScrollBar()->setValue(guide->verticalScrollBar()->maximum() / 2);
        const int top = topParagraph();
        // With paragraph 0 at the top, the later comparison would also pass if the window had
        // forgotten its scroll position.
        QVERIFY(top > 0);
        HelpFrm->Controls().ExitBtn->click();
        HelpFrm->show();
        QCOMPARE(HelpFrm->pos(), QPoint(222, 111));
        QCOMPARE(topParagraph(), top);
        HelpFrm->Controls().ExitBtn->click();
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("HelpTop=111") && ini.contains("HelpLeft=222"), ini.constData());
        // This start reads the file that the stop just wrote, so the place has gone through a full
        // save and load.
        StartProgram();
        QCOMPARE(HelpFrm->pos(), QPoint(222, 111));
    }

    void controlsKeepTheirPlacesWhenResized() {
        HelpFrm->show();
        HelpFrm->resize(900, 700);
        QCOMPARE(HelpFrm->Controls().HelpTextM->geometry(), QRect(32, 80, 575, 320));
        QCOMPARE(HelpFrm->Controls().ExitBtn->geometry(), QRect(280, 432, 79, 33));
        QCOMPARE(HelpFrm->Controls().VersionInfo->geometry(), QRect(32, 24, 575, 48));
        // Only the picture follows the window, and only in width: at 900 by 700 it becomes 900
        // wide and stays 487 high.
        QCOMPARE(HelpFrm->Controls().Image1->geometry(), QRect(0, 0, 900, 487));
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included
// after it.
QTEST_MAIN(TestHelpFrm)
#include "tst_helpfrm.moc"
