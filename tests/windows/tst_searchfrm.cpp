// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The search window: its list, its filter, how each way of closing sets SelectedCode, and the
// round trips from the main window. Runs on the real built-in airport table.
#include "program_fixture.h"

#include "shared/AirportCodeEdit.h"
#include "windows/SearchFrmUnit.h"
#include "windows/WindowParts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace ProgramFixture;
using SearchFrmUnit::SearchFrm;
using SearchFrmUnit::SelectedCode;

namespace {

// The lines the filter "sea" finds, in the order the list shows them. Other tests rely on the
// positions, counted from 0: BFI is row 0, LKE 3, MPB 4, SEA 6 and SWS 7, so a change here moves
// their rows too.
const QStringList kSeaLines = {
    "BFI-Seattle, United States",
    "ESH-Shoreham By Sea, United Kingdom",
    "KDV-Vunisea, Fiji",
    "LKE-Seattle, WA (Lake Union SPB), United States",
    "MPB-Miami, FL(Sea Plane Base), United States",
    "PUD-Puerto Deseado, SC, Argentina",
    "SEA-Seattle, WA, United States",
    "SWS-Swansea, United Kingdom",
    "SYB-Seal Bay, United States",
};

// Where a user would click on a list entry.
QPoint EntryCentre(int row) {
    // The point is in the viewport's coordinates, so mouse events that use it go to
    // list->viewport(), not to the list. The row must exist, as item() gives null beyond the end.
    QListWidget* list = SearchFrm->Controls().CityListBox;
    list->doItemsLayout(); // the list lays its entries out lazily
    // Scrolling comes before measuring: visualItemRect depends on the scroll position, and a row
    // out of view would give a point outside the viewport.
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

// A double click as the window system delivers it: a click, then the second press as a double click.
void DoubleClickEntry(int row) {
    const QPoint at = EntryCentre(row);
    QTest::mouseClick(SearchFrm->Controls().CityListBox->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(SearchFrm->Controls().CityListBox->viewport(), Qt::LeftButton, {}, at);
}

// Gives the text of each row in list order, so one comparison checks the number of lines, their
// wording and their order. An empty list gives an empty result.
QStringList ListLines() {
    QStringList lines;
    for (int i = 0; i < SearchFrm->Controls().CityListBox->count(); ++i)
        lines << SearchFrm->Controls().CityListBox->item(i)->text();
    return lines;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so each starts with a
// fresh program. A test that needs other settings stops the program, writes its own file and
// starts again, and cleanup stops that last run. SelectedCode and SearchText are globals that the
// window sets and the tests read back.
class TestSearchFrm : public QObject {
    Q_OBJECT

    Sandbox sandbox_;

    // Expects a hidden window. Showing it empties the filter, so a test may call this twice and
    // get "sea" the second time too; on a window still up, show() does nothing and the keys would
    // add to the old text.
    void showWithFilter(const QString& filter) {
        SearchFrm->show();
        if (!filter.isEmpty())
            QTest::keyClicks(SearchFrm->Controls().SearchF, filter);
    }

  private slots:
    void init() {
        // The settings have to be in place before the start, because the program reads them then.
        sandbox_.writeIni(IniWith("LocalCity=SEA"));
        StartProgram();
        QVERIFY(SearchFrm);
        // The tests below name exact lines, counts and rows of the built-in table. A changed table
        // is caught here, and a failure in init keeps the test itself from running.
        QCOMPARE(AirportData::AirportCount(), 5522);
    }
    void cleanup() { StopProgram(); }

    void controlsBuiltOnFirstShowing() {
        VerifyControlsBuiltOnFirstShowing(SearchFrm,
                                          {{"Image1", {0, 0, 350, 600}},
                                           {"Label1", {8, 10, 335, 63}},
                                           {"SearchF", {8, 96, 335, 25}},
                                           {"CityListBox", {8, 144, 335, 373}},
                                           {"CancelBtn", {48, 536, 79, 33}},
                                           {"ExitBtn", {224, 536, 79, 33}}},
                                          {"SearchF", "CityListBox", "CancelBtn", "ExitBtn"});
    }

    // OK on a window never shown: its list was never filled, so nothing is chosen.
    void okBeforeAnyShowingChoosesNothing() {
        // A code is planted first, so the empty result shows that OK cleared it, not that it had
        // never been set.
        SelectedCode = "ZRH";
        SearchFrm->ExitBtnClick();
        QCOMPARE(SelectedCode, std::string());
        QVERIFY(!SearchFrm->isVisible());
    }

    void windowAsDesigned() {
        QCOMPARE(SearchFrm->windowTitle(), QStringLiteral("Meridel Search"));
        QCOMPARE(SearchFrm->size(), QSize(350, 584));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(SearchFrm->minimumSize(), SearchFrm->maximumSize());
        // testFlag wants all the bits of Qt::Tool, so a plain Qt::Dialog, which has some of them,
        // would not pass.
        QVERIFY(SearchFrm->windowFlags().testFlag(Qt::Tool));
        // The cast gives null if the control is not a Picture; the && below then stops before
        // isValid() is called on it.
        auto* picture = dynamic_cast<WindowParts::Picture*>(SearchFrm->Controls().Image1);
        QVERIFY2(picture && picture->isValid(), "the background picture did not load");
        // Looking at the controls has not brought the window up.
        QVERIFY(!SearchFrm->isVisible());
        // Every control a screen reader meets has a name; Tab goes top to bottom.
        for (const char* name : {"Label1", "SearchF", "CityListBox", "CancelBtn", "ExitBtn"}) {
            auto* w = SearchFrm->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY2(!w->accessibleName().isEmpty(), name);
        }
        QCOMPARE(SearchFrm->Controls().SearchF->nextInFocusChain(), SearchFrm->Controls().CityListBox);
        QCOMPARE(SearchFrm->Controls().CancelBtn->text(), QStringLiteral("&Cancel"));
        QCOMPARE(SearchFrm->Controls().ExitBtn->text(), QStringLiteral("&OK"));
        // In a dialog, Enter presses a default or auto-default button even while a line edit has
        // the focus. OK must be neither, or Enter in the search field would close the window
        // instead of moving into the list.
        QVERIFY(!SearchFrm->Controls().ExitBtn->isDefault() && !SearchFrm->Controls().ExitBtn->autoDefault());
    }

    void showingStartsUnfiltered() {
        // Leftovers of an earlier search are planted, so the checks below prove that showing the
        // window clears both.
        SelectedCode = "ZRH";
        SearchFrmUnit::SearchText = "zur";
        SearchFrm->show();
        // The list stops at 101 entries, rows 0 to 100, though the table holds 5522.
        QCOMPARE(SearchFrm->Controls().CityListBox->count(), 101);
        QCOMPARE(SearchFrm->Controls().CityListBox->item(0)->text(), QStringLiteral("AAA-Anaa, French Polynesia"));
        QCOMPARE(SearchFrm->Controls().CityListBox->item(100)->text(), QStringLiteral("AGU-Aguascalientes, Mexico"));
        QVERIFY(SearchFrm->Controls().CityListBox->selectedItems().isEmpty());
        QCOMPARE(SelectedCode, std::string());
        QCOMPARE(SearchFrmUnit::SearchText, std::string());
        QVERIFY(SearchFrm->Controls().SearchF->text().isEmpty());
        QCOMPARE(SearchFrm->focusWidget(), SearchFrm->Controls().SearchF);
    }

    // A row gives either all its lines, or the first and last of a long list. What it leaves empty
    // is not compared, so "matches nothing" rests on its count of 0.
    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines"); // all of them, when given
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The text may stand anywhere in the line, city or country, and inside a word: "sea" finds
        // KDV-Vunisea as well as SEA-Seattle.
        QTest::newRow("sea") << "sea" << 9 << kSeaLines << ""
                             << "";
        QTest::newRow("SEA, upper case") << "SEA" << 9 << kSeaLines << ""
                                         << "";
        QTest::newRow("sEa, mixed case") << "sEa" << 9 << kSeaLines << ""
                                         << "";
        // Each line has a dash after its code, so this matches the whole table and shows the same
        // first 101 entries as no filter.
        QTest::newRow("the separator matches all") << "-" << 101 << QStringList() << "AAA-Anaa, French Polynesia"
                                                   << "AGU-Aguascalientes, Mexico";
        // The filter is held against the whole line, so it can run across the dash from the code
        // into the city.
        QTest::newRow("code, dash and city") << "zrh-zur" << 1 << QStringList{"ZRH-Zurich, Switzerland"} << ""
                                             << "";
        QTest::newRow("matches nothing") << "no such place" << 0 << QStringList() << ""
                                         << "";
        // A whole ICAO code finds its airport's line, which stays as it is; part of one finds
        // only what the lines hold.
        QTest::newRow("ICAO code") << "EGLL" << 1 << QStringList{"LHR-London(Heathrow), United Kingdom"} << ""
                                   << "";
        QTest::newRow("ICAO code, lower case") << "vhhh" << 1 << QStringList{"HKG-Hong Kong, Hong Kong"} << ""
                                               << "";
    }
    void filter() {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        QFETCH(QString, first);
        QFETCH(QString, last);
        showWithFilter(filter);
        // SearchText keeps the filter as typed, "SEA" or "sEa", although matching ignores the
        // case.
        QCOMPARE(SearchFrmUnit::SearchText, filter.toStdString());
        QCOMPARE(SearchFrm->Controls().CityListBox->count(), count);
        if (!lines.isEmpty())
            QCOMPARE(ListLines(), lines);
        if (!first.isEmpty()) {
            QCOMPARE(SearchFrm->Controls().CityListBox->item(0)->text(), first);
            // The last row is count - 1: with 101 entries, row 100.
            QCOMPARE(SearchFrm->Controls().CityListBox->item(count - 1)->text(), last);
        }
        // Filtering selects nothing, even when a single line is left, so no code is chosen until
        // the user moves into the list or presses OK.
        QVERIFY(SearchFrm->Controls().CityListBox->selectedItems().isEmpty());
        QCOMPARE(SelectedCode, std::string());
    }

    void everyKeystrokeRefilters() {
        showWithFilter("sea");
        QCOMPARE(SearchFrm->Controls().CityListBox->count(), 9);
        QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_Backspace);
        QCOMPARE(SearchFrmUnit::SearchText, std::string("se"));
        const QStringList lines = ListLines();
        // The shorter filter must widen the list beyond the nine lines of "sea", within the limit
        // of 101.
        QVERIFY(lines.size() > 9 && lines.size() <= 101);
        for (const QString& line : lines)
            QVERIFY2(line.contains(QLatin1String("se"), Qt::CaseInsensitive), qPrintable(line));
        // Typing the letter again must bring back the same nine lines: the result depends on the
        // text, not on the list that was showing before.
        QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_A);
        QCOMPARE(ListLines(), kSeaLines);
    }

    // A line too long for the list is cut at its edge; resting the pointer on it shows it whole,
    // with the airport's ICAO code where it has one.
    void longLineShowsWholeInItsTooltip_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("cut"); // too wide for the list
        QTest::addColumn<QString>("tip");
        // These filters each find one line, so row 0 is the line under test. The airports with
        // long lines here have no ICAO code, and their tip is the line alone.
        QTest::newRow("LKE") << "lake union" << kSeaLines[3] << true << kSeaLines[3];
        QTest::newRow("MPB") << "sea plane" << kSeaLines[4] << true << kSeaLines[4];
        // A line that fits has a tooltip too, with the ICAO code on a second line.
        QTest::newRow("short line") << "zurich"
                                    << "ZRH-Zurich, Switzerland" << false << "ZRH-Zurich, Switzerland\nICAO LSZH";
        QTest::newRow("found by its ICAO code")
            << "egll"
            << "LHR-London(Heathrow), United Kingdom" << false << "LHR-London(Heathrow), United Kingdom\nICAO EGLL";
    }
    void longLineShowsWholeInItsTooltip() {
        QFETCH(QString, filter);
        QFETCH(QString, line);
        QFETCH(bool, cut);
        QFETCH(QString, tip);
        showWithFilter(filter);
        QListWidget* list = SearchFrm->Controls().CityListBox;
        QCOMPARE(ListLines(), QStringList{line});
        // Checks the premise with the list's own font and width: if LKE's line came to fit, the
        // row would fail here instead of no longer testing a cut line.
        QCOMPARE(list->fontMetrics().horizontalAdvance(line) > list->viewport()->width(), cut);

        QToolTip::hideText();
        const QPoint at = EntryCentre(0);
        // The tooltip event is sent directly, with no wait for the pointer to rest. It carries the
        // point twice, in the viewport's coordinates and in the screen's.
        QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &hover);
        QVERIFY(QTest::qWaitFor([&] { return QToolTip::isVisible(); }));
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }

    void enterOrDownMovesIntoTheList_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void enterOrDownMovesIntoTheList() {
        QFETCH(int, key);
        showWithFilter("sea");
        QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key(key));
        QCOMPARE(SearchFrm->focusWidget(), SearchFrm->Controls().CityListBox);
        // Moving into the list also selects its first entry, and that alone sets SelectedCode,
        // before anything is confirmed.
        QCOMPARE(SearchFrm->Controls().CityListBox->currentRow(), 0);
        QCOMPARE(SearchFrm->Controls().CityListBox->selectedItems().size(), 1);
        QCOMPARE(SelectedCode, std::string("BFI"));
        QVERIFY2(SearchFrm->isVisible(), "Enter in the search field must not press OK");

        // A further Enter in the list chooses the entry.
        QTest::keyClick(SearchFrm->Controls().CityListBox, Qt::Key_Return);
        QVERIFY(!SearchFrm->isVisible());
        // Enter in the list ends the dialog as accepted, just as the OK button does.
        QCOMPARE(SearchFrm->result(), int(QDialog::Accepted));
        QCOMPARE(SelectedCode, std::string("BFI"));
    }

    void enterOrDownWithAnEmptyListDoesNothing() {
        showWithFilter("no such place");
        // Both keys are tried in one showing, since neither may close the window or move the
        // focus.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
            QTest::keyClick(SearchFrm->Controls().SearchF, key);
            QCOMPARE(SearchFrm->focusWidget(), SearchFrm->Controls().SearchF);
            QVERIFY(SearchFrm->isVisible());
            QCOMPARE(SelectedCode, std::string());
        }
        // OK on an empty list chooses nothing.
        SearchFrm->Controls().ExitBtn->click();
        // With a filled list OK falls back on the first entry; here there is none, so the window
        // closes with an empty code.
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SelectedCode, std::string());
    }

    void okChoosesTheSelectedOrTheFirstEntry() {
        showWithFilter("sea");
        // Nothing is selected yet, so OK takes row 0, BFI.
        SearchFrm->Controls().ExitBtn->click();
        QCOMPARE(SelectedCode, std::string("BFI"));

        showWithFilter("sea");
        // The first Down goes from the field to row 0, BFI; the six in the list then go on to row
        // 6, SEA.
        QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_Down);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(SearchFrm->Controls().CityListBox, Qt::Key_Down);
        // The code follows the selection at each step, so it is already SEA before OK is pressed.
        QCOMPARE(SelectedCode, std::string("SEA"));
        SearchFrm->Controls().ExitBtn->click();
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SearchFrm->result(), int(QDialog::Accepted));
        QCOMPARE(SelectedCode, std::string("SEA"));
    }

    void doubleClickChooses() {
        showWithFilter("sea");
        // Row 7 is SWS. The double click both chooses it and closes the window, with no need of
        // OK.
        DoubleClickEntry(7);
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SelectedCode, std::string("SWS"));
    }

    void cancellingClearsTheChoice_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancellingClearsTheChoice() {
        QFETCH(bool, escape);
        showWithFilter("zurich");
        // Selects ZRH first; without a choice to clear, the empty code at the end would prove
        // nothing.
        QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_Return);
        QCOMPARE(SelectedCode, std::string("ZRH"));
        if (escape)
            QTest::keyClick(SearchFrm->Controls().CityListBox, Qt::Key_Escape);
        else
            SearchFrm->Controls().CancelBtn->click();
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SearchFrm->result(), int(QDialog::Rejected));
        QCOMPARE(SelectedCode, std::string());
    }

    void closeBoxKeepsTheLastSelection() {
        showWithFilter("zurich");
        QListWidget* list = SearchFrm->Controls().CityListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, EntryCentre(0));
        QCOMPARE(list->item(0)->text(), QStringLiteral("ZRH-Zurich, Switzerland"));
        // Closing is not cancelling: Cancel and Escape empty SelectedCode, while close() leaves
        // the selected ZRH in it.
        QVERIFY(SearchFrm->close());
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SelectedCode, std::string("ZRH"));

        // Nothing selected since the window was shown: nothing chosen.
        showWithFilter("zurich");
        QVERIFY(SearchFrm->close());
        // The ZRH of the first round is gone because showing the window again cleared it.
        QCOMPARE(SelectedCode, std::string());
    }

    void okButtonActsOnEnterReleaseOnly() {
        // Closing on the press would send the release to the window below, where a code field
        // takes a released Enter for "open the search window" again.
        showWithFilter("sea");
        SearchFrm->Controls().ExitBtn->setFocus();
        // Press and release are sent apart, so that the window can be seen still open between
        // them.
        QTest::keyPress(SearchFrm->Controls().ExitBtn, Qt::Key_Return);
        QVERIFY(SearchFrm->isVisible());
        QTest::keyRelease(SearchFrm->Controls().ExitBtn, Qt::Key_Return);
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(SelectedCode, std::string("BFI"));
    }

    void lettersOutsideAtoZMatchExactly_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("lines");
        // Upper and lower case are treated alike for a to z alone. "ZüRICH TEST" finds this line,
        // but "ZÜRICH TEST" does not, as Ü and ü count as different letters.
        const QStringList own{QString::fromUtf8("ZZA-Zürich Test, CH")};
        QTest::newRow("as written") << QString::fromUtf8("zürich test") << own;
        QTest::newRow("a-z upper-cased, ü as written") << QString::fromUtf8("ZüRICH TEST") << own;
        QTest::newRow("Ü is not ü") << QString::fromUtf8("ZÜRICH TEST") << QStringList();
        QTest::newRow("u is not ü") << QStringLiteral("zurich test") << QStringList();
    }
    void lettersOutsideAtoZMatchExactly() {
        QFETCH(QString, filter);
        QFETCH(QStringList, lines);
        StopProgram();
        // The ü is written as its two UTF-8 bytes, C3 BC. The second escape ends before the r,
        // which is not a hexadecimal digit.
        sandbox_.writeIni(IniWith("LocalCity=SEA", "[airports]\r\n=ZZA,Z\xC3\xBCrich Test,CH,1,N\r\n"));
        StartProgram();
        SearchFrm->show();
        SearchFrm->Controls().SearchF->setText(filter); // the test's keyboard types ASCII only
        QCOMPARE(ListLines(), lines);
    }

    void positionComesFromAndGoesToTheSettings() {
        StopProgram();
        sandbox_.writeIni(IniWith("LocalCity=SEA\r\nSearchTop=123\r\nSearchLeft=234"));
        StartProgram();
        // The place is set at the start, before any showing. QPoint takes the left edge first, so
        // Top=123 and Left=234 become (234, 123).
        QCOMPARE(SearchFrm->pos(), QPoint(234, 123));
        SearchFrm->show();
        SearchFrm->move(300, 200);
        SearchFrm->Controls().CancelBtn->click();
        // The file is read after the program has stopped, when the window's new place must be in
        // it.
        StopProgram();
        const QByteArray ini = sandbox_.readIni();
        QVERIFY2(ini.contains("SearchTop=200") && ini.contains("SearchLeft=300"), ini.constData());
        // Starts from the file the program itself has just written, so this covers the whole way
        // out and back.
        StartProgram();
        QCOMPARE(SearchFrm->pos(), QPoint(300, 200));
    }

    // From the main window: Enter or F1 in either code field fills that field.
    void codeFieldOpensSearch_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::newRow("first field, Enter") << 1 << int(Qt::Key_Return);
        QTest::newRow("second field, F1") << 2 << int(Qt::Key_F1);
    }
    void codeFieldOpensSearch() {
        QFETCH(int, row);
        QFETCH(int, key);
        auto* main = MeridelFrmUnit::MeridelFrm;
        QLineEdit* field = row == 1 ? static_cast<QLineEdit*>(main->City1ApcB) : main->City2ApcB;
        QLabel* label = row == 1 ? main->City1Name_F : main->City2Name_F;
        // References, not copies: both are read again after the search, when the program has
        // changed them.
        std::string& typed = row == 1 ? MeridelFrmUnit::City1Typed : MeridelFrmUnit::City2Typed;
        const int& index = row == 1 ? MeridelFrmUnit::City1Index : MeridelFrmUnit::City2Index;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_S);
        // A half-typed code is pending when the search opens; the check for an empty string below
        // shows that a chosen airport discards it.
        QCOMPARE(typed, std::string("S"));

        // Set up before the key that opens the window, since the window is modal: its keys have to
        // come from this step, whose last Enter closes it.
        ModalStep step(SearchFrm, [] {
            QTest::keyClicks(SearchFrm->Controls().SearchF, "zurich");
            QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_Return);
            QTest::keyClick(SearchFrm->Controls().CityListBox, Qt::Key_Return);
        });
        QTest::keyClick(field, Qt::Key(key));
        VERIFY_MODAL_STEP(step);
        QVERIFY(!SearchFrm->isVisible());
        QCOMPARE(field->text(), QStringLiteral("ZRH"));
        // The new code is left selected, so the next typing replaces it.
        QCOMPARE(field->selectedText(), QStringLiteral("ZRH"));
        QCOMPARE(label->text(), QStringLiteral("Zurich"));
        QCOMPARE(typed, std::string());
        QCOMPARE(AirportData::AirportCode(index), std::string("ZRH"));
    }

    void cancelledSearchChangesNoField() {
        auto* main = MeridelFrmUnit::MeridelFrm;
        main->City1ApcB->setFocus();
        QTest::keyClick(main->City1ApcB, Qt::Key_S);
        // Taken after the S is typed, so the field must come back with the half-typed text, not
        // with the code it had before.
        const QString text = main->City1ApcB->text(), city = main->City1Name_F->text();
        // A copy this time, to compare with the index after the search.
        const int index = MeridelFrmUnit::City1Index;
        ModalStep step(SearchFrm, [] {
            QTest::keyClicks(SearchFrm->Controls().SearchF, "zurich");
            QTest::keyClick(SearchFrm->Controls().SearchF, Qt::Key_Down);
            QTest::keyClick(SearchFrm->Controls().CityListBox, Qt::Key_Escape);
        });
        QTest::keyClick(main->City1ApcB, Qt::Key_Return);
        VERIFY_MODAL_STEP(step);
        QCOMPARE(main->City1ApcB->text(), text);
        QCOMPARE(main->City1Name_F->text(), city);
        QCOMPARE(MeridelFrmUnit::City1Index, index);
        // Down had already selected ZRH in the window, yet Escape passes nothing on, and the
        // pending S is still there to go on typing.
        QCOMPARE(MeridelFrmUnit::City1Typed, std::string("S"));
        QVERIFY(main->isVisible());
    }

    // The Find button and Alt+F feed the first row, whichever field has the focus.
    void findFeedsTheFirstRow_data() {
        QTest::addColumn<bool>("altF");
        QTest::newRow("Find button") << false;
        QTest::newRow("Alt+F in the second field") << true;
    }
    void findFeedsTheFirstRow() {
        QFETCH(bool, altF);
        auto* main = MeridelFrmUnit::MeridelFrm;
        // Kept to show that the second row stays as it was, even when Alt+F is pressed in its own
        // field.
        const int second = MeridelFrmUnit::City2Index;
        ModalStep step(SearchFrm, [] {
            QTest::keyClicks(SearchFrm->Controls().SearchF, "sea");
            // Row 6 of the "sea" lines is SEA; the double click chooses it and ends the modal
            // step.
            DoubleClickEntry(6);
        });
        if (altF) {
            main->City2ApcB->setFocus();
            QTest::keyClick(main->City2ApcB, Qt::Key_F, Qt::AltModifier);
        } else {
            main->SearchBtn->click();
        }
        VERIFY_MODAL_STEP(step);
        QCOMPARE(main->City1ApcB->text(), QStringLiteral("SEA"));
        QCOMPARE(main->City1Name_F->text(), QStringLiteral("Seattle"));
        QCOMPARE(MeridelFrmUnit::City2Index, second);
        // The focus ends in the field that was filled, even when the search was opened from the
        // second one.
        QCOMPARE(main->focusWidget(), static_cast<QWidget*>(main->City1ApcB));
    }
};

QTEST_MAIN(TestSearchFrm)
#include "tst_searchfrm.moc"
