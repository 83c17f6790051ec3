// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// An airport code field: a flat edit field that reports key releases (with the Windows
// virtual-key code the code-entry table speaks) and the loss of focus.
#pragma once

#include <QLineEdit>
#include <QSet>

class QKeyEvent;

namespace MeridelFrmUnit {

// The Windows virtual-key codes that VirtualKey gives and the code-entry routine reads, by their
// Windows names. Letters and digits are their own ASCII codes ('A' to 'Z', '0' to '9').
namespace Vk {
enum : int {
    Back = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18, // Alt
    Pause = 19,
    Capital = 20,
    Escape = 27,
    Space = 32,
    Prior = 33, // Page Up
    Next = 34,  // Page Down
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    LWin = 91,
    Apps = 93,
    Numpad0 = 96, // to Numpad9 = 105
    Multiply = 106,
    Add = 107,
    Separator = 108,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112, // to F24 = 135
    NumLock = 144,
    Scroll = 145,
    // The punctuation keys, named by what they type on a US keyboard.
    Semicolon = 186,
    Equals = 187,
    Comma = 188,
    Minus = 189,
    Period = 190,
    Slash = 191,
    Grave = 192,
    BracketLeft = 219,
    Backslash = 220,
    BracketRight = 221,
    Apostrophe = 222,
    Oem8 = 223,
    Oem102 = 226, // the extra key of ISO keyboards
};
} // namespace Vk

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
