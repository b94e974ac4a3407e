/* Test helper: pointer input through KWin's fake input protocol, as KWin's own devices give it. XWayland's
 * XTEST stays inside XWayland and does not reach what KWin draws itself, such as the title bars of X
 * windows; this does.
 *
 *   kwin_input     reads lines from standard input, "move X Y" (the pointer to X, Y in the compositor's
 *                  pixels), "button CODE 1|0" (a Linux button code pressed or released) and "key
 *                  CODE 1|0" (a Linux key code), and answers each with "ok" once KWin has it.
 */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

int main(void)
{
    static const struct wl_registry_listener listener = {global, global_remove};
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("kwin_input: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        fputs("kwin_input: the compositor offers no fake input\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "Kelvarin's tests", "end-to-end tests");
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        double x, y;
        unsigned code, state;
        if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else if (sscanf(line, "button %u %u", &code, &state) == 2) {
            org_kde_kwin_fake_input_button(input, code, state);
        } else if (sscanf(line, "key %u %u", &code, &state) == 2) {
            org_kde_kwin_fake_input_keyboard_key(input, code, state);
        } else {
            fprintf(stderr, "kwin_input: cannot read: %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0) {
            fputs("kwin_input: the compositor went\n", stderr);
            return 1;
        }
        puts("ok");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
