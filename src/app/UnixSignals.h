// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP end the program the way the Exit button does (the settings are
// written), through a self-pipe that the event loop watches.
#pragma once

#include <functional>

class QObject;

namespace MeridelFrmUnit {
// Installs the handlers; onSignal runs in the event loop, once per signal received.
void WatchEndSignals(QObject* owner, std::function<void()> onSignal);
} // namespace MeridelFrmUnit
