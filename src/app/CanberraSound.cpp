#include "app/CanberraSound.h"

#include <QApplication>

#include <alsa/asoundlib.h>
#include <canberra.h>

namespace MeridelFrmUnit {

namespace {
constexpr uint32_t kAsteriskId = 1;

// ALSA writes its complaints (no sound card, no such device) to stderr, once per sound. The
// failure itself reaches us as an error code, and the bell stands in for the sound.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// One context for the whole run, opened on first use; nullptr when there is no sound system.
ca_context* Context() {
    static ca_context* const ctx = [] () -> ca_context* {
        snd_lib_error_set_handler(QuietAlsa); // before the sound system loads its ALSA driver
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return nullptr;
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Meridel", CA_PROP_APPLICATION_ID, "meridel", nullptr);
        if (ca_context_open(c) != CA_SUCCESS) {
            ca_context_destroy(c);
            return nullptr;
        }
        return c;
    }();
    return ctx;
}

// The display's bell: what is left when the event sound cannot be played (no sound card, no
// sound theme, no sound system).
void Bell() { QApplication::beep(); }

// A sound that started may still fail while it plays; the news comes on a thread of the
// sound system's own. Cut off by the next asterisk is no failure.
void Finished(ca_context*, uint32_t, int error, void*) {
    if (error != CA_SUCCESS && error != CA_ERROR_CANCELED && qApp)
        QMetaObject::invokeMethod(qApp, &Bell, Qt::QueuedConnection);
}
} // namespace

void PlayAsteriskSound() {
    ca_context* ctx = Context();
    if (!ctx) {
        Bell();
        return;
    }
    ca_context_cancel(ctx, kAsteriskId);
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS) {
        Bell();
        return;
    }
    ca_proplist_sets(props, CA_PROP_EVENT_ID, "dialog-information");
    ca_proplist_sets(props, CA_PROP_EVENT_DESCRIPTION, "Airport code not found");
    const int rc = ca_context_play_full(ctx, kAsteriskId, props, Finished, nullptr);
    ca_proplist_destroy(props);
    if (rc != CA_SUCCESS)
        Bell();
}

} // namespace MeridelFrmUnit
