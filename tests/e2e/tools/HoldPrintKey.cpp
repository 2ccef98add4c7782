// Another program that holds Print Screen, as a desktop's screenshot tool
// does: grabs Print with any modifiers on the root window, prints "held"
// once the server has granted the grab, and keeps it until it is killed (the
// server drops a client's grabs when it goes).

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fputs("no display\n", stderr);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xff61);  // XK_Print
  if (codes == nullptr || codes[0] == XCB_NO_SYMBOL) {
    std::fputs("no Print key\n", stderr);
    return 1;
  }
  for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) {
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_ANY, *code,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error != nullptr) {
      std::fprintf(stderr, "grab refused (error %d)\n", error->error_code);
      return 1;
    }
  }
  std::free(codes);
  xcb_key_symbols_free(symbols);
  std::puts("held");
  std::fflush(stdout);
  for (;;) pause();
}
