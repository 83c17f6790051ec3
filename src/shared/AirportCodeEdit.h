// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// An airport code field: a flat edit field that reports key releases (with the Windows
// virtual-key code the code-entry table speaks) and the loss of focus.
#pragma once

#include <QLineEdit>
#include <QSet>

class QKeyEvent;

namespace MeridelFrmUnit {

// The Windows virtual-key code of a Qt key event: letters and digits by key (not by the
// character typed), keypad digits not as digits, US-layout punctuation as 186..192, 219..223;
// 0 for a key without one.
int VirtualKey(const QKeyEvent* event);
// The code of a key by its place on a US keyboard, from an X11/Wayland keycode; used when the
// layout types no ASCII for the key. 0 outside the main block.
int VirtualKeyFromKeycode(quint32 keycode);

class AirportCodeEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit AirportCodeEdit(QWidget* parent = nullptr);

  signals:
    void keyUp(Qt::KeyboardModifiers modifiers, int virtualKey);
    void focusLost();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // As in a native edit field, the selection shows only while the field has the focus.
    void ShowSelection(bool shown);

    // Keys pressed in this field as typing (without Alt or Ctrl) and not yet released. Only
    // their releases are keys typed here: Alt+T let go Alt first, for one, leaves the time
    // shifter with the focus here and T still to come up.
    QSet<quint32> typing_;
};

} // namespace MeridelFrmUnit
