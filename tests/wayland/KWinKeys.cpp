// Presses keys on KWin, as wtype does on sway: KWin offers no virtual
// keyboard, but its fake input (allowed to tests by
// KWIN_WAYLAND_NO_PERMISSION_CHECKS). Usage: orvo_kwin_keys KEY... where a
// KEY is a name below or "sleep:MS".

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Binds the compositor's fake input from the registry, then walks the arguments in order and turns
// each into a pause or into a press and release. The registry callback leaves the bound object in
// a file-level pointer, which main reads after one roundtrip and uses for every key. Exit code 1
// means no connection or no fake input, 2 a key name that is not in the table; the words before
// that one have been acted on by then.
struct Key
{
    const char *name;
    uint32_t code;
};

constexpr Key Keys[] = {
    {"F1", KEY_F1}, {"F10", KEY_F10}, {"Return", KEY_ENTER}, {"Escape", KEY_ESC}, {"Tab", KEY_TAB},
    {"Delete", KEY_DELETE}, {"Left", KEY_LEFT}, {"Right", KEY_RIGHT}, {"Up", KEY_UP}, {"Down", KEY_DOWN},
};

org_kde_kwin_fake_input *fakeInput = nullptr;

void global(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    // keyboard_key exists from version 4 on, so an older global is passed over, and a newer one is
    // still bound at 4.
    if (std::strcmp(interface, "org_kde_kwin_fake_input") == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

} // namespace

int main(int argc, char **argv)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // Globals are announced as events, so the listener runs inside this roundtrip; without it
    // fakeInput would still be null below.
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Orvo 97 tests", "keys for the tests");
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Matches only at the start of the word: "sleep:300" leaves "300" after its six characters
        // and waits 300 ms.
        if (word.rfind("sleep:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(word.substr(6))));
            continue;
        }
        const Key *key = nullptr;
        for (const Key &k : Keys) {
            if (word == k.name)
                key = &k;
        }
        if (!key) {
            std::fprintf(stderr, "unknown key %s\n", argv[i]);
            return 2;
        }
        org_kde_kwin_fake_input_keyboard_key(fakeInput, key->code, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(fakeInput, key->code, WL_KEYBOARD_KEY_STATE_RELEASED);
        // The two requests sit in the client's buffer until this sends them and waits for the
        // compositor's answer.
        wl_display_roundtrip(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
