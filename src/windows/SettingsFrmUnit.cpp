// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "windows/SettingsFrmUnit.h"

#include "airports/AirportData.h"
#include "settings/INIUnit.h"
#include "shared/AirportCodeEdit.h"
#include "shared/CodeEntry.h"
#include "windows/WindowParts.h"

#include <QCheckBox>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>

namespace SettingsFrmUnit {

TSettingsFrm* SettingsFrm = nullptr;
int SettingsIndex = 0;
std::string SettingsTyped;

void ResetForTests() {
    SettingsIndex = 0;
    SettingsTyped.clear();
}

namespace {
const char* const kMonthFirst = "mm-dd-yyyy";
const char* const kDayFirst = "dd-mm-yyyy";

using WindowParts::MakeLabel;

// A radio button or check box: the box alone in the field colour, its caption a label beside it
// (MakeCaption) whose text a screen reader also gets as the box's name.
template <class Box> Box* MakeBox(QWidget* window, const char* name, int top, const QString& caption) {
    auto* box = new Box(window);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(88, top, 16, 21);
    WindowParts::SetBackground(box, WindowParts::FieldColour());
    box->setAccessibleName(caption);
    return box;
}

QLabel* MakeCaption(QWidget* window, const char* name, const QString& caption, const QRect& place) {
    QLabel* label = MakeLabel(window, name, caption, place);
    label->setAccessibleName(caption);
    return label;
}
} // namespace

TSettingsFrm::TSettingsFrm(QWidget* parent) : BuiltOnFirstUse(parent) {
    WindowParts::SetUpWindow(this, "SettingsFrm", QStringLiteral("Meridel Settings"), Qt::WindowMinimizeButtonHint);
    setFixedSize(300, 300);
}

SettingsControls TSettingsFrm::BuildControls() {
    SettingsControls c;
    c.Image1 = WindowParts::MakeBackground(this, QStringLiteral(":/windows/settings-background.svg"), {0, 0, 300, 300});

    c.Label1 = MakeLabel(this, "Label1",
                         QStringLiteral("The Meridel program needs to know the timezone to which your PC is set. Tell "
                                        "it here by specifying an airport code for an airport in the same timezone."),
                         {8, 8, 280, 104});
    c.Label1->setWordWrap(true);
    c.Label1->setAccessibleName(c.Label1->text());

    c.CityLApcB = WindowParts::MakeCodeField(this, "CityLApcB", {48, 120, 56, 25});
    c.CityLApcB->setText(QStringLiteral("SEA"));
    WindowParts::SetBackground(c.CityLApcB, WindowParts::FieldColour());
    c.CityLApcB->setAccessibleName(QStringLiteral("Local airport code"));
    c.CityLApcB->setAccessibleDescription(QStringLiteral("Airport in the time zone of this PC; F1 or Enter searches"));

    c.CityLName_F = MakeLabel(this, "CityLName_F", QStringLiteral("Xxxxxxxxxxx"), {120, 120, 136, 25});
    // The code-entry routine gives the label a hint; this window does not show it.
    c.CityLName_F->installEventFilter(this);

    c.MDYBtn = MakeBox<QRadioButton>(this, "MDYBtn", 156, QStringLiteral("M-D-Y Dates"));
    c.CityLName_F1 = MakeCaption(this, "CityLName_F1", QStringLiteral("M-D-Y Dates"), {120, 156, 136, 25});
    c.DMYBtn = MakeBox<QRadioButton>(this, "DMYBtn", 180, QStringLiteral("D-M-Y Dates"));
    c.CityLName_F2 = MakeCaption(this, "CityLName_F2", QStringLiteral("D-M-Y Dates"), {120, 180, 136, 25});

    // Not one of the window's designed controls: drawn like the radio buttons, with its caption
    // beside it, and reached last with Tab so that the others keep their places.
    c.ExactZonesCB = MakeBox<QCheckBox>(this, "ExactZonesCB", 210, QStringLiteral("Exact time zones (from this PC)"));
    c.ExactZonesCB->setAccessibleDescription(
        QStringLiteral("Clocks from this PC's time-zone database instead of the airports' rules"));
    c.ExactZones_F =
        MakeCaption(this, "ExactZones_F", QStringLiteral("Exact time zones (from this PC)"), {120, 210, 168, 42});
    c.ExactZones_F->setWordWrap(true);
    c.ExactZones_F->installEventFilter(this); // a click on the caption ticks the box

    // No default button: Enter in the code field opens the search window, it does not confirm.
    c.CancelBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::Cancel, QRect(48, 256, 79, 33));
    c.ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(168, 256, 79, 33));

    setTabOrder(c.CityLApcB, c.MDYBtn);
    setTabOrder(c.MDYBtn, c.DMYBtn);
    setTabOrder(c.DMYBtn, c.CancelBtn);
    setTabOrder(c.CancelBtn, c.ExitBtn);
    setTabOrder(c.ExitBtn, c.ExactZonesCB);

    connect(c.CityLApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this,
            [this](Qt::KeyboardModifiers shift, int vk) { CityLApcBKeyUp(shift, vk); });
    connect(c.CityLApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this] { UpdateAccessibleCity(Controls()); });
    connect(c.CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(c.ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
    for (QWidget* control :
         {static_cast<QWidget*>(c.CityLApcB), static_cast<QWidget*>(c.MDYBtn), static_cast<QWidget*>(c.DMYBtn),
          static_cast<QWidget*>(c.CancelBtn), static_cast<QWidget*>(c.ExitBtn), static_cast<QWidget*>(c.ExactZonesCB)})
        WindowParts::IgnoreStrayReleases(control);
    UpdateAccessibleCity(c);
    return c;
}

void TSettingsFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const SettingsControls& c = Controls();
    // FormShow: each showing starts from the settings; SettingsTyped carries over.
    WindowParts::MoveAsStored(this, QPoint(INIUnit::Settings.SettingsLeft, INIUnit::Settings.SettingsTop));
    SettingsIndex = AirportData::FindAirport(INIUnit::Settings.LocalCity);
    c.CityLApcB->setText(MeridelFrmUnit::ToQString(AirportData::AirportCode(SettingsIndex)));
    c.CityLName_F->setText(MeridelFrmUnit::ToQString(AirportData::ShortCityName(SettingsIndex)));
    if (INIUnit::Settings.DateFormat == kMonthFirst)
        c.MDYBtn->setChecked(true);
    else if (INIUnit::Settings.DateFormat == kDayFirst)
        c.DMYBtn->setChecked(true);
    c.ExactZonesCB->setChecked(INIUnit::ExactZonesOn());
    c.CityLApcB->setFocus(Qt::OtherFocusReason);
    UpdateAccessibleCity(c);
}

void TSettingsFrm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // FormHide, whichever way the window closed.
    INIUnit::Settings.LocalCity = MeridelFrmUnit::LocalCode.substr(0, 3);
    WindowParts::StorePosition(this, INIUnit::Settings.SettingsLeft, INIUnit::Settings.SettingsTop);
}

void TSettingsFrm::CityLApcBKeyUp(Qt::KeyboardModifiers shift, int vk) {
    const SettingsControls& c = Controls();
    MeridelFrmUnit::ApcKeyUp(this, c.CityLApcB, c.CityLName_F, SettingsIndex, SettingsTyped, shift, vk);
}

void TSettingsFrm::ExitBtnClick() {
    const SettingsControls& c = Controls(); // never shown: it commits the controls as designed
    const std::string code = c.CityLApcB->text().toStdString();
    MeridelFrmUnit::SetLocalAirport(code, AirportData::AirportGMTOffset(AirportData::FindAirport(code)));
    if (c.MDYBtn->isChecked())
        INIUnit::Settings.DateFormat = kMonthFirst;
    else if (c.DMYBtn->isChecked())
        INIUnit::Settings.DateFormat = kDayFirst;
    // Stored only when changed, so that a file whose user never touched the box keeps its keys.
    if (c.ExactZonesCB->isChecked() != INIUnit::ExactZonesOn())
        INIUnit::Settings.ExactZones = c.ExactZonesCB->isChecked();
    done(QDialog::Accepted);
}

void TSettingsFrm::CancelBtnClick() { done(QDialog::Rejected); }

void TSettingsFrm::reject() { CancelBtnClick(); }

bool TSettingsFrm::eventFilter(QObject* watched, QEvent* event) {
    if (!ControlsBuilt()) // it watches only controls
        return QDialog::eventFilter(watched, event);
    const SettingsControls& c = Controls();
    if (watched == c.CityLName_F && event->type() == QEvent::ToolTip)
        return true;
    if (watched == c.ExactZones_F && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        c.ExactZonesCB->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSettingsFrm::UpdateAccessibleCity(const SettingsControls& c) {
    // A screen reader reads the name, not the caption: keep the city in it.
    c.CityLName_F->setAccessibleName(QStringLiteral("Local airport city: ") + c.CityLName_F->text());
}

} // namespace SettingsFrmUnit
