// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The team window: the members of the [team] section, one row each, with their local time, offset
// from the PC, working state and sun; members are added, renamed, moved and removed by keys.
#pragma once

#include "flight/FlightTimes.h"
#include "team/Team.h"
#include "windows/WindowParts.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace MeridelFrmUnit {
class AirportCodeEdit;
}

namespace TeamFrmUnit {

// The moment the team's clocks show: UTC to the minute, the PC's offset from it, and the seconds
// into the minute for a time format that shows them.
struct Moment {
    FlightTimes::UtcTime utc{};
    std::chrono::minutes pcOffset{0};
    double seconds = 0;
};
Moment MomentNow();
// The member's time in the settings' time format, as the main window writes its clocks.
QString TimeText(const Team::Now& now, double seconds = 0);
// The member's weekday ("Tue") where its date is not the PC's; "" where it is.
QString DayMark(const Team::Now& now);
// The time format shows seconds (or milliseconds): the rows then change every second.
bool ShowsSeconds();

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct TeamControls {
    QLabel* Keys_F = nullptr;
    QTreeWidget* TeamList = nullptr;
    QLabel* Note_F = nullptr;
    // Adding a member, or renaming one: its code (adding only) and its label.
    QLabel* CodeLabel = nullptr;
    MeridelFrmUnit::AirportCodeEdit* CodeApcB = nullptr;
    QLabel* CodeName_F = nullptr;
    QLabel* LabelLabel = nullptr;
    QLineEdit* LabelE = nullptr;
    QPushButton* ExitBtn = nullptr;
};

class TTeamFrm : public WindowParts::BuiltOnFirstUse<TeamControls> {
    Q_OBJECT
  public:
    explicit TTeamFrm(QWidget* parent = nullptr);

    // The list's columns.
    enum Column { LabelCol, CodeCol, CityCol, TimeCol, DayCol, FromYouCol, WorkCol, SunCol, ColumnCount };

    // What a row of the list stands for: a line of the section, read as a member or not.
    struct Row {
        std::size_t line = 0;
        bool member = false;
    };
    const std::vector<Row>& Rows() const { return rows_; }
    const Team::Roster& Roster() const { return roster_; }

    // The airport Enter chose (its working-table position), 0 when none: read once the window is closed.
    int ChosenIndex() const { return chosen_; }

    // The rows' times now; the window does it itself on the minute (or second) while shown.
    void Refresh();
    // The keys' work, on the selected row.
    void StartAdd();
    void StartRename();
    void DeleteSelected();
    void MoveSelected(int by);
    void EnterOnSelected();
    void CommitEdit();
    void CancelEdit();
    bool Editing() const { return editing_ != Edit::None; }

    // The timer of the rows (tests).
    QTimer& Ticker() { return ticker_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TeamControls BuildControls() override;
    // Reads the section again and lists it, the row of `selectLine` selected.
    void Reload(std::ptrdiff_t selectLine);
    // The section changed by the window: written back at the end of the run.
    void Changed(std::ptrdiff_t selectLine);
    int SelectedRow() const;
    void ShowPanel(bool shown);
    void ArmTicker();

    enum class Edit { None, Adding, Renaming };
    Team::Roster roster_;
    std::vector<Row> rows_;
    std::size_t unlisted_ = 0; // unreadable lines past those listed
    Edit editing_ = Edit::None;
    int codeIndex_ = 0;
    std::string codeTyped_;
    int chosen_ = 0;
    QTimer ticker_;
};

// The one window, created when first opened (TMeridelFrm::TeamClick) and deleted with the others.
extern TTeamFrm* TeamFrm;

} // namespace TeamFrmUnit
