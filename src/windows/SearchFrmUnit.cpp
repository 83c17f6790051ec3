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

TSearchFrm::TSearchFrm(QWidget* parent) : BuiltOnFirstShowing(parent) {
    WindowParts::SetUpWindow(this, "SearchFrm", QStringLiteral("Meridel Search"));
    setFixedSize(350, 584);
    // FormCreate; the search field it empties is built empty on the first showing.
    move(INIUnit::Settings.SearchLeft, INIUnit::Settings.SearchTop);
}

void TSearchFrm::BuildControls() {
    Image1 = new WindowParts::Picture(QStringLiteral(":/windows/search-background.svg"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 350, 600);

    Label1 = new QLabel(QStringLiteral("Type a string to search airport codes and city names. Highlight an airport "
                                       "in the list box and press enter or OK to select it."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 10, 335, 63);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAccessibleName(Label1->text());

    SearchF = new QLineEdit(this);
    SearchF->setObjectName(QStringLiteral("SearchF"));
    SearchF->setGeometry(8, 96, 335, 25);
    SearchF->setFrame(false);
    WindowParts::SetBackground(SearchF, WindowParts::FieldColour());
    SearchF->setAccessibleName(QStringLiteral("Search text"));
    SearchF->setAccessibleDescription(QStringLiteral("Any part of an airport code, city or country"));

    CityListBox = new QListWidget(this);
    CityListBox->setObjectName(QStringLiteral("CityListBox"));
    CityListBox->setGeometry(8, 144, 335, 373);
    CityListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    CityListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long lines are cut at the edge, as in a plain list box; each shows whole in its tooltip.
    CityListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WindowParts::SetBackground(CityListBox, WindowParts::FieldColour());
    CityListBox->viewport()->setAutoFillBackground(true);
    CityListBox->setAccessibleName(QStringLiteral("Airports found"));

    // Neither button is the default: Enter in the search field moves into the list instead.
    CancelBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::Cancel, QRect(48, 536, 79, 33));
    ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(224, 536, 79, 33));

    setTabOrder(SearchF, CityListBox);
    setTabOrder(CityListBox, CancelBtn);
    setTabOrder(CancelBtn, ExitBtn);

    connect(SearchF, &QLineEdit::textChanged, this, [this] { SearchFChange(); });
    connect(CityListBox, &QListWidget::itemSelectionChanged, this, [this] { CityListBoxSelectionChange(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
    SearchF->installEventFilter(this);
    CityListBox->installEventFilter(this);
    CityListBox->viewport()->installEventFilter(this);
    for (QWidget* control : {static_cast<QWidget*>(SearchF), static_cast<QWidget*>(CityListBox),
                             static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(ExitBtn)})
        WindowParts::IgnoreStrayReleases(control);
}

TSearchFrm::~TSearchFrm() {
    // FormDestroy: the settings file, written after this, keeps the place.
    WindowParts::StorePosition(this, INIUnit::Settings.SearchLeft, INIUnit::Settings.SearchTop);
}

void TSearchFrm::FillCityList() {
    EnsureControls();
    filling_ = true;
    CityListBox->clear();
    const std::string wanted = AirportData::AsciiUpper(SearchText);
    const int count = AirportData::AirportCount();
    int added = 0;
    for (int pos = 1; pos <= count && added < kMaxListLines; ++pos) {
        if (!wanted.empty() && !AirportData::ListLineContains(pos, wanted))
            continue;
        const std::string line = AirportData::AirportListLine(pos);
        auto* item = new QListWidgetItem(MeridelFrmUnit::ToQString(line));
        item->setToolTip(item->text());
        item->setData(Qt::UserRole, QByteArray::fromStdString(line.substr(0, 3)));
        CityListBox->addItem(item);
        ++added;
    }
    filling_ = false;
}

void TSearchFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // FormShow: every showing starts afresh.
    SelectedCode.clear();
    SearchText.clear();
    SearchF->clear();
    SearchF->setFocus(Qt::OtherFocusReason);
    FillCityList();
}

void TSearchFrm::SearchFChange() {
    EnsureControls();
    SearchText = SearchF->text().toStdString();
    FillCityList();
}

void TSearchFrm::SearchFKeyUp(int key) {
    EnsureControls();
    if ((WindowParts::IsEnterKey(key) || key == Qt::Key_Down) && CityListBox->count() > 0) {
        CityListBox->setFocus(Qt::OtherFocusReason);
        CityListBox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
}

void TSearchFrm::CityListBoxSelectionChange() {
    EnsureControls();
    if (filling_ || CityListBox->count() == 0)
        return;
    const QList<QListWidgetItem*> selected = CityListBox->selectedItems();
    SelectedCode = selected.isEmpty() ? std::string() : EntryCode(selected.first());
}

void TSearchFrm::CityListBoxKeyUp(int key) {
    if (WindowParts::IsEnterKey(key))
        ExitBtnClick();
}

void TSearchFrm::CityListBoxDblClick() { ExitBtnClick(); }

void TSearchFrm::ExitBtnClick() {
    EnsureControls();
    const QList<QListWidgetItem*> selected = CityListBox->selectedItems();
    if (!selected.isEmpty())
        SelectedCode = EntryCode(selected.first());
    else if (CityListBox->count() > 0)
        SelectedCode = EntryCode(CityListBox->item(0));
    else
        SelectedCode.clear();
    done(QDialog::Accepted);
}

void TSearchFrm::CancelBtnClick() {
    SelectedCode.clear();
    done(QDialog::Rejected);
}

void TSearchFrm::reject() { CancelBtnClick(); }

void TSearchFrm::closeEvent(QCloseEvent* event) {
    // The close box is not Cancel: SelectedCode stays as the last selection set it.
    setResult(QDialog::Rejected);
    event->accept();
}

bool TSearchFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (watched == SearchF)
                SearchFKeyUp(key->key());
            else if (watched == CityListBox)
                CityListBoxKeyUp(key->key());
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == CityListBox->viewport()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            CityListBoxDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace SearchFrmUnit
