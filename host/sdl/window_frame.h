#pragma once
// The window itself: opened at its last size or the largest whole step of
// 640 x 480 that the desktop holds with its frame, fullscreen on and off, and
// the sizes that X servers without a window manager get wrong.

#include <optional>
#include <span>
#include <string>

#include "host/sdl/desktop_hints.h"
#include "host/sdl/sdl_handles.h"
#include "host/sdl/settings_file.h"

namespace platform::sdl {

class WindowFrame {
 public:
  // Opens the window (throws SdlError when it cannot) where the window
  // manager places it, with `icons` for the desktop to show; at `lastSize`
  // when the desktop holds it.
  WindowFrame(const char* title, std::span<const WindowIcon> icons, std::optional<WindowSize> lastSize = {});

  SDL_Window* Get() const { return window_.get(); }
  bool Fullscreen() const { return fullscreen_; }
  // Fullscreen on or off; what failed, when SDL refused.
  std::optional<std::string> ToggleFullscreen();
  // Keeps SDL's idea of the window's size to the X server's, and the window
  // no smaller than a whole step of the picture.
  void FollowRealSize();
  // The size the window has out of fullscreen, the one to open at next
  // time: none while it is minimized or maximized, whose sizes are the
  // desktop's.
  std::optional<WindowSize> WindowedSize() const;
  // The size the window was opened at, once fitted to the desktop.
  WindowSize OpenedSize() const { return opened_; }

 private:
  void FitFrameOnDesktop(const SDL_Rect& desktop, int scale);
  bool FullscreenTookEffect() const;
  bool ScreenBounds(SDL_Rect& screen) const;
  void CoverScreen();
  void UncoverScreen();

  WindowPtr window_;
  bool fullscreen_ = false;
  bool coveringScreen_ = false;  // fullscreen done by the window itself
  SDL_Rect windowed_{};          // where the window was before fullscreen
  WindowSize opened_;
};

}  // namespace platform::sdl
