// The asterisk sound on a freedesktop system: the event sound "dialog-information" through
// libcanberra, played asynchronously; a new one cuts off the one still playing.
#pragma once

namespace MeridelFrmUnit {
void PlayAsteriskSound();
} // namespace MeridelFrmUnit
