#pragma once
// A failed SDL call: the message names the call and carries SDL's own reason.

#include <stdexcept>
#include <string_view>

namespace platform::sdl {

class SdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws SdlError("CALL: <SDL_GetError()>").
[[noreturn]] void ThrowSdlError(std::string_view call);

}  // namespace platform::sdl
