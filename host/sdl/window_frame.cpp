#include "host/sdl/window_frame.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/picture_geometry.h"
#include "host/sdl/picture_fit.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/x11_server.h"
#include "host/sdl/x11_window_size.h"

namespace platform::sdl {
namespace {

using Clock = std::chrono::steady_clock;

// Below one whole step of the 4:3 picture, 640 x 480, some of its 640
// columns or 350 rows would share a window pixel and one-pixel lines (the
// frame box, the carpet, the text) would drop out; the window is never made
// smaller.
constexpr int kMinimumWindowWidth = kShownWidth;
constexpr int kMinimumWindowHeight = kShownHeight;
// How long a new window waits for the window manager to say how wide its
// frame is; without a window manager it never does.
constexpr std::chrono::milliseconds kFrameWaitMs{60};
// How long a fullscreen request is given to take effect.
constexpr std::chrono::milliseconds kFullscreenWaitMs{250};
// How often those two waits look again.
constexpr std::chrono::milliseconds kLookAgainMs{2};

void SetWindowHints() {
  // Mickeys are the mouse's own counts: no acceleration, no scaling by the
  // window's size or the screen's density, no warping of the pointer.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE, "1");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

}  // namespace

WindowFrame::WindowFrame(const char* title, std::span<const WindowIcon> icons, std::optional<WindowSize> lastSize) {
  SetWindowHints();
  SDL_Rect desktop{0, 0, kShownWidth, kShownHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, kShownWidth, kShownHeight};
  // The last size only where the desktop still holds it (not after a move
  // to a smaller screen).
  const bool lastSizeFits = lastSize && lastSize->width <= desktop.w && lastSize->height <= desktop.h;
  const int scale = OpeningScale(desktop.w, desktop.h);
  const WindowSize opening = lastSizeFits ? *lastSize : WindowSize{kShownWidth * scale, kShownHeight * scale};
  window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, opening.width, opening.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) ThrowSdlError("SDL_CreateWindow");
  // SDL moves the window back to its first position when it sets the least
  // size: done while the window is hidden, before the window manager places it.
  SDL_SetWindowMinimumSize(window_.get(), kMinimumWindowWidth, kMinimumWindowHeight);
  PrepareForDesktop(window_.get(), icons);
  SDL_ShowWindow(window_.get());
  if (!lastSizeFits) FitFrameOnDesktop(desktop, scale);
  SDL_GetWindowSize(window_.get(), &opened_.width, &opened_.height);
}

// The desktop's usable area holds the window with its frame: the window
// manager's title bar and borders are known only once the window is up, so
// a window that would stand partly off the desktop with them is made a
// whole step smaller and shown again, for the window manager to place anew.
void WindowFrame::FitFrameOnDesktop(const SDL_Rect& desktop, int scale) {
  if (X11WindowManagerRuns(window_.get()) == false) return;  // no frame will come
  int top = 0, left = 0, bottom = 0, right = 0;
  const Clock::time_point giveUp = Clock::now() + kFrameWaitMs;
  for (;;) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
      break;
    }
    if (Clock::now() >= giveUp) return;  // no frame: the window fits as it is
    std::this_thread::sleep_for(kLookAgainMs);
  }
  const int fitting = OpeningScale(desktop.w - left - right, desktop.h - top - bottom);
  if (fitting >= scale) return;
  const int width = kShownWidth * fitting;
  const int height = kShownHeight * fitting;
  SDL_HideWindow(window_.get());
  SDL_SetWindowSize(window_.get(), width, height);
  SDL_ShowWindow(window_.get());
}

std::optional<std::string> WindowFrame::ToggleFullscreen() {
  const bool on = !fullscreen_;
  if (!on && coveringScreen_) {
    UncoverScreen();
  } else {
    if (on) {
      SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return SDL_GetError();
    if (on && !FullscreenTookEffect()) CoverScreen();
  }
  fullscreen_ = on;
  return std::nullopt;
}

// Fullscreen is the window manager's to carry out. Where none does (a bare X
// server) the window keeps its size while SDL takes it for the screen's.
// A window manager may take a moment: it is given kFullscreenWaitMs.
// Without the screen's bounds the window could not cover the screen itself:
// what SDL did is taken as it is.
bool WindowFrame::FullscreenTookEffect() const {
  SDL_Rect screen{};
  if (!ScreenBounds(screen)) return true;
  const Clock::time_point giveUp = Clock::now() + kFullscreenWaitMs;
  for (;;) {
    int width = 0, height = 0;
    if (!X11WindowSize(window_.get(), width, height)) return true;
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &pixelWidth, &pixelHeight);
    if (width == pixelWidth && height == pixelHeight) return true;
    if (Clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(kLookAgainMs);
  }
}

// The bounds of the screen the window is on (the first where SDL cannot say).
bool WindowFrame::ScreenBounds(SDL_Rect& screen) const {
  return SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) == 0;
}

// Without a window manager the window may place and size itself: a window
// without a frame over the whole screen is what fullscreen would have been.
void WindowFrame::CoverScreen() {
  SDL_SetWindowFullscreen(window_.get(), 0);
  SDL_Rect screen{};
  if (!ScreenBounds(screen)) return;
  SDL_SetWindowBordered(window_.get(), SDL_FALSE);
  SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
  SDL_SetWindowSize(window_.get(), screen.w, screen.h);
  coveringScreen_ = true;
}

void WindowFrame::UncoverScreen() {
  SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
  SDL_SetWindowBordered(window_.get(), SDL_TRUE);
  coveringScreen_ = false;
}

// The picture is laid out for the size SDL reports. Where that is not the
// size the X server gives the window (a fullscreen request nobody carried
// out, then taken back), SDL is told the real size, which it then reports;
// and a window made smaller than the least size that shows every pixel of
// the picture (no window manager holds it to its minimum) grows back to it.
void WindowFrame::FollowRealSize() {
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0) return;
  int pointWidth = 0, pointHeight = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window_.get(), &pointWidth, &pointHeight);
  SDL_GetWindowSizeInPixels(window_.get(), &pixelWidth, &pixelHeight);
  int width = 0, height = 0;
  if (X11WindowSize(window_.get(), width, height) && (width != pixelWidth || height != pixelHeight) &&
      pixelWidth == pointWidth && pixelHeight == pointHeight) {
    SDL_SetWindowSize(window_.get(), width, height);
    SDL_GetWindowSize(window_.get(), &pointWidth, &pointHeight);
  }
  if (pointWidth < kMinimumWindowWidth || pointHeight < kMinimumWindowHeight) {
    SDL_SetWindowSize(window_.get(), std::max(pointWidth, kMinimumWindowWidth),
                      std::max(pointHeight, kMinimumWindowHeight));
  }
}

std::optional<WindowSize> WindowFrame::WindowedSize() const {
  if (fullscreen_) {
    if (windowed_.w <= 0 || windowed_.h <= 0) return std::nullopt;
    return WindowSize{windowed_.w, windowed_.h};
  }
  if ((SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) !=
      0) {
    return std::nullopt;
  }
  WindowSize size;
  SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  return size;
}

}  // namespace platform::sdl
