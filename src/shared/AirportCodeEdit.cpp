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
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    return 0;
}

// The keypad: digits are VK_NUMPAD0..9, the operators have codes of their own. Navigation
// keys of the keypad (NumLock off) are the navigation keys, as on Windows.
int KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Comma: return 108;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: return 110;
    case Qt::Key_Slash: return 111;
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
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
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
    case 20: return 189; // -
    case 21: return 187; // =
    case 34: return 219; // [
    case 35: return 221; // ]
    case 47: return 186; // ;
    case 48: return 222; // '
    case 49: return 192; // `
    case 51: return 220; // backslash
    case 59: return 188; // ,
    case 60: return 190; // .
    case 61: return 191; // /
    case 94: return 226; // the extra key of ISO keyboards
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
