// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The day planner window: one day of the local airport as its hours, with the local airport, the
// two city airports and UTC side by side, shaded by the sun and marked for working hours.
#pragma once

#include "flight/FlightTimes.h"
#include "planner/DayPlanner.h"
#include "windows/WindowParts.h"

#include <QDialog>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace PlannerFrmUnit {

class PlanGrid;

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct PlanControls {
    QLineEdit* DateE = nullptr;
    QLabel* DayName_F = nullptr;
    std::array<QLabel*, 4> RowName_F{};                     // local airport, City1, City2, UTC: the code, whole
    std::array<WindowParts::CityNameLabel*, 4> RowCity_F{}; // under it, the city fitted to its line
    PlanGrid* Grid = nullptr;
    QLabel* Note_F = nullptr;
    QPushButton* ExitBtn = nullptr;
};

class TPlanFrm : public WindowParts::BuiltOnFirstUse<PlanControls> {
    Q_OBJECT
  public:
    explicit TPlanFrm(QWidget* parent = nullptr);

    // Set by the main window: shows an instant in its time shifter; false when the instant lies
    // beyond the shifter's week.
    std::function<bool(FlightTimes::UtcTime)> ShowInShifter;

    // Shows a date's plan; a date the planner cannot show leaves the day shown and says why in the
    // note (false).
    bool ShowDate(std::chrono::year_month_day date);
    // A day back or on; over a date the local airport's clocks skipped to the one after it.
    void StepDays(int n);
    void ShowToday();
    void Select(int column);
    void EnterOnSelected();

    std::chrono::year_month_day Date() const { return date_; }
    int Selected() const { return selected_; }
    const DayPlanner::Plan& Plan() const { return plan_; }
    // The selected column in words: "14:00 in Seattle, 22:00 in London, 03:30 Thursday in
    // Bangalore, 22:00 UTC".
    QString ColumnText(int column) const;
    QString CellToolTip(int row, int column) const;

    struct Row {
        int index = 0; // airport position; 0 for UTC
        QString name;  // "Seattle", "UTC"
        QString code;  // "SEA", ""
        DayPlanner::PlaceClockSource source;
        bool hasSun = false; // a built-in airport
    };
    const std::vector<Row>& Rows() const { return rows_; }
    std::string TimeFormat() const { return timeFormat_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    PlanControls BuildControls() override;
    DayPlanner::Plan PlanOf(std::chrono::year_month_day date);
    void ShowRowNames();
    void Refuse(const QString& why);
    std::chrono::year_month_day Today() const;

    std::chrono::year_month_day date_{};
    int selected_ = 0;
    std::vector<Row> rows_;
    DayPlanner::Plan plan_;
    std::string timeFormat_;
    bool writing_ = false; // the window itself is writing the date field
};

// The grid of hours: painted, focusable; its accessible name is the selected column's times.
class PlanGrid : public QWidget {
    Q_OBJECT
  public:
    explicit PlanGrid(TPlanFrm* owner);
    int ColumnWidth() const { return columnWidth_; }
    int RowHeight() const { return rowHeight_; }
    QRect CellRect(int row, int column) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    TPlanFrm* owner_;
    int columnWidth_ = 36;
    int rowHeight_ = 48;
};

// The one window, created with the others at start (CreateWindows) and deleted with them.
extern TPlanFrm* PlanFrm;

} // namespace PlannerFrmUnit
