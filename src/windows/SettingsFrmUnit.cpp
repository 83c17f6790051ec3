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

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

TSettingsFrm::TSettingsFrm(QWidget* parent) : BuiltOnFirstShowing(parent) {
    WindowParts::SetUpWindow(this, "SettingsFrm", QStringLiteral("Meridel Settings"), Qt::WindowMinimizeButtonHint);
    setFixedSize(300, 300);
}

void TSettingsFrm::BuildControls() {
    Image1 = new WindowParts::Picture(QStringLiteral(":/windows/settings-background.svg"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 300, 300);

    Label1 = MakeLabel(this, "Label1",
                       QStringLiteral("The Meridel program needs to know the timezone to which your PC is set. Tell "
                                      "it here by specifying an airport code for an airport in the same timezone."),
                       8, 8, 280, 104);
    Label1->setWordWrap(true);
    Label1->setAccessibleName(Label1->text());

    CityLApcB = new MeridelFrmUnit::AirportCodeEdit(this);
    CityLApcB->setObjectName(QStringLiteral("CityLApcB"));
    CityLApcB->setGeometry(48, 120, 56, 25);
    CityLApcB->setFrame(false);
    CityLApcB->setText(QStringLiteral("SEA"));
    CityLApcB->setToolTip(QStringLiteral("Airport Code(f1/help)"));
    WindowParts::SetBackground(CityLApcB, WindowParts::FieldColour());
    CityLApcB->setAccessibleName(QStringLiteral("Local airport code"));
    CityLApcB->setAccessibleDescription(QStringLiteral("Airport in the time zone of this PC; F1 or Enter searches"));

    CityLName_F = MakeLabel(this, "CityLName_F", QStringLiteral("Xxxxxxxxxxx"), 120, 120, 136, 25);
    // The code-entry routine gives the label a hint; this window does not show it.
    CityLName_F->installEventFilter(this);

    MDYBtn = new QRadioButton(this);
    MDYBtn->setObjectName(QStringLiteral("MDYBtn"));
    MDYBtn->setGeometry(88, 156, 16, 21);
    WindowParts::SetBackground(MDYBtn, WindowParts::FieldColour());
    MDYBtn->setAccessibleName(QStringLiteral("M-D-Y Dates"));
    CityLName_F1 = MakeLabel(this, "CityLName_F1", QStringLiteral("M-D-Y Dates"), 120, 156, 136, 25);
    CityLName_F1->setAccessibleName(CityLName_F1->text());

    DMYBtn = new QRadioButton(this);
    DMYBtn->setObjectName(QStringLiteral("DMYBtn"));
    DMYBtn->setGeometry(88, 180, 16, 21);
    WindowParts::SetBackground(DMYBtn, WindowParts::FieldColour());
    DMYBtn->setAccessibleName(QStringLiteral("D-M-Y Dates"));
    CityLName_F2 = MakeLabel(this, "CityLName_F2", QStringLiteral("D-M-Y Dates"), 120, 180, 136, 25);
    CityLName_F2->setAccessibleName(CityLName_F2->text());

    // Not one of the window's designed controls: drawn like the radio buttons, with its caption
    // beside it, and reached last with Tab so that the others keep their places.
    ExactZonesCB = new QCheckBox(this);
    ExactZonesCB->setObjectName(QStringLiteral("ExactZonesCB"));
    ExactZonesCB->setGeometry(88, 210, 16, 21);
    WindowParts::SetBackground(ExactZonesCB, WindowParts::FieldColour());
    ExactZonesCB->setAccessibleName(QStringLiteral("Exact time zones (from this PC)"));
    ExactZonesCB->setAccessibleDescription(
        QStringLiteral("Clocks from this PC's time-zone database instead of the airports' rules"));
    ExactZones_F =
        MakeLabel(this, "ExactZones_F", QStringLiteral("Exact time zones (from this PC)"), 120, 210, 168, 42);
    ExactZones_F->setWordWrap(true);
    ExactZones_F->setAccessibleName(ExactZones_F->text());
    ExactZones_F->installEventFilter(this); // a click on the caption ticks the box

    // No default button: Enter in the code field opens the search window, it does not confirm.
    CancelBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::Cancel, QRect(48, 256, 79, 33));
    ExitBtn = WindowParts::MakeDialogButton(this, WindowParts::DialogButton::OK, QRect(168, 256, 79, 33));

    setTabOrder(CityLApcB, MDYBtn);
    setTabOrder(MDYBtn, DMYBtn);
    setTabOrder(DMYBtn, CancelBtn);
    setTabOrder(CancelBtn, ExitBtn);
    setTabOrder(ExitBtn, ExactZonesCB);

    connect(CityLApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this,
            [this](Qt::KeyboardModifiers shift, int vk) { CityLApcBKeyUp(shift, vk); });
    connect(CityLApcB, &MeridelFrmUnit::AirportCodeEdit::keyUp, this, [this] { UpdateAccessibleCity(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
    for (QWidget* control :
         {static_cast<QWidget*>(CityLApcB), static_cast<QWidget*>(MDYBtn), static_cast<QWidget*>(DMYBtn),
          static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(ExitBtn), static_cast<QWidget*>(ExactZonesCB)})
        WindowParts::IgnoreStrayReleases(control);
    UpdateAccessibleCity();
}

void TSettingsFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // FormShow: each showing starts from the settings; SettingsTyped carries over.
    move(INIUnit::Settings.SettingsLeft, INIUnit::Settings.SettingsTop);
    SettingsIndex = AirportData::FindAirport(INIUnit::Settings.LocalCity);
    CityLApcB->setText(MeridelFrmUnit::ToQString(AirportData::AirportCode(SettingsIndex)));
    CityLName_F->setText(MeridelFrmUnit::ToQString(AirportData::ShortCityName(SettingsIndex)));
    if (INIUnit::Settings.DateFormat == kMonthFirst)
        MDYBtn->setChecked(true);
    else if (INIUnit::Settings.DateFormat == kDayFirst)
        DMYBtn->setChecked(true);
    ExactZonesCB->setChecked(INIUnit::ExactZonesOn());
    CityLApcB->setFocus(Qt::OtherFocusReason);
    UpdateAccessibleCity();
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
    EnsureControls();
    MeridelFrmUnit::ApcKeyUp(this, CityLApcB, CityLName_F, SettingsIndex, SettingsTyped, shift, vk);
}

void TSettingsFrm::ExitBtnClick() {
    EnsureControls(); // never shown: it commits the controls as designed
    const std::string code = CityLApcB->text().toStdString();
    MeridelFrmUnit::SetLocalAirport(code, AirportData::AirportGMTOffset(AirportData::FindAirport(code)));
    if (MDYBtn->isChecked())
        INIUnit::Settings.DateFormat = kMonthFirst;
    else if (DMYBtn->isChecked())
        INIUnit::Settings.DateFormat = kDayFirst;
    // Stored only when changed, so that a file whose user never touched the box keeps its keys.
    if (ExactZonesCB->isChecked() != INIUnit::ExactZonesOn())
        INIUnit::Settings.ExactZones = ExactZonesCB->isChecked();
    done(QDialog::Accepted);
}

void TSettingsFrm::CancelBtnClick() { done(QDialog::Rejected); }

void TSettingsFrm::reject() { CancelBtnClick(); }

bool TSettingsFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CityLName_F && event->type() == QEvent::ToolTip)
        return true;
    if (watched == ExactZones_F && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ExactZonesCB->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSettingsFrm::UpdateAccessibleCity() {
    // A screen reader reads the name, not the caption: keep the city in it.
    CityLName_F->setAccessibleName(QStringLiteral("Local airport city: ") + CityLName_F->text());
}

} // namespace SettingsFrmUnit
