// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// The asterisk sound on a freedesktop system: the event sound "dialog-information" through
// libcanberra, played asynchronously; a new one cuts off the one still playing. When the sound
// cannot be played, the display's bell rings instead.
#pragma once

namespace MeridelFrmUnit {
void PlayAsteriskSound();
} // namespace MeridelFrmUnit
