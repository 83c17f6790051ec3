// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "shared/AirportCodeEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <string>

namespace MeridelFrmUnit {

namespace {

// Keys that are not characters, as Windows numbers them.
int NamedKey(int key) {
    switch (key) {
    case Qt::Key_Backspace: return Vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Vk::Tab;
    case Qt::Key_Clear: return Vk::Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Vk::Return;
    case Qt::Key_Shift: return Vk::Shift;
    case Qt::Key_Control: return Vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Vk::Menu;
    case Qt::Key_Pause: return Vk::Pause;
    case Qt::Key_CapsLock: return Vk::Capital;
    case Qt::Key_Escape: return Vk::Escape;
    case Qt::Key_Space: return Vk::Space;
    case Qt::Key_PageUp: return Vk::Prior;
    case Qt::Key_PageDown: return Vk::Next;
    case Qt::Key_End: return Vk::End;
    case Qt::Key_Home: return Vk::Home;
    case Qt::Key_Left: return Vk::Left;
    case Qt::Key_Up: return Vk::Up;
    case Qt::Key_Right: return Vk::Right;
    case Qt::Key_Down: return Vk::Down;
    case Qt::Key_Print: return Vk::Snapshot;
    case Qt::Key_Insert: return Vk::Insert;
    case Qt::Key_Delete: return Vk::Delete;
    case Qt::Key_Meta: return Vk::LWin;
    case Qt::Key_Menu: return Vk::Apps;
    case Qt::Key_NumLock: return Vk::NumLock;
    case Qt::Key_ScrollLock: return Vk::Scroll;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return Vk::F1 + (key - Qt::Key_F1);
    return 0;
}

// The keypad: digits are VK_NUMPAD0..9, the operators have codes of their own. Navigation
// keys of the keypad (NumLock off) are the navigation keys, as on Windows.
int KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Vk::Numpad0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return Vk::Multiply;
    case Qt::Key_Plus: return Vk::Add;
    case Qt::Key_Comma: return Vk::Separator;
    case Qt::Key_Minus: return Vk::Subtract;
    case Qt::Key_Period: return Vk::Decimal;
    case Qt::Key_Slash: return Vk::Divide;
    default: return NamedKey(key);
    }
}

// Every printable ASCII character a US keyboard types, mapped to the key that types it:
// the shifted symbols of the digit row count as their digit, those of the punctuation keys
// as their OEM code (186..192, 219..222).
int UsLayoutKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return Vk::Semicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return Vk::Equals;
    case Qt::Key_Comma:
    case Qt::Key_Less: return Vk::Comma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return Vk::Minus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return Vk::Period;
    case Qt::Key_Slash:
    case Qt::Key_Question: return Vk::Slash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return Vk::Grave;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return Vk::BracketLeft;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return Vk::Backslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return Vk::BracketRight;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return Vk::Apostrophe;
    default: return 0;
    }
}

} // namespace

int VirtualKeyFromKeycode(quint32 keycode) {
    // X11/Wayland keycodes (evdev + 8) of the main block, by position on a US keyboard.
    static constexpr struct {
        quint32 first;
        const char* keys;
    } rows[] = {
        {10, "1234567890"},
        {24, "QWERTYUIOP"},
        {38, "ASDFGHJKL"},
        {52, "ZXCVBNM"},
    };
    for (const auto& row : rows) {
        const quint32 n = static_cast<quint32>(std::char_traits<char>::length(row.keys));
        if (keycode >= row.first && keycode < row.first + n)
            return row.keys[keycode - row.first];
    }
    switch (keycode) {
    case 20: return Vk::Minus;
    case 21: return Vk::Equals;
    case 34: return Vk::BracketLeft;
    case 35: return Vk::BracketRight;
    case 47: return Vk::Semicolon;
    case 48: return Vk::Apostrophe;
    case 49: return Vk::Grave;
    case 51: return Vk::Backslash;
    case 59: return Vk::Comma;
    case 60: return Vk::Period;
    case 61: return Vk::Slash;
    case 94: return Vk::Oem102;
    default: return 0;
    }
}

int VirtualKey(const QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & Qt::KeypadModifier)
        return KeypadKey(key);
    if (const int named = NamedKey(key))
        return named;
    if (const int us = UsLayoutKey(key))
        return us;
    // A layout whose keys type no ASCII (Cyrillic, Greek...): fall back on the key's place,
    // which X11 and Wayland report as the keycode.
    static const bool keycodesKnown = [] {
        const QString p = QGuiApplication::platformName();
        return p == QLatin1String("xcb") || p.startsWith(QLatin1String("wayland"));
    }();
    if (keycodesKnown && event->nativeScanCode() != 0)
        return VirtualKeyFromKeycode(event->nativeScanCode());
    return 0;
}

namespace {
// The same physical key at press and release, whatever the modifiers made of it in between
// (1 pressed, Shift pressed, then the key comes up as !).
quint32 KeyIdentity(const QKeyEvent* event) {
    return event->nativeScanCode() != 0 ? event->nativeScanCode() : 0x80000000u | quint32(event->key());
}
} // namespace

AirportCodeEdit::AirportCodeEdit(QWidget* parent) : QLineEdit(parent) {}

void AirportCodeEdit::keyPressEvent(QKeyEvent* event) {
    const bool command = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (command)
        typing_.remove(KeyIdentity(event));
    else
        typing_.insert(KeyIdentity(event));
    // Alt+letter is a window command (Alt+H, Alt+F...): the field sees it but, like a native
    // edit field, types nothing for it.
    if (event->modifiers() & Qt::AltModifier) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AirportCodeEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && typing_.remove(KeyIdentity(event)))
        emit keyUp(event->modifiers(), VirtualKey(event));
}

void AirportCodeEdit::focusInEvent(QFocusEvent* event) {
    ShowSelection(true);
    QLineEdit::focusInEvent(event);
}

void AirportCodeEdit::focusOutEvent(QFocusEvent* event) {
    typing_.clear();
    QLineEdit::focusOutEvent(event);
    ShowSelection(false);
    emit focusLost();
}

void AirportCodeEdit::showEvent(QShowEvent* event) {
    ShowSelection(hasFocus());
    QLineEdit::showEvent(event);
}

void AirportCodeEdit::ShowSelection(bool shown) {
    QPalette pal = palette();
    const QPalette app = QApplication::palette(this);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight,
                     shown ? app.color(group, QPalette::Highlight) : pal.color(group, QPalette::Base));
        pal.setColor(group, QPalette::HighlightedText,
                     shown ? app.color(group, QPalette::HighlightedText) : pal.color(group, QPalette::Text));
    }
    setPalette(pal);
}

} // namespace MeridelFrmUnit
