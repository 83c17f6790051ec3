// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// "Keep in the tray": the icon in the desktop's tray (a StatusNotifierItem where the desktop
// has a watcher, else the XEmbed tray), its tooltip of the three clocks and UTC, and its menu.
// The main window owns the one instance while the setting is on; nothing exists while it is off.
#pragma once

#include "clock/Clock.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace MeridelFrmUnit {

class TMeridelFrm;

// One clock of the tooltip: its code and its row as the window computes it.
struct TrayClock {
    std::string code;
    Clock::ClockRow row; // formatted
};

// The tooltip: a line per clock (code, time, the date when it is not the first clock's,
// "DST" while saving is in effect), then "UTC HH:MM" on the 24-hour clock, then the team: the
// first kTrayMembers of its lines (TrayMemberLine), and "and N more" for the rest of its members.
constexpr std::size_t kTrayMembers = 10;
struct TrayTeam {
    std::vector<std::string> lines; // the first members'
    std::size_t members = 0;        // all of them
};
std::string TrayToolTipText(const std::array<TrayClock, 3>& clocks, double utc, const TrayTeam& team = {});

// A member's line: "Alice, JFK 9:14 AM, at work"; the member's weekday after the time where its
// date is not the PC's ("Ops, SYD 4:14 AM Wed, off").
std::string TrayMemberLine(std::string_view label, std::string_view code, std::string_view time,
                           std::string_view dayMark, std::string_view work);

// Milliseconds from a local date-time to just past the start of the next minute.
int MsToNextMinute(double now);

class MeridelTray : public QObject {
    Q_OBJECT
  public:
    explicit MeridelTray(TMeridelFrm& window);
    ~MeridelTray() override;

    QSystemTrayIcon* Icon() const { return icon_; }
    QMenu* Menu() const { return menu_; }
    // The menu item that turns the tray off again.
    QAction* KeepInTrayItem() const { return keepItem_; }

    // Whether the desktop had a tray at the last look, and a fresh look (the window is shown again
    // when the tray has gone).
    bool Available() const { return available_; }
    bool CheckAvailability();
    // The tooltip worked out now, from the PC's clock.
    void RefreshToolTip();
    // The items' checks and texts as things stand.
    void UpdateMenu();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenu();
    void OnTheMinute();

    TMeridelFrm& window_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* keepItem_ = nullptr;
    QAction* autostartItem_ = nullptr;
    QAction* showHideItem_ = nullptr;
    QTimer minute_; // a child too, so that tests find it
    bool available_ = false;
};

} // namespace MeridelFrmUnit
