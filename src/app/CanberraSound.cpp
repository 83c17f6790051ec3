#include "app/CanberraSound.h"

#include <canberra.h>

namespace MeridelFrmUnit {

namespace {
constexpr uint32_t kAsteriskId = 1;

// One context for the whole run, opened on first use; nullptr when there is no sound system,
// which is not an error: the program is then silent.
ca_context* Context() {
    static ca_context* const ctx = [] () -> ca_context* {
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
} // namespace

void PlayAsteriskSound() {
    ca_context* ctx = Context();
    if (!ctx)
        return;
    ca_context_cancel(ctx, kAsteriskId);
    ca_context_play(ctx, kAsteriskId, CA_PROP_EVENT_ID, "dialog-information", CA_PROP_EVENT_DESCRIPTION,
                    "Airport code not found", nullptr);
}

} // namespace MeridelFrmUnit
