// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
// A pointer and a keyboard for a headless wlroots compositor (sway), driven by lines on stdin:
//   move X Y          the pointer to a point of the output layout (absolute)
//   down B / up B     press / release mouse button B (left, right)
//   key NAME          press and release the key that types the XKB keysym NAME (a, Escape, F10)
//   keydown NAME / keyup NAME
// Each line is answered by "ok" (or "error: ...") once the compositor has seen it. Both devices
// live as long as this program does, so the seat keeps its pointer and keyboard between commands
// (a device that comes and goes would move the keyboard focus, and so the window's activation).
// The keyboard is a real US keymap: Alt_L is a key that sets Mod1, as on a desktop.
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Keyboard {
  public:
    bool Open(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!keymap_)
            return false;
        state_ = xkb_state_new(keymap_);
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("wlinput-keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written)
            return false;
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        close(fd);
        return true;
    }

    // The key whose first level types the keysym, or 0.
    xkb_keycode_t Find(const std::string& name) const {
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (wanted == XKB_KEY_NoSymbol)
            return 0;
        for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_); ++k) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, k, 0, 0, &syms) == 1 && syms[0] == wanted)
                return k;
        }
        return 0;
    }

    // A key goes down or up, then the modifier state it leaves, as a physical keyboard sends them.
    void Send(xkb_keycode_t key, bool down) {
        zwp_virtual_keyboard_v1_key(keyboard_, NowMs(), key - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, key, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

  private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

} // namespace

int main(int argc, char* argv[]) {
    // The output layout's size, for absolute motion: 1024x768 unless told.
    const std::uint32_t width = argc > 2 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : 1024;
    const std::uint32_t height = argc > 2 ? static_cast<std::uint32_t>(std::stoul(argv[2])) : 768;

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlinput: no Wayland display\n");
        return 2;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.pointers || !g.keyboards) {
        std::fprintf(stderr, "wlinput: the compositor offers no seat, virtual pointer or virtual keyboard\n");
        return 2;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    Keyboard keyboard;
    if (!keyboard.Open(g.keyboards, g.seat)) {
        std::fprintf(stderr, "wlinput: cannot make a keymap\n");
        return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "wlinput: the compositor refused the devices\n");
        return 2;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command, arg;
        in >> command;
        std::string error;
        if (command == "move") {
            long x = -1, y = -1;
            in >> x >> y;
            if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height)) {
                error = "point outside the output";
            } else {
                zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), static_cast<std::uint32_t>(x),
                                                        static_cast<std::uint32_t>(y), width, height);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (command == "down" || command == "up") {
            in >> arg;
            const std::uint32_t button = arg == "right" ? BTN_RIGHT : BTN_LEFT;
            zwlr_virtual_pointer_v1_button(pointer, NowMs(), button,
                                           command == "down" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                             : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "key" || command == "keydown" || command == "keyup") {
            in >> arg;
            const xkb_keycode_t key = keyboard.Find(arg);
            if (key == 0) {
                error = "no key types " + arg;
            } else {
                if (command != "keyup")
                    keyboard.Send(key, true);
                if (command != "keydown")
                    keyboard.Send(key, false);
            }
        } else if (!command.empty()) {
            error = "unknown command " + command;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error: the connection is gone" << std::endl;
            return 1;
        }
        std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
