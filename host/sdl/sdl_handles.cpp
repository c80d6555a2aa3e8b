#include "host/sdl/sdl_handles.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "host/sdl/sdl_error.h"

namespace platform::sdl {
namespace {

// A Wayland display is a socket: WAYLAND_DISPLAY names it, absolute or in
// XDG_RUNTIME_DIR.
bool WaylandDisplayExists(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  std::filesystem::path socket(name);
  if (socket.is_relative()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    socket = std::filesystem::path(runtime) / socket;
  }
  std::error_code error;
  return std::filesystem::is_socket(socket, error);
}

// The reason in a user's words, from what the environment says.
std::string WhyNoScreen(const char* x11Display, const char* waylandDisplay, bool waylandExists) {
  const bool x11 = x11Display != nullptr && *x11Display != '\0';
  if (x11) return std::string("the X display \"") + x11Display + "\" does not answer";
  if (waylandExists) return std::string("the Wayland display \"") + waylandDisplay + "\" does not answer";
  if (waylandDisplay != nullptr && *waylandDisplay != '\0') {
    return std::string("DISPLAY is not set, and WAYLAND_DISPLAY=") + waylandDisplay + " names no running display";
  }
  return "DISPLAY is not set";
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  // The program's own handler turns Ctrl+C into exit status 130; SDL's would
  // make it a quit event, the same as the close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Unless a driver is asked for, only a real screen will do: SDL would
  // otherwise fall back on its invisible "offscreen" driver and the program
  // would wait for a key nobody can type. Without a Wayland display to reach
  // there is no Wayland to probe: the probe would print messages of its own.
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  const char* x11Display = std::getenv("DISPLAY");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const bool wayland = WaylandDisplayExists(waylandDisplay);
  if (!driverChosen && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (driverChosen) ThrowSdlError("SDL_Init");
    throw NoScreen(WhyNoScreen(x11Display, waylandDisplay, wayland), std::string("SDL_Init: ") + SDL_GetError());
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw NoScreen(WhyNoScreen(x11Display, waylandDisplay, wayland),
                   "SDL_Init: only SDL's invisible \"" + std::string(driver) + "\" video driver answered");
  }
}

VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last holder frees what SDL keeps beside the subsystems (hints, the
  // clipboard, the log).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace platform::sdl
