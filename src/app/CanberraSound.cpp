// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "app/CanberraSound.h"

#include <QApplication>

#include <alsa/asoundlib.h>
#include <canberra.h>
#include <dlfcn.h>

namespace MeridelFrmUnit {

namespace {
constexpr uint32_t kAsteriskId = 1;

// The sound system is opened on the first asterisk, not linked: libcanberra and the codec and
// driver libraries it brings would otherwise be loaded, and their memory touched, at every
// start for a sound most runs never play.
struct Canberra {
    decltype(&ca_context_create) contextCreate = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) contextOpen = nullptr;
    decltype(&ca_context_destroy) contextDestroy = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_context_play_full) playFull = nullptr;
    decltype(&ca_proplist_create) proplistCreate = nullptr;
    decltype(&ca_proplist_sets) proplistSets = nullptr;
    decltype(&ca_proplist_destroy) proplistDestroy = nullptr;
};

template <typename F> bool Find(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// ALSA writes its complaints (no sound card, no such device) to stderr, once per sound. The
// failure itself reaches us as an error code, and the bell stands in for the sound.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Before the sound system loads its ALSA driver. Without ALSA there is nothing to quieten.
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    decltype(&snd_lib_error_set_handler) setHandler = nullptr;
    if (alsa && Find(alsa, "snd_lib_error_set_handler", setHandler))
        setHandler(QuietAlsa);
}

// The library's entry points; nullptr when it is not installed or not whole.
const Canberra* Library() {
    static const Canberra* const lib = []() -> const Canberra* {
        QuietenAlsa();
        void* h = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return nullptr;
        static Canberra c;
        const bool whole =
            Find(h, "ca_context_create", c.contextCreate) && Find(h, "ca_context_change_props", c.changeProps) &&
            Find(h, "ca_context_open", c.contextOpen) && Find(h, "ca_context_destroy", c.contextDestroy) &&
            Find(h, "ca_context_cancel", c.cancel) && Find(h, "ca_context_play_full", c.playFull) &&
            Find(h, "ca_proplist_create", c.proplistCreate) && Find(h, "ca_proplist_sets", c.proplistSets) &&
            Find(h, "ca_proplist_destroy", c.proplistDestroy);
        return whole ? &c : nullptr;
    }();
    return lib;
}

// One context for the whole run, opened on first use; nullptr when there is no sound system.
ca_context* Context(const Canberra& ca) {
    static ca_context* const ctx = [&ca]() -> ca_context* {
        ca_context* c = nullptr;
        if (ca.contextCreate(&c) != CA_SUCCESS)
            return nullptr;
        ca.changeProps(c, CA_PROP_APPLICATION_NAME, "Meridel", CA_PROP_APPLICATION_ID, "meridel", nullptr);
        if (ca.contextOpen(c) != CA_SUCCESS) {
            ca.contextDestroy(c);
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
    const Canberra* ca = Library();
    ca_context* ctx = ca ? Context(*ca) : nullptr;
    if (!ctx) {
        Bell();
        return;
    }
    ca->cancel(ctx, kAsteriskId);
    ca_proplist* props = nullptr;
    if (ca->proplistCreate(&props) != CA_SUCCESS) {
        Bell();
        return;
    }
    ca->proplistSets(props, CA_PROP_EVENT_ID, "dialog-information");
    ca->proplistSets(props, CA_PROP_EVENT_DESCRIPTION, "Airport code not found");
    const int rc = ca->playFull(ctx, kAsteriskId, props, Finished, nullptr);
    ca->proplistDestroy(props);
    if (rc != CA_SUCCESS)
        Bell();
}

} // namespace MeridelFrmUnit
