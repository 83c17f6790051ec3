// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The main window: three live clocks, the code fields, the time shifter, window behaviour.
#pragma once

#include "clock/Clock.h"
#include "flight/FlightTimes.h"
#include "platform.h"
#include "shared/CodeEntry.h"
#include "windows/WindowParts.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <string>
#include <string_view>

class QAbstractButton;
class QAction;
class QApplication;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QShowEvent;
class QSlider;
class QTimer;

// Registers the main window's pictures (rendered at build time) and fonts (meridel.qrc); the
// library is static.
void InitMeridelResources();

namespace MeridelFrmUnit {

class AirportCodeEdit;
class MeridelTray;
class TMeridelFrm;
extern TMeridelFrm* MeridelFrm;

extern std::string City1Typed, City2Typed;
extern double ShiftBase;
extern int GrabX, GrabY;

// Recomputes the three clocks for a moment (the PC's local time, or the shifted one) and
// writes the labels, their boldness and their hints.
void RefreshClocks(double moment);

// The program's start and end, shared by main() and the tests:
// InstallQtPlatform puts in the real seams (sound, boxes, end of the event loop), the fonts
// and the handlers of SIGTERM, SIGINT and SIGHUP; CreateWindows creates the main window (its
// constructor runs FormCreate), then the settings, help, search, flight times and day planner
// windows, and shows the main window (the team window waits until it is first opened); DestroyWindows
// deletes them in the reverse order, the main window last (FormDestroy writes the settings file).
void InstallQtPlatform(QApplication& app);
void LoadFonts();

void CreateWindows();
void DestroyWindows();

// The module's own state back to its start values (tests).
void ResetForTests();

// A city's name in a row of the main window (the planner's rows fit theirs the same way).
using WindowParts::CityNameLabel;

class TMeridelFrm : public QWidget {
    Q_OBJECT
  public:
    TMeridelFrm();
    ~TMeridelFrm() override;

    QWidget* BackgroundGrey;
    QWidget* Background;
    QAbstractButton* HelpBtn;
    QAbstractButton* SearchBtn;
    QAbstractButton* CalcBtn;
    QAbstractButton* SettingsBtn;
    QAbstractButton* MinimizeBtn;
    QAbstractButton* ExitBtn;
    QLabel* LocalDate_F;
    QLabel* LocalTime_F;
    QLabel* LocalCity_F;
    QLabel* Label9;
    QLabel* City1Date_F;
    QLabel* City1Time_F;
    AirportCodeEdit* City1ApcB;
    QLabel* City1Name_F;
    QLabel* City2Date_F;
    QLabel* City2Time_F;
    AirportCodeEdit* City2ApcB;
    QLabel* City2Name_F;
    QSlider* TimeCalcTB;
    QLabel* TimeCalcF;
    QTimer* Timer1;

    void FormCreate();
    void FormDestroy();
    void Timer1Timer();

    void HelpBtnClick();
    void SearchBtnClick();
    void CalcBtnClick();
    void SettingsBtnClick();
    void MinimizeBtnClick();
    void ExitBtnClick();

    void HelpBtnEnter();
    void HelpBtnExit();
    void SearchBtnEnter();
    void SearchBtnExit();
    void CalcBtnEnter();
    void CalcBtnExit();
    void SettingsBtnEnter();
    void SettingsBtnExit();
    void MinimizeBtnEnter();
    void MinimizeBtnExit();
    void ExitBtnEnter();
    void ExitBtnExit();

    void City1ApcBKeyUp(Qt::KeyboardModifiers shift, int vk);
    void City2ApcBKeyUp(Qt::KeyboardModifiers shift, int vk);
    void City1ApcBExit();
    void City2ApcBExit();

    void TimeCalcTBChange();

    // Keyboard preview: true when the key was used up (Escape).
    bool FormKeyDown(QKeyEvent* event);

    // Beyond the buttons: a menu of every command (right click on the background, the Menu key,
    // Shift+F10) and the flight times window it opens.
    void ShowCommandMenu(const QPoint& globalPos);
    void FlightTimesClick();
    // The day planner window; Enter on one of its hours comes back through ShowInShifter.
    void DayPlannerClick();
    // The team window, created the first time it is opened; Enter on a member puts its code into City2.
    void TeamClick();
    // Turns the time shifter on (if off) at the slider position nearest the instant; false, with
    // nothing changed, when that lies beyond the slider's week.
    bool ShowInShifter(FlightTimes::UtcTime utc);
    // The items the command menu and the tray's menu share: the commands (from the tray each
    // first shows the window), and the two switches, checked as things stand when updated.
    void AddCommandItems(QMenu& menu, bool fromTray);
    QAction* AddKeepInTrayItem(QMenu& menu);
    QAction* AddAutostartItem(QMenu& menu);
    void UpdateKeepInTrayItem(QAction* item) const;
    void UpdateAutostartItem(QAction* item) const;

    // "Keep in the tray" (TrayIcon in the settings): the tray icon exists while it is on.
    MeridelTray* Tray = nullptr;
    void KeepInTrayClick(bool on);
    // "Start with my desktop session": writes or removes the autostart entry.
    void AutostartClick(bool on);
    // On, and the desktop has a tray to come back from.
    bool TrayInUse() const;
    // Left click on the tray icon: shows and raises a hidden or minimised window, hides a shown one.
    void TrayIconClick();
    void HideToTray();
    void ShowFromTray();
    // The desktop's tray has gone: a hidden window is shown, so the user is never left without one.
    void TrayGone();

    void BackgroundMouseDown(QMouseEvent* event);
    void BackgroundMouseMove(QMouseEvent* event);

    void AppPropsActivate();
    void AppPropsDeactivate();
    void AppPropsMinimize();
    void AppPropsRestore();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    // While the window is hidden in the tray no tick runs; shown again, the clocks start at once
    // (unless the time shifter holds them).
    void StopClocksWhileHidden();
    void RestartClocksWhenShown();
    // With the tray in use, a minimised window leaves the task bar for the tray.
    void HideMinimisedToTray();
    void ShrinkButton(QAbstractButton* button, bool focused);
    void ShowCityRow(QLineEdit* field, QLabel* label, int index);

    // A visible clock never stands still: minimising stops the timer only while the window is
    // really hidden, and the window coming back on screen (shown, exposed, activated) starts it
    // again, outside shift mode. Some window systems never hide a minimised window (sway) and
    // never say that it stayed.
    bool IsOnScreen() const;
    void WindowBackOnScreen();
    void ExposureChanged(bool exposed);
    void CheckMinimiseTookEffect();

    bool exposed_ = false;
    // The window system moves the window in this drag (BackgroundMouseDown).
    bool systemMoveStarted_ = false;
};

} // namespace MeridelFrmUnit
