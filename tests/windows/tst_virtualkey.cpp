// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// Qt key events to the Windows virtual-key codes that the code-entry table speaks.
#include "shared/AirportCodeEdit.h"

#include <QKeyEvent>
#include <QtTest>

using MeridelFrmUnit::VirtualKey;
using MeridelFrmUnit::VirtualKeyFromKeycode;

// Checks two mappings to virtual-key codes: VirtualKey, which takes a Qt key event, and
// VirtualKeyFromKeycode, which takes a native keycode. Qt Test pairs each test slot with the slot
// of the same name plus _data: the _data slot fills a table, then the test slot runs once per row
// and fetches that row's columns by name. Rows share no state, so one that fails does not stop the
// others. In both tables an expected 0 means that the key has no code.
class TestVirtualKey : public QObject {
    Q_OBJECT

  private slots:
    void byKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("vk");
        // Plain ints, because a streamed value must have exactly the type its column declares;
        // byKey casts them back to Qt::KeyboardModifiers.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;

        // Letters by key: case and Shift do not change the code.
        QTest::newRow("a") << int(Qt::Key_A) << none << "a" << 65;
        QTest::newRow("shift+A") << int(Qt::Key_A) << shift << "A" << 65;
        QTest::newRow("caps lock z") << int(Qt::Key_Z) << none << "Z" << 90;
        // Digits by key; the shifted symbols of the digit row are still their digit key.
        QTest::newRow("0") << int(Qt::Key_0) << none << "0" << 48;
        QTest::newRow("9") << int(Qt::Key_9) << none << "9" << 57;
        // Qt reports the symbol typed, not the key pressed, so Shift+1 arrives as Key_Exclam and
        // has to be led back to digit 1: 48 + 1 = 49.
        QTest::newRow("shift+1 types !") << int(Qt::Key_Exclam) << shift << "!" << 49;
        QTest::newRow("shift+2 types @") << int(Qt::Key_At) << shift << "@" << 50;
        QTest::newRow("shift+6 types ^") << int(Qt::Key_AsciiCircum) << shift << "^" << 54;
        QTest::newRow("shift+9 types (") << int(Qt::Key_ParenLeft) << shift << "(" << 57;
        // The 0 key sits after 9 on the row but has the lowest code, 48, so counting on from 9
        // (57) would give a wrong 58.
        QTest::newRow("shift+0 types )") << int(Qt::Key_ParenRight) << shift << ")" << 48;
        // Keypad digits are not digit keys; keypad operators have codes of their own.
        QTest::newRow("keypad 0") << int(Qt::Key_0) << pad << "0" << 96;
        // Only the keypad modifier tells this from the digit row: 96 + 7 = 103 here, against 48 +
        // 7 = 55 without it.
        QTest::newRow("keypad 7") << int(Qt::Key_7) << pad << "7" << 103;
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << pad << "*" << 106;
        // The same Key_Plus with Shift instead of the keypad modifier is expected as 187 further
        // down, so the modifier must be looked at before the symbol.
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << "+" << 107;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << pad << "-" << 109;
        QTest::newRow("keypad .") << int(Qt::Key_Period) << pad << "." << 110;
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << pad << "/" << 111;
        // Qt has separate keys for Enter and Return, but both must give 13.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << pad << "\r" << 13;
        // The keypad modifier is still set here, yet the code must equal that of the ordinary Home
        // key, 36.
        QTest::newRow("keypad home, num lock off") << int(Qt::Key_Home) << pad << "" << 36;
        QTest::newRow("keypad left, num lock off") << int(Qt::Key_Left) << pad << "" << 37;
        // The punctuation keys of a US keyboard, plain and shifted.
        QTest::newRow(";") << int(Qt::Key_Semicolon) << none << ";" << 186;
        // Both symbols of a key share one code, so a colon gives the semicolon's 186.
        QTest::newRow(":") << int(Qt::Key_Colon) << shift << ":" << 186;
        QTest::newRow("=") << int(Qt::Key_Equal) << none << "=" << 187;
        QTest::newRow("+") << int(Qt::Key_Plus) << shift << "+" << 187;
        QTest::newRow(",") << int(Qt::Key_Comma) << none << "," << 188;
        QTest::newRow("<") << int(Qt::Key_Less) << shift << "<" << 188;
        QTest::newRow("-") << int(Qt::Key_Minus) << none << "-" << 189;
        QTest::newRow("_") << int(Qt::Key_Underscore) << shift << "_" << 189;
        QTest::newRow(".") << int(Qt::Key_Period) << none << "." << 190;
        QTest::newRow(">") << int(Qt::Key_Greater) << shift << ">" << 190;
        QTest::newRow("/") << int(Qt::Key_Slash) << none << "/" << 191;
        QTest::newRow("?") << int(Qt::Key_Question) << shift << "?" << 191;
        QTest::newRow("`") << int(Qt::Key_QuoteLeft) << none << "`" << 192;
        QTest::newRow("~") << int(Qt::Key_AsciiTilde) << shift << "~" << 192;
        QTest::newRow("[") << int(Qt::Key_BracketLeft) << none << "[" << 219;
        QTest::newRow("{") << int(Qt::Key_BraceLeft) << shift << "{" << 219;
        QTest::newRow("backslash") << int(Qt::Key_Backslash) << none << "\\" << 220;
        QTest::newRow("|") << int(Qt::Key_Bar) << shift << "|" << 220;
        QTest::newRow("]") << int(Qt::Key_BracketRight) << none << "]" << 221;
        QTest::newRow("}") << int(Qt::Key_BraceRight) << shift << "}" << 221;
        QTest::newRow("'") << int(Qt::Key_Apostrophe) << none << "'" << 222;
        QTest::newRow("\"") << int(Qt::Key_QuoteDbl) << shift << "\"" << 222;
        // The keys the table names.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << 8;
        QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << 13;
        QTest::newRow("space") << int(Qt::Key_Space) << none << " " << 32;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << "" << 33;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << "" << 34;
        QTest::newRow("end") << int(Qt::Key_End) << none << "" << 35;
        QTest::newRow("home") << int(Qt::Key_Home) << none << "" << 36;
        QTest::newRow("left") << int(Qt::Key_Left) << none << "" << 37;
        QTest::newRow("up") << int(Qt::Key_Up) << none << "" << 38;
        QTest::newRow("right") << int(Qt::Key_Right) << none << "" << 39;
        QTest::newRow("down") << int(Qt::Key_Down) << none << "" << 40;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << 112;
        // Function keys count up from F1: 112 + 11 = 123.
        QTest::newRow("F12") << int(Qt::Key_F12) << none << "" << 123;
        // Others the table leaves alone, and keys without a code.
        QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << 9;
        QTest::newRow("shift") << int(Qt::Key_Shift) << shift << "" << 16;
        QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << 27;
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << "" << 46;
        // Key_Eacute has the value 201 in Qt; the expected 0 makes sure that such a value is not
        // passed through as if it were a code.
        QTest::newRow("e acute, no key code") << int(Qt::Key_Eacute) << none << QString(QChar(0xE9)) << 0;
    }

    void byKey() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(int, vk);
        // An event built this way carries no native key data, so the result can come only from the
        // key, modifiers and text of the row.
        const QKeyEvent e(QEvent::KeyRelease, key, Qt::KeyboardModifiers(mods), text);
        QCOMPARE(VirtualKey(&e), vk);
    }

    // A layout that types no ASCII falls back on the key's place (X11/Wayland keycodes).
    void byPlace_data() {
        // The u suffix on the values below matches this unsigned column type.
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<int>("vk");
        QTest::newRow("1") << 10u << 49;
        // Keycodes 10 to 18 run from 1 to 9 and 19 is 0, so the code drops back to 48 here.
        QTest::newRow("0") << 19u << 48;
        // Letters follow their place on a US keyboard, not the alphabet: Q to P take keycodes 24
        // to 33, A to L 38 to 46, and Z to M 52 to 58.
        QTest::newRow("Q") << 24u << 81;
        QTest::newRow("P") << 33u << 80;
        QTest::newRow("A") << 38u << 65;
        QTest::newRow("L") << 46u << 76;
        QTest::newRow("Z") << 52u << 90;
        QTest::newRow("M") << 58u << 77;
        QTest::newRow("-") << 20u << 189;
        // Directly after P (33), where the letters of the top row end and punctuation begins.
        QTest::newRow("[") << 34u << 219;
        QTest::newRow(";") << 47u << 186;
        QTest::newRow("'") << 48u << 222;
        QTest::newRow("/") << 61u << 191;
        // One below the first mapped keycode, 10, so this row checks the lower edge.
        QTest::newRow("escape, not the main block") << 9u << 0;
        // Lies between the top letter row and A (38): the mapped keycodes have gaps, and a single
        // range check would not do.
        QTest::newRow("return, not the main block") << 36u << 0;
        QTest::newRow("nothing") << 0u << 0;
    }

    void byPlace() {
        QFETCH(quint32, keycode);
        QFETCH(int, vk);
        QCOMPARE(VirtualKeyFromKeycode(keycode), vk);
    }
};

// Supplies main(), which runs the slots. The moc include after it is needed because a Q_OBJECT
// class is defined in this .cpp rather than in a header.
QTEST_MAIN(TestVirtualKey)
#include "tst_virtualkey.moc"
