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

#include <fstream>

using namespace ProgramFixture;
using HelpFrmUnit::HelpFrm;

namespace {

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

std::string Version(const std::string& file, const std::string& pattern = "%d.%d.%d.%d") {
    std::string result = "not touched";
    HelpFrmUnit::GetFileVersion(file, pattern, result);
    return result;
}

// The lines from the first line equal to `heading` up to the next heading.
QStringList Section(const QStringList& lines, const QString& heading) {
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return {};
    qsizetype end = start + 1;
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
        return false;
    }
};

} // namespace

class TestHelpFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;
    QTemporaryDir files_;

    QString copyOfProgram(qint64 bytes = -1) {
        QFile self(QCoreApplication::applicationFilePath());
        if (!self.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = bytes < 0 ? self.readAll() : self.read(bytes);
        const QString path = files_.filePath(QStringLiteral("program-%1").arg(bytes));
        QFile copy(path);
        if (!copy.open(QIODevice::WriteOnly))
            return {};
        copy.write(data);
        return path;
    }

  private slots:
    void init() {
        sandbox_.writeIni(IniWith("LocalCity=SEA"));
        StartProgram();
        QVERIFY(HelpFrm);
    }
    void cleanup() { StopProgram(); }

    void controlsBuiltOnFirstShowing() {
        VerifyControlsBuiltOnFirstShowing(HelpFrm,
                                          {{"Image1", {0, 0, 640, 487}},
                                           {"VersionInfo", {32, 24, 575, 48}},
                                           {"HelpTextM", {32, 80, 575, 320}},
                                           {"ExitBtn", {280, 432, 79, 33}}},
                                          {"HelpTextM", "ExitBtn"});
    }

    void windowAsDesigned() {
        HelpFrm->EnsureControls();
        QCOMPARE(HelpFrm->windowTitle(), QStringLiteral("Meridel Help"));
        QCOMPARE(HelpFrm->size(), QSize(640, 480));
        QVERIFY(HelpFrm->minimumSize() != HelpFrm->maximumSize());
        QVERIFY(HelpFrm->windowFlags().testFlag(Qt::Tool));
        auto* picture = dynamic_cast<WindowParts::Picture*>(HelpFrm->Image1);
        QVERIFY2(picture && picture->isValid(), "the background picture did not load");
        QVERIFY(HelpFrm->HelpTextM->isReadOnly());
        QCOMPARE(HelpFrm->ExitBtn->text(), QStringLiteral("&OK"));
        QCOMPARE(HelpFrm->VersionInfo->font().family(), QStringLiteral("Arial"));
        QCOMPARE(HelpFrm->VersionInfo->font().pixelSize(), 27);
        for (QWidget* w : {static_cast<QWidget*>(HelpFrm->VersionInfo), static_cast<QWidget*>(HelpFrm->HelpTextM),
                           static_cast<QWidget*>(HelpFrm->ExitBtn)})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        // Tab order: the guide, then OK.
        QWidget* next = HelpFrm->HelpTextM->nextInFocusChain();
        while (next != HelpFrm->HelpTextM && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget*>(HelpFrm->ExitBtn));
    }

    void versionLine() {
        HelpFrm->show();
        QCOMPARE(HelpFrm->VersionInfo->text(),
                 QStringLiteral("Meridel 3.0.3.100  ") + QString::fromUtf8(HelpFrmUnit::kClosingNotice));
    }

    void getFileVersion_data() {
        QTest::addColumn<QString>("file"); // "self", "copy", or a path
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own file") << "self"
                                  << "%d.%d.%d.%d"
                                  << "3.0.3.100";
        QTest::newRow("own file by name") << "copy"
                                          << "%d.%d.%d.%d"
                                          << "3.0.3.100";
        QTest::newRow("other text around") << "self"
                                           << "v%d-%d (build %d/%d)"
                                           << "v3-0 (build 3/100)";
        QTest::newRow("fewer placeholders") << "self"
                                            << "%d.%d"
                                            << "3.0";
        QTest::newRow("a fifth placeholder stays") << "self"
                                                   << "%d.%d.%d.%d.%d"
                                                   << "3.0.3.100.%d";
        QTest::newRow("printf codes are text") << "self"
                                               << "%s%n%x %% %d"
                                               << "%s%n%x % 3";
        QTest::newRow("another program") << "/bin/sh"
                                         << "%d.%d.%d.%d"
                                         << "";
        QTest::newRow("missing file") << "/no/such/file"
                                      << "%d.%d.%d.%d"
                                      << "";
        QTest::newRow("a folder") << "/"
                                  << "%d.%d.%d.%d"
                                  << "";
        QTest::newRow("cut-off program") << "truncated"
                                         << "%d.%d.%d.%d"
                                         << "";
        QTest::newRow("text file") << "text"
                                   << "%d.%d.%d.%d"
                                   << "";
    }
    void getFileVersion() {
        QFETCH(QString, file);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        std::string path = file.toStdString();
        if (file == "self")
            path.clear();
        else if (file == "copy")
            path = copyOfProgram().toStdString();
        else if (file == "truncated")
            path = copyOfProgram(4096).toStdString();
        else if (file == "text") {
            path = files_.filePath(QStringLiteral("notes.txt")).toStdString();
            std::ofstream(path) << "MERIDELV 3.0.3.100 .meridel_version\n";
        }
        QCOMPARE(QString::fromStdString(Version(path, pattern.toStdString())), expected);
    }

    void getFileVersionSurvivesDamagedHeaders() {
        // A program file whose section table points past its end, or whose string table index is
        // out of range, is read as having no version; nothing is read outside the file.
        const QString path = copyOfProgram();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray original = file.readAll();
        struct Patch {
            int offset; // in the 64-bit ELF header
            int size;
            quint64 value;
        };
        const Patch patches[] = {{0x28, 8, quint64(original.size()) + 1000}, // e_shoff
                                 {0x3A, 2, 1},                               // e_shentsize too small
                                 {0x3E, 2, 0xFFFE},                          // e_shstrndx out of range
                                 {0x3C, 2, 0}};                              // e_shnum 0, no count in section 0
        for (const Patch& p : patches) {
            QByteArray damaged = original;
            for (int i = 0; i < p.size; ++i)
                damaged[p.offset + i] = char((p.value >> (8 * i)) & 0xFF);
            file.seek(0);
            file.write(damaged);
            file.flush();
            QCOMPARE(Version(path.toStdString()), std::string());
        }
    }

    void guideLayout() {
        const QStringList lines = HelpFrmUnit::GuideLines();
        QVERIFY(lines.size() > 100);
        // The memo is filled when the window is first shown, and keeps its text when shown again.
        HelpFrm->show();
        QCOMPARE(HelpFrm->HelpTextM->toPlainText(), lines.join(QLatin1Char('\n')));
        QCOMPARE(HelpFrm->HelpTextM->textCursor().position(), 0);
        HelpFrm->hide();
        HelpFrm->show();
        QCOMPARE(HelpFrm->HelpTextM->toPlainText(), lines.join(QLatin1Char('\n')));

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
        QVERIFY(n3 > 0 && n2 > n3 && n1 > n2);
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
        QCOMPARE(DLSRules::DLSRuleTable.count, 27);
        for (std::size_t i = 0; i < static_cast<std::size_t>(DLSRules::DLSRuleTable.count); ++i) {
            const QString rule = QString::fromStdString(DLSRules::DLSRuleTable.rules[i].ruleName);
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
        ModalStep help(HelpFrm, [] {
            QCOMPARE(HelpFrm->focusWidget(), static_cast<QWidget*>(HelpFrm->HelpTextM));
            QScrollBar* bar = HelpFrm->HelpTextM->verticalScrollBar();
            QCOMPARE(bar->value(), 0);
            QTest::keyClick(HelpFrm->focusWidget(), Qt::Key_PageDown);
            QVERIFY(bar->value() > 0);
            QTest::keyClick(HelpFrm->HelpTextM, Qt::Key_Return);
        });
        QTest::keyClick(MeridelFrmUnit::MeridelFrm->City1ApcB, Qt::Key_H, Qt::AltModifier);
        VERIFY_MODAL_STEP(help);
        QVERIFY(!HelpFrm->isVisible());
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
        SearchFrmUnit::SearchFrm->installEventFilter(&searches);
        ModalStep help(HelpFrm, [how] {
            QPlainTextEdit* guide = HelpFrm->HelpTextM;
            if (how == "return" || how == "enter" || how == "escape") {
                const Qt::Key key = how == "return" ? Qt::Key_Return : how == "enter" ? Qt::Key_Enter : Qt::Key_Escape;
                // The window closes when the key is released, not before.
                QTest::keyPress(guide, key);
                QVERIFY(HelpFrm->isVisible());
                QTest::keyRelease(guide, key);
            } else if (how == "ok") {
                QTest::mouseClick(HelpFrm->ExitBtn, Qt::LeftButton);
            } else if (how == "enter-ok") {
                HelpFrm->ExitBtn->setFocus();
                QTest::keyPress(HelpFrm->ExitBtn, Qt::Key_Return);
                QVERIFY(HelpFrm->isVisible());
                QTest::keyRelease(HelpFrm->ExitBtn, Qt::Key_Return);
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
        QVERIFY(QTest::qWaitForWindowActive(HelpFrm));
        QTest::keyClick(HelpFrm, Qt::Key_O, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return !HelpFrm->isVisible(); }));
        QCOMPARE(HelpFrm->result(), int(QDialog::Accepted));
    }

    void keepsItsPlaceAndScroll() {
        StopProgram();
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nHelpTop=77\r\nHelpLeft=88"));
        StartProgram();
        QCOMPARE(HelpFrm->pos(), QPoint(88, 77));
        HelpFrm->show();
        HelpFrm->move(222, 111);
        // The scroll bar counts laid-out lines, which change as the guide is laid out; the
        // paragraph at the top is what the reader sees.
        QPlainTextEdit* guide = HelpFrm->HelpTextM;
        auto topParagraph = [guide] { return guide->cursorForPosition(QPoint(4, 4)).blockNumber(); };
        guide->verticalScrollBar()->setValue(guide->verticalScrollBar()->maximum() / 2);
        const int top = topParagraph();
        QVERIFY(top > 0);
        HelpFrm->ExitBtn->click();
        HelpFrm->show();
        QCOMPARE(HelpFrm->pos(), QPoint(222, 111));
        QCOMPARE(topParagraph(), top);
        HelpFrm->ExitBtn->click();
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("HelpTop=111") && ini.contains("HelpLeft=222"), ini.constData());
        StartProgram();
        QCOMPARE(HelpFrm->pos(), QPoint(222, 111));
    }

    void controlsKeepTheirPlacesWhenResized() {
        HelpFrm->show();
        HelpFrm->resize(900, 700);
        QCOMPARE(HelpFrm->HelpTextM->geometry(), QRect(32, 80, 575, 320));
        QCOMPARE(HelpFrm->ExitBtn->geometry(), QRect(280, 432, 79, 33));
        QCOMPARE(HelpFrm->VersionInfo->geometry(), QRect(32, 24, 575, 48));
        QCOMPARE(HelpFrm->Image1->geometry(), QRect(0, 0, 900, 487));
    }
};

QTEST_MAIN(TestHelpFrm)
#include "tst_helpfrm.moc"
