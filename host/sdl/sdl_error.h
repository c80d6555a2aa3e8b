#pragma once
// A failed SDL call: the message names the call and carries SDL's own reason.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::sdl {

class SdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// There is no screen to open a window on: what() says why in the user's
// words ("DISPLAY is not set"); Detail() is SDL's own account, for whoever
// asks for it.
class NoScreen : public SdlError {
 public:
  NoScreen(const std::string& reason, std::string detail) : SdlError(reason), detail_(std::move(detail)) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

// Throws SdlError("CALL: <SDL_GetError()>").
[[noreturn]] void ThrowSdlError(std::string_view call);

}  // namespace platform::sdl
