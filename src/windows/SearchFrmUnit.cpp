// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/SearchFrmUnit.h"

#include "airports/AirportData.h"
#include "settings/INIUnit.h"
#include "shared/CodeEntry.h"
#include "windows/WindowParts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace SearchFrmUnit {

// Lets the user narrow the airport table by typing and hands back the code of one entry. Typing
// copies the field into SearchText, and FillCityList rebuilds the list from it; highlighting an
// entry writes its code to SelectedCode, and the buttons settle that value before done() ends the
// dialog. SelectedCode and SearchText live at namespace level, so they outlast a showing and are
// cleared when the next one begins. Key releases and double-clicks on the controls come in through
// eventFilter.
TSearchFrm* SearchFrm = nullptr;
std::string SelectedCode;
std::string SearchText;

void ResetForTests() {
    SelectedCode.clear();
    SearchText.clear();
}

namespace {

// The code of a list entry: the first three bytes of its list line, kept as bytes.
std::string EntryCode(const QListWidgetItem* item) { return item->data(Qt::UserRole).toByteArray().toStdString(); }

} // namespace

TSearchFrm::TSearchFrm(QWidget* parent) : BuiltOnFirstUse(parent) {
    WindowParts::SetUpWindow(this, "SearchFrm", QStringLiteral("Meridel Search"));
    setFixedSize(350, 584);
    // FormCreate; the search field it empties is built empty on the first showing.
    WindowParts::MoveAsStored(this, QPoint(INIUnit::Settings.SearchLeft, INIUnit::Settings.SearchTop));
}

// Works on the local struct c throughout, since Controls() has nothing to return until this
// function is done. The handlers connected below do call Controls(), so they are attached after
// the widgets have been set up.
SearchControls TSearchFrm::BuildControls() {
    SearchControls c;
    c.Image1 = WindowParts::MakeBackground(this, QStringLiteral(":/windows/search-background.svg"), {0, 0, 350, 600});

    c.Label1 =
        WindowParts::MakeLabel(this, "Label1",
                               QStringLiteral("Type a string to search airport codes and city names. Highlight an "
                                              "airport in the list box and press enter or OK to select it."),
                               {8, 10, 335, 63});
    c.Label1->setWordWrap(true);
    c.Label1->setAccessibleName(c.Label1->text());

    c.SearchF = new QLineEdit(this);
    c.SearchF->setObjectName(QStringLiteral("SearchF"));
    c.SearchF->setGeometry(8, 96, 335, 25);
    c.SearchF->setFrame(false);
    WindowParts::SetBackground(c.SearchF, WindowParts::FieldColour());
    c.SearchF->setAccessibleName(QStringLiteral("Search text"));
    c.SearchF->setAccessibleDescription(QStringLiteral("Any part of an airport code, city or country"));

    c.CityListBox = new QListWidget(this);
    c.CityListBox->setObjectName(QStringLiteral("CityListBox"));
    c.CityListBox->setGeometry(8, 144, 335, 373);
    c.CityListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    c.CityListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long lines are cut at the edge, as in a plain list box; each shows whole in its tooltip.
    c.CityListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WindowParts::SetBackground(c.CityListBox, WindowParts::FieldColour());
    c.CityListBox->viewport()->setAutoFillBackground(true);
    c.CityListBox->setAccessibleName(QStringLiteral("Airports found"));

    // Neither button is the default: Enter in the search field moves into the list instead.
    c.CancelBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::Cancel, QRect(48, 536, 79, 33));
    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(224, 536, 79, 33));

    setTabOrder(c.SearchF, c.CityListBox);
    setTabOrder(c.CityListBox, c.CancelBtn);
    setTabOrder(c.CancelBtn, c.ExitBtn);

    connect(c.SearchF, &QLineEdit::textChanged, this, [this] { SearchFChange(); });
    connect(c.CityListBox, &QListWidget::itemSelectionChanged, this, [this] { CityListBoxSelectionChange(); });
    connect(c.CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
    c.SearchF->installEventFilter(this);
    c.CityListBox->installEventFilter(this);
    // Key events arrive at the list itself but mouse events at its viewport, so the filter is
    // needed on both.
    c.CityListBox->viewport()->installEventFilter(this);
    for (QWidget* control : {static_cast<QWidget*>(c.SearchF), static_cast<QWidget*>(c.CityListBox),
                             static_cast<QWidget*>(c.CancelBtn), static_cast<QWidget*>(c.ExitBtn)})
        WindowParts::IgnoreStrayReleases(control);
    return c;
}

TSearchFrm::~TSearchFrm() {
    // FormDestroy: the settings file, written after this, keeps the place.
    WindowParts::StorePosition(this, INIUnit::Settings.SearchLeft, INIUnit::Settings.SearchTop);
}

// Clearing the list can signal a selection change; filling_ makes CityListBoxSelectionChange
// ignore it, so SelectedCode keeps its value through a refill.
void TSearchFrm::FillCityList() {
    const SearchControls& c = Controls();
    filling_ = true;
    c.CityListBox->clear();
    const std::string wanted = AirportData::AsciiUpper(SearchText);
    const int count = AirportData::AirportCount();
    int added = 0;
    // Positions count from 1. The scan stops at the line limit: if 300 airports match, it ends
    // right after the 101st is added. With no search text the first 101 airports are listed.
    for (int pos = 1; pos <= count && added < kMaxListLines; ++pos) {
        if (!wanted.empty() && !AirportData::SearchMatches(pos, wanted))
            continue;
        const std::string line = AirportData::AirportListLine(pos);
        auto* item = new QListWidgetItem(MeridelFrmUnit::ToQString(line));
        const std::string icao = AirportData::IcaoCode(pos);
        item->setToolTip(icao.empty() ? item->text()
                                      : item->text() + QStringLiteral("\nICAO ") + MeridelFrmUnit::ToQString(icao));
        // Kept as raw bytes beside the displayed text, for EntryCode to read back. A line shorter
        // than three bytes gives a shorter code, since substr clips at the end.
        item->setData(Qt::UserRole, QByteArray::fromStdString(line.substr(0, 3)));
        c.CityListBox->addItem(item);
        ++added;
    }
    filling_ = false;
}

void TSearchFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored; the search in progress is kept then.
    if (event->spontaneous())
        return;
    // FormShow: every showing starts afresh.
    const SearchControls& c = Controls();
    SelectedCode.clear();
    SearchText.clear();
    // Clearing a field that holds text signals textChanged, which already refills the list. A
    // field that was empty sends no signal, so FillCityList is called below in either case.
    c.SearchF->clear();
    c.SearchF->setFocus(Qt::OtherFocusReason);
    FillCityList();
}

void TSearchFrm::SearchFChange() {
    const SearchControls& c = Controls();
    SearchText = c.SearchF->text().toStdString();
    FillCityList();
}

// Runs on the key's release, and that matters: if the press of Enter moved the focus, its release
// would reach the list and close the window at once. Selecting row 0 signals a selection change,
// which puts the first match's code into SelectedCode.
void TSearchFrm::SearchFKeyUp(int key) {
    const SearchControls& c = Controls();
    if ((WindowParts::IsEnterKey(key) || key == Qt::Key_Down) && c.CityListBox->count() > 0) {
        c.CityListBox->setFocus(Qt::OtherFocusReason);
        c.CityListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
}

void TSearchFrm::CityListBoxSelectionChange() {
    const SearchControls& c = Controls();
    if (filling_ || c.CityListBox->count() == 0)
        return;
    const QList<QListWidgetItem*> selected = c.CityListBox->selectedItems();
    SelectedCode = selected.isEmpty() ? std::string() : EntryCode(selected.first());
}

void TSearchFrm::CityListBoxKeyUp(int key) {
    if (WindowParts::IsEnterKey(key))
        ExitBtnClick();
}

void TSearchFrm::CityListBoxDblClick() { ExitBtnClick(); }

// Settles the result in three steps: the highlighted entry, else the first one listed, else
// nothing. Typing a search and clicking OK without touching the list therefore picks the first
// match.
void TSearchFrm::ExitBtnClick() {
    const SearchControls& c = Controls();
    const QList<QListWidgetItem*> selected = c.CityListBox->selectedItems();
    if (!selected.isEmpty())
        SelectedCode = EntryCode(selected.first());
    else if (c.CityListBox->count() > 0)
        SelectedCode = EntryCode(c.CityListBox->item(0));
    else
        SelectedCode.clear();
    done(QDialog::Accepted);
}

void TSearchFrm::CancelBtnClick() {
    SelectedCode.clear();
    done(QDialog::Rejected);
}

// QDialog calls this for Escape; going through CancelBtnClick empties SelectedCode, which the base
// version would not do.
void TSearchFrm::reject() { CancelBtnClick(); }

void TSearchFrm::closeEvent(QCloseEvent* event) {
    // The close box is not Cancel: SelectedCode stays as the last selection set it.
    setResult(QDialog::Rejected);
    // QDialog::closeEvent would call reject(), and through it clear SelectedCode, so the event is
    // accepted here without the base class.
    event->accept();
}

bool TSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (!ControlsBuilt()) // it watches only controls
        return QDialog::eventFilter(watched, event);
    const SearchControls& c = Controls();
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key down can produce a run of releases marked as auto-repeat; they are skipped
        // so that one long press acts once.
        if (!key->isAutoRepeat()) {
            if (watched == c.SearchF)
                SearchFKeyUp(key->key());
            else if (watched == c.CityListBox)
                CityListBoxKeyUp(key->key());
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == c.CityListBox->viewport()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            CityListBoxDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace SearchFrmUnit
