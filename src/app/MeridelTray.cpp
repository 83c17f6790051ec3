// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/MeridelTray.h"

#include "airports/AirportData.h"
#include "app/MeridelFrmUnit.h"
#include "platform.h"
#include "settings/INIUnit.h"
#include "shared/CodeEntry.h"
#include "team/Team.h"
#include "windows/TeamFrmUnit.h"
#include "zones/AirportZones.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cmath>
#include <optional>

namespace MeridelFrmUnit {
namespace {

// The team's lines as the team window's rows show them now: every member counted, the first few
// worked out.
TrayTeam TeamNow() {
    TrayTeam team;
    if (!INIUnit::Settings.TeamLines || INIUnit::Settings.TeamLines->empty())
        return team;
    const Team::Roster roster = Team::ReadRoster(*INIUnit::Settings.TeamLines);
    const std::vector<const Team::Member*> members = roster.Members();
    team.members = members.size();
    const TeamFrmUnit::Moment moment = TeamFrmUnit::MomentNow();
    for (std::size_t i = 0; i < members.size() && i < kTrayMembers; ++i) {
        const Team::Member* m = members[i];
        const Team::Now now = Team::At(*m, moment.utc, moment.pcOffset);
        team.lines.push_back(TrayMemberLine(Team::ShownLabel(m->label), AirportData::AirportCode(m->index),
                                            TeamFrmUnit::TimeText(now).toStdString(),
                                            TeamFrmUnit::DayMark(now).toStdString(), Team::WorkText(now.work)));
    }
    return team;
}

// The clocks as the window's rows would show them now, live even while the shifter holds the
// window's clocks: the tray answers "what time is it there".
std::string TrayToolTipNow() {
    const auto& s = INIUnit::Settings;
    const Clock::ClockMode mode = INIUnit::ExactZonesOn() ? Clock::ClockMode::Exact : Clock::ClockMode::Rules;
    const std::optional<double> nearUtc =
        mode == Clock::ClockMode::Exact ? std::optional<double>(Platform::UtcNow()) : std::nullopt;
    using AirportZones::ClockAirportAt;
    Clock::ClockBase base =
        Clock::LocalClock(Platform::LocalNow(), LocalOffset, ClockAirportAt(LocalIndex), mode, nearUtc);
    std::array<TrayClock, 3> clocks{{
        {LocalCode, std::move(base.local)},
        {AirportData::AirportCode(City1Index), Clock::CityClock(base, ClockAirportAt(City1Index))},
        {AirportData::AirportCode(City2Index), Clock::CityClock(base, ClockAirportAt(City2Index))},
    }};
    for (TrayClock& c : clocks)
        Clock::FormatRow(c.row, s.DateFormat, s.TimeFormat, ClockFormat);
    return TrayToolTipText(clocks, base.utc, TeamNow());
}

constexpr double kMsPerDay = 86400000.0;
// Past the minute's start, so that a timer that fires a little early still sees the new minute.
constexpr int kPastTheMinuteMs = 20;

} // namespace

std::string TrayMemberLine(std::string_view label, std::string_view code, std::string_view time,
                           std::string_view dayMark, std::string_view work) {
    std::string line(label);
    // A control byte of a hand-written label must not break the tooltip's lines.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    line.append(", ").append(code).append(" ").append(time);
    if (!dayMark.empty())
        line.append(" ").append(dayMark);
    return line.append(", ").append(work);
}

std::string TrayToolTipText(const std::array<TrayClock, 3>& clocks, double utc, const TrayTeam& team) {
    const double localDay = std::floor(clocks[0].row.shown);
    std::string text;
    for (const TrayClock& c : clocks) {
        text += c.code + ' ' + c.row.time;
        if (std::floor(c.row.shown) != localDay && !c.row.date.empty())
            text += ' ' + c.row.date;
        if (c.row.bold)
            text += " DST";
        text += '\n';
    }
    text += "UTC " + Clock::FormatDateTime("hh:nn", utc);
    for (std::size_t i = 0; i < team.lines.size() && i < kTrayMembers; ++i)
        text += '\n' + team.lines[i];
    if (team.members > kTrayMembers)
        text += "\nand " + std::to_string(team.members - kTrayMembers) + " more";
    return text;
}

int MsToNextMinute(double now) {
    const double msOfDay = (now - std::floor(now)) * kMsPerDay;
    const auto intoMinute = static_cast<long long>(std::llround(msOfDay)) % 60000;
    return static_cast<int>(60000 - intoMinute) + kPastTheMinuteMs;
}

MeridelTray::MeridelTray(TMeridelFrm& window) : QObject(&window), window_(window), minute_(this) {
    icon_ = new QSystemTrayIcon(window.windowIcon(), this);
    icon_->setObjectName(QStringLiteral("TrayIcon"));
    BuildMenu();
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click is two clicks already; the middle button does nothing.
        if (reason == QSystemTrayIcon::Trigger)
            window_.TrayIconClick();
    });
    // The XEmbed tray asks the icon for its tooltip as the pointer rests on it: worked out then.
    icon_->installEventFilter(this);
    // Qt takes the XEmbed icon down when the tray goes away; a StatusNotifierItem host goes with
    // its watcher.
    qApp->installEventFilter(this);
    auto* watcher =
        new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { CheckAvailability(); });

    minute_.setObjectName(QStringLiteral("TrayMinuteTimer"));
    minute_.setSingleShot(true);
    minute_.setTimerType(Qt::PreciseTimer);
    connect(&minute_, &QTimer::timeout, this, &MeridelTray::OnTheMinute);

    available_ = QSystemTrayIcon::isSystemTrayAvailable();
    RefreshToolTip();
    icon_->show();
    minute_.start(MsToNextMinute(Platform::LocalNow()));
}

MeridelTray::~MeridelTray() {
    qApp->removeEventFilter(this);
    delete menu_; // a menu has no QObject parent here
}

void MeridelTray::BuildMenu() {
    menu_ = new QMenu;
    menu_->setObjectName(QStringLiteral("TrayMenu"));
    window_.AddCommandItems(*menu_, true);
    menu_->addSeparator();
    keepItem_ = window_.AddKeepInTrayItem(*menu_);
    autostartItem_ = window_.AddAutostartItem(*menu_);
    menu_->addSeparator();
    showHideItem_ = menu_->addAction(QString());
    showHideItem_->setObjectName(QStringLiteral("ShowHideItem"));
    connect(showHideItem_, &QAction::triggered, this, [this] { window_.TrayIconClick(); });
    QAction* exit = menu_->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("ExitItem"));
    // Out of the tray the program ends even from the time shifter: the window may not be on screen.
    connect(exit, &QAction::triggered, this, [] { Platform::RequestEnd(); });
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        CheckAvailability();
        UpdateMenu();
    });
    UpdateMenu();
}

void MeridelTray::UpdateMenu() {
    window_.UpdateKeepInTrayItem(keepItem_);
    window_.UpdateAutostartItem(autostartItem_);
    const bool shown = window_.isVisible() && !window_.isMinimized();
    showHideItem_->setText(shown ? QStringLiteral("H&ide") : QStringLiteral("Sh&ow"));
}

bool MeridelTray::CheckAvailability() {
    available_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (!available_)
        window_.TrayGone();
    return available_;
}

void MeridelTray::RefreshToolTip() {
    if (Platform::EndRequested())
        return; // a failed check is on its way out: no second report from here
    const QString text = QString::fromStdString(TrayToolTipNow());
    if (icon_->toolTip() != text)
        icon_->setToolTip(text);
}

void MeridelTray::OnTheMinute() {
    CheckAvailability();
    RefreshToolTip();
    minute_.start(MsToNextMinute(Platform::LocalNow()));
}

bool MeridelTray::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == icon_)
        RefreshToolTip();
    else if (event->type() == QEvent::Hide && watched->isWidgetType() &&
             watched->objectName() == QLatin1String("QSystemTrayIconSys"))
        QTimer::singleShot(0, this, [this] { CheckAvailability(); });
    return QObject::eventFilter(watched, event);
}

} // namespace MeridelFrmUnit
