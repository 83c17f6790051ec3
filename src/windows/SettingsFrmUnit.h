// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The settings window: the airport whose time zone the PC's clock follows, the order of day and
// month in dates, and whether the clocks come from the PC's time-zone database.
#pragma once

#include "windows/WindowParts.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace MeridelFrmUnit {
class AirportCodeEdit;
}

namespace SettingsFrmUnit {

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct SettingsControls {
    QWidget* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    MeridelFrmUnit::AirportCodeEdit* CityLApcB = nullptr;
    QLabel* CityLName_F = nullptr;
    QRadioButton* MDYBtn = nullptr;
    QLabel* CityLName_F1 = nullptr;
    QRadioButton* DMYBtn = nullptr;
    QLabel* CityLName_F2 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
    // Exact time zones, under the date order; last in the tab order, after OK.
    QCheckBox* ExactZonesCB = nullptr;
    QLabel* ExactZones_F = nullptr;
};

class TSettingsFrm : public WindowParts::BuiltOnFirstUse<SettingsControls> {
    Q_OBJECT
  public:
    explicit TSettingsFrm(QWidget* parent = nullptr);

    void CityLApcBKeyUp(Qt::KeyboardModifiers shift, int vk);
    void ExitBtnClick();
    void CancelBtnClick();

  public slots:
    void reject() override; // Escape and the close box: Cancel

  protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void hideEvent(QHideEvent* event) override; // FormHide
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SettingsControls BuildControls() override;
    void UpdateAccessibleCity(const SettingsControls& c);
};

extern TSettingsFrm* SettingsFrm;

} // namespace SettingsFrmUnit

namespace SettingsFrmUnit {
extern int SettingsIndex;
extern std::string SettingsTyped;
void ResetForTests(); // the module's state as at program start
} // namespace SettingsFrmUnit
