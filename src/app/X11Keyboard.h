// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The X server's key auto-repeat, made detectable: see X11Keyboard.cpp.
#pragma once

namespace MeridelFrmUnit {
// On an X display, asks the server to send a held key's repeats as presses only, with one
// release when the key really comes up. Does nothing on other platforms.
void UseDetectableAutoRepeat();
} // namespace MeridelFrmUnit
