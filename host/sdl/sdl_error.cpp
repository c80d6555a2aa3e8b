/*
 * Joins the failed call's name to SDL's pending error text and throws, putting "unknown error"
 * where SDL gives none.
 */
#include "host/sdl/sdl_error.h"

#include <SDL.h>

#include <string>

namespace platform::sdl {

void ThrowSdlError(std::string_view call) {
  std::string message(call);
  const char* reason = SDL_GetError();
  message += ": ";
  message += (reason != nullptr && *reason != '\0') ? reason : "unknown error";
  throw SdlError(message);
}

}  // namespace platform::sdl
