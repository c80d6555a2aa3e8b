#include "platform/sdl/sdl_handles.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

VideoSubsystem::VideoSubsystem() {
  // The program's own handler turns Ctrl+C into exit status 130; SDL's would
  // make it a quit event, the same as the close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Unless a driver is asked for, only a real screen will do: SDL would
  // otherwise fall back on its invisible "offscreen" driver and the program
  // would wait for a key nobody can type. Without WAYLAND_DISPLAY there is
  // no Wayland to probe (the probe would print messages of its own).
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  const char* x11Display = std::getenv("DISPLAY");
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driverChosen && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (driverChosen) ThrowSdlError("SDL_Init");
    std::string where = x11Display != nullptr ? std::string("on the X display \"") + x11Display + "\""
                        : wayland             ? std::string("on the Wayland display")
                                              : std::string("(neither DISPLAY nor WAYLAND_DISPLAY is set)");
    ThrowSdlError("SDL_Init: no screen to open a window " + where);
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetError("only SDL's invisible \"%s\" video driver answered", std::string(driver).c_str());
    ThrowSdlError("SDL_Init: no screen to open a window on");
  }
}

VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last holder frees what SDL keeps beside the subsystems (hints, the
  // clipboard, the log).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace platform::sdl
