#include "platform/sdl/sdl_handles.h"

#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

VideoSubsystem::VideoSubsystem() {
  // The program's own handler turns Ctrl+C into exit status 130; SDL's would
  // make it a quit event, the same as the close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) ThrowSdlError("SDL_Init");
}

VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last holder frees what SDL keeps beside the subsystems (hints, the
  // clipboard, the log).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace platform::sdl
