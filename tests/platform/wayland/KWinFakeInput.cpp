// velnor-kwin-fake-input pointer X Y | key CODE...: input as KWin takes it
// from a device of its own (its fake input protocol): the pointer moved to
// (X, Y) of the screen, or the keys (Linux key codes) pressed in the order
// given and released in the reverse order, as a user presses a combination.

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto** input = static_cast<org_kde_kwin_fake_input**>(data);
  // Keys came with version 4.
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    *input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s pointer X Y | key CODE...\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  const bool pointer = std::strcmp(argv[1], "pointer") == 0;
  if (pointer ? argc != 4 : std::strcmp(argv[1], "key") != 0) return Usage(argv[0]);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &input);
  wl_display_roundtrip(display);
  if (input == nullptr) {
    std::fprintf(stderr, "KWin offers no fake input (version 4)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "velnortool tests", "test input");
  if (pointer) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(std::atoi(argv[2])),
                                                    wl_fixed_from_int(std::atoi(argv[3])));
  } else {
    std::vector<uint32_t> keys;
    for (int i = 2; i < argc; ++i) keys.push_back(static_cast<uint32_t>(std::atoi(argv[i])));
    for (const uint32_t key : keys) org_kde_kwin_fake_input_keyboard_key(input, key, 1);
    // One round trip between press and release: KWin handles each request
    // as it comes, and a shortcut fires on the press.
    wl_display_roundtrip(display);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
      org_kde_kwin_fake_input_keyboard_key(input, *key, 0);
    }
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
