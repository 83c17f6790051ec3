// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The flight times window: two airports and three values (departure, flight time, arrival);
// whichever two the user typed last decide the third.
#pragma once

#include "windows/WindowParts.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MeridelFrmUnit {
class AirportCodeEdit;
}

namespace FlightFrmUnit {

// The window's controls, built on first use (WindowParts::BuiltOnFirstUse).
struct FlightControls {
    MeridelFrmUnit::AirportCodeEdit* FromApcB = nullptr;
    QLabel* FromName_F = nullptr;
    MeridelFrmUnit::AirportCodeEdit* ToApcB = nullptr;
    QLabel* ToName_F = nullptr;
    QLineEdit* DepartE = nullptr;
    QLabel* DepartZulu_F = nullptr; // the departure in UTC, "0215Z"
    QLabel* DepartNote_F = nullptr;
    QLineEdit* DurationE = nullptr;
    QLabel* DurationNote_F = nullptr;
    QLineEdit* ArriveE = nullptr;
    QLabel* ArriveZulu_F = nullptr;
    QLabel* ArriveNote_F = nullptr;
    // The night time under the rule chosen (FAA first), its stretches in the tooltip.
    QComboBox* NightRuleC = nullptr;
    QLabel* Night_F = nullptr;
    QLabel* Result_F = nullptr;
    QPushButton* ExitBtn = nullptr;
};

class TFlightFrm : public WindowParts::BuiltOnFirstUse<FlightControls> {
    Q_OBJECT
  public:
    explicit TFlightFrm(QWidget* parent = nullptr);

    enum Value { Departure, Duration, Arrival };

    // Recomputes the value the user did not give last; called on every change.
    void Recalculate();
    // The value the window computes now (the one typed least recently).
    Value Computed() const { return order_[2]; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    FlightControls BuildControls() override;
    void Typed(Value value);
    QLineEdit* Edit(Value value);
    QLabel* Note(Value value);
    void SetComputed(Value value, const QString& text, const QString& note, bool dst);

    Value order_[3] = {Departure, Duration, Arrival}; // most recently typed first
    bool writing_ = false;                            // the window itself is filling a field
};

// The one window, created with the others at start (CreateWindows) and deleted with them.
extern TFlightFrm* FlightFrm;
extern int FromIndex, ToIndex;
extern std::string FromTyped, ToTyped;
void ResetForTests();

} // namespace FlightFrmUnit
