// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// "Start with my desktop session": the XDG autostart entry meridel.desktop in the user's
// autostart folder. Only that one file is ever written or removed.
#pragma once

#include <string>

namespace Autostart {

// $XDG_CONFIG_HOME/autostart/meridel.desktop when that variable is an absolute path, else
// $HOME/.config/autostart/meridel.desktop; "" when neither is known. Pure, for tests.
std::string EntryPathFor(const char* xdgConfigHome, const std::string& home);
// The same from this process's environment.
std::string EntryPath();

// The entry's text, starting the program file at programPath; "" when the path is one a
// desktop entry cannot carry (a control character, bytes that are not UTF-8, or no absolute path).
std::string EntryText(const std::string& programPath);

// Whether the entry is there (a file, or anything else by that name).
bool Present();
// Writes the entry for the running program, making the folders it needs; "" when done, else
// why not, for the user. An entry already there is left as it is.
std::string Create();
// Removes the entry; "" when done or when it was not there, else why not.
std::string Remove();

} // namespace Autostart
