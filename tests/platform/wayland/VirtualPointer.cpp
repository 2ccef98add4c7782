// velnor-virtual-pointer X Y -- COMMAND...: puts a pointer on the compositor
// (a headless one has none), moves it to (X, Y) of the first output and
// keeps it there while COMMAND runs; exits with COMMAND's status.

#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Filled in by the registry and output listeners during main's round trips.
struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  wl_output* output = nullptr;
  // The first output's current mode in pixels; stays 0 until a current mode event arrives.
  int width = 0;
  int height = 0;
};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  auto* globals = static_cast<Globals*>(data);
  // Outputs may list other modes; only the current one sets the extent.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  globals->width = width;
  globals->height = height;
}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}
// The last two events (name and description) belong to later wl_output versions; bound at version
// 2 they are never sent.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

// Only the first wl_output announced is bound, so "first output" means the first one the registry
// lists.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && globals->output == nullptr) {
    globals->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(globals->output, &kOutputListener, globals);
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: %s X Y -- COMMAND...\n", argv[0]);
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  Globals globals;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &globals);
  // The first round trip delivers the globals and sends the binds.
  wl_display_roundtrip(display);
  // The second round trip delivers the bound output's mode events, which the width check below
  // needs.
  wl_display_roundtrip(display);
  // A width of 0 means no current mode was seen, so there is no extent to place the pointer in.
  if (globals.manager == nullptr || globals.width <= 0) {
    std::fprintf(stderr, "no virtual pointer manager or output\n");
    return 1;
  }
  // A null seat leaves the choice of seat to the compositor.
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, nullptr);
  // Absolute motion is x and y out of the output's width and height, so 700 600 on a 1920x1080
  // mode lands on pixel (700, 600); a non-numeric X or Y reads as 0.
  zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, static_cast<uint32_t>(std::atoi(argv[1])),
                                          static_cast<uint32_t>(std::atoi(argv[2])),
                                          static_cast<uint32_t>(globals.width),
                                          static_cast<uint32_t>(globals.height));
  // frame ends the motion as one pointer event.
  zwlr_virtual_pointer_v1_frame(pointer);
  // Ensures the compositor has received the motion before the delay starts.
  wl_display_roundtrip(display);
  // The compositor draws the moved cursor with its next frame.
  usleep(300000);

  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[4], argv + 4);
    // 127 is the shell's status for a command that could not be run.
    _exit(127);
  }
  int status = 0;
  // The display connection stays open until the child ends; the pointer lives as long as the
  // connection.
  if (child < 0 || waitpid(child, &status, 0) < 0) return 1;
  wl_display_disconnect(display);
  // A child killed by a signal gives 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
