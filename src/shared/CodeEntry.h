// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// What every airport code field shares, the main window's and the other windows': the
// code-entry routine, the text bridge to Qt, the modal helper and the main window's state they
// read. Part of the main window's module by name; it lives here so that the windows need not
// include the main window.
#pragma once

#include "clock/Clock.h"

#include <QString>

#include <string>
#include <string_view>

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace MeridelFrmUnit {

extern std::string LocalCode;
extern int LocalIndex;
extern double LocalOffset;
extern int City1Index, City2Index;
extern bool ShiftMode;
// The system's separators and day-half names for the clock formats; taken from the locale
// when the Qt platform is installed.
extern Clock::FormatSettings ClockFormat;

// Seams the layers above fill in: Enter or F1 in a code field opens the search window and
// returns the code picked there ("" for none); the main window shows a new local airport.
extern std::string (*SearchForCode)(QWidget* owner);
extern void (*LocalAirportShown)();

// The code-entry routine shared by every airport code field (the settings window's too).
// vk is the Windows virtual-key code of the released key (see VirtualKey).
void ApcKeyUp(QWidget* owner, QLineEdit* field, QLabel* label, int& index, std::string& typed,
              Qt::KeyboardModifiers shift, int vk);

void SetLocalAirport(const std::string& code, double offsetHours);

// A row's code, short city name and hint; the whole code selected.
void ShowAirport(QLineEdit* field, QLabel* label, int index);
void SelectAll(QLineEdit* field);

// Makes a window transient for its owner's window: the window system keeps it above the owner,
// and where the program cannot place its windows (Wayland: xdg_toplevel.set_parent) places it by
// the owner instead of treating it as a window of its own (sway would tile it full screen).
void KeepWithOwner(QWidget* window, QWidget* owner);

// Shows a window modally, transient for its owner, then hides it and shows the owner again,
// brought to the front.
void ShowModalThenReturn(QDialog* dialog, QWidget* owner);

// A text of the core (8-bit, UTF-8 when it is valid, else Latin-1) as Qt shows it.
QString ToQString(std::string_view text);

} // namespace MeridelFrmUnit
