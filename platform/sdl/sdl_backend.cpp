#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string_view>
#include <thread>

#include "platform/headless/png_writer.h"
#include "platform/output_file.h"
#include "platform/run_end.h"
#include "platform/sdl/saved_file_name.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/x11_window_size.h"

namespace platform::sdl {
namespace {

using Clock = FramePacer::Clock;

// A wait blocks on the event queue for at most this long before it looks at
// Ctrl+C and the title again.
constexpr int kWaitSliceMs = 100;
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
constexpr int kLastScreenshotNumber = 9999;

// The driver's button bits for SDL's buttons.
int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

void SetMouseHints() {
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

// Vsync helps only when the screen refreshes at a whole multiple of the pace.
bool VsyncFits(double frameRateHz) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return false;
  const double ratio = mode.refresh_rate / frameRateHz;
  return frameRateHz > 0 && ratio >= 1 && std::fabs(ratio - std::round(ratio)) < 0.01;
}

}  // namespace

SdlBackend::SdlBackend(double frameRateHz, CountingMouseDriver& mouse, const StopSignals* stopSignals,
                       std::span<const WindowIcon> icons)
    : probed_(ProbeRendererInChild()),
      pacer_(frameRateHz),
      mouse_(mouse),
      stopSignals_(stopSignals),
      windowVideo_(std::cerr) {
  SetMouseHints();

  SDL_Rect desktop{0, 0, kShownWidth, kShownHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = SDL_Rect{0, 0, kShownWidth, kShownHeight};
  const int scale = OpeningScale(desktop.w, desktop.h);
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kShownWidth * scale,
                                 kShownHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) ThrowSdlError("SDL_CreateWindow");
  // SDL moves the window back to its first position when it sets the least
  // size: done while the window is hidden, before the window manager places it.
  SDL_SetWindowMinimumSize(window_.get(), kMinimumWindowWidth, kMinimumWindowHeight);
  PrepareForDesktop(window_.get(), icons);
  SDL_ShowWindow(window_.get());
  FitFrameOnDesktop(desktop, scale);
  shownTitle_ = kTitle;

  ChooseRenderer(VsyncFits(frameRateHz) ? SDL_RENDERER_PRESENTVSYNC : 0);

  focused_ = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  SDL_StartTextInput();
  Redraw();
}

// The desktop's usable area holds the window with its frame: the window
// manager's title bar and borders are known only once the window is up, so
// a window that would stand partly off the desktop with them is made a
// whole step smaller and shown again, for the window manager to place anew.
void SdlBackend::FitFrameOnDesktop(const SDL_Rect& desktop, int scale) {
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

// A graphics card scales the small texture for nothing. Without one (SDL's
// software renderer, or OpenGL emulated on the processor, as under a virtual
// X server) the picture is painted at its shown size straight into the
// window's surface, which goes to the X server without a copy more; when
// the probe has said so, no OpenGL is ever loaded for it.
void SdlBackend::ChooseRenderer(Uint32 flags) {
  if (probed_ == RendererKind::Processor) {
    PaintOnSurface();
    return;
  }
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
  if (!renderer_) ThrowSdlError("SDL_CreateRenderer");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) ThrowSdlError("SDL_GetRendererInfo");
  if ((info.flags & SDL_RENDERER_SOFTWARE) == 0 && !RendersInSoftware(info)) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     Display::kWidth, Display::kHeight));
    if (!texture_) ThrowSdlError("SDL_CreateTexture");
    // No alpha channel and no blending: the copy to the screen is a plain one.
    if (SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE) != 0) ThrowSdlError("SDL_SetTextureBlendMode");
    if (SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest) != 0) ThrowSdlError("SDL_SetTextureScaleMode");
    return;
  }
  renderer_.reset();
  PaintOnSurface();
}

void SdlBackend::PaintOnSurface() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) ThrowSdlError("SDL_GetWindowSurface");
  if (surface->format->BytesPerPixel != 4) {
    // Only 32-bit surfaces are painted directly; SDL's renderer takes the rest.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) ThrowSdlError("SDL_CreateRenderer");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     Display::kWidth, Display::kHeight));
    if (!texture_) ThrowSdlError("SDL_CreateTexture");
  }
}

SdlBackend::~SdlBackend() {
  if (relativeMode_) SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_StopTextInput();
}

// ---------------------------------------------------------------- events

void SdlBackend::Pump(Machine& machine) {
  CheckInterrupt();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(machine, event);
  UpdateTitle();
}

void SdlBackend::WaitForKey(Machine& machine) {
  // The program waits for a key: show what it has put on the screen.
  const ScreenPicture& picture = ScreenOf(machine.display, scratch_);
  if (!haveShown_ || picture != shown_) Show(picture, machine.display.Palette());
  const HeldTicks held(ticker_);
  for (;;) {
    CheckInterrupt();
    UpdateTitle();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) == 0) continue;
    HandleEvent(machine, event);
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
        return;  // a key may be in the buffer now
      default:
        break;
    }
  }
}

void SdlBackend::HoldEndScreen(Machine& machine) {
  SetCapture(false);
  holding_ = true;
  UpdateTitle();
  Show(ScreenOf(machine.display, scratch_), machine.display.Palette());
  // Keys and clicks that came before the end are not the answer to it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  for (;;) {
    if (stopSignals_ != nullptr && stopSignals_->Raised() != 0) break;
    UpdateTitle();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) == 0) continue;
    if (event.type == SDL_QUIT || event.type == SDL_MOUSEBUTTONDOWN) break;
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) break;
    if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event.window);
  }
  holding_ = false;
}

void SdlBackend::CheckInterrupt() {
  if (stopSignals_ == nullptr) return;
  if (const int signal = stopSignals_->Raised())
    throw RunEnd{StopCause::Interrupt, StopSignals::ExitStatus(signal), {}};
}

void SdlBackend::HandleEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw RunEnd{StopCause::WindowClosed, 0, {}};
    case SDL_KEYDOWN:
      HandleKeyDown(machine, event.key);
      break;
    case SDL_TEXTINPUT:
      for (const KeyStroke& stroke : TranslateText(event.text.text)) machine.KeyDown(stroke);
      break;
    case SDL_MOUSEMOTION:
      // Motion counts only while the mouse belongs to the program.
      if (captured_ && focused_) mouse_.AddMotion(event.motion.xrel, event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
      HandleMouseButton(event.button, true);
      break;
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(event.button, false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      break;
  }
}

void SdlBackend::HandleKeyDown(Machine& machine, const SDL_KeyboardEvent& event) {
  const KeyDownAction action = TranslateKeyDown(event);
  if (action.command != WindowCommand::None) Run(action.command);
  if (action.stroke) machine.KeyDown(*action.stroke);
}

void SdlBackend::HandleMouseButton(const SDL_MouseButtonEvent& event, bool down) {
  const int bit = ButtonBit(event.button);
  if (bit == 0) return;
  if (down) {
    if (!captured_) {
      // The click that takes the mouse is the window's, not the program's.
      SetCapture(true);
      swallowedButtons_ |= bit;
      return;
    }
    buttons_ |= bit;
  } else {
    if ((swallowedButtons_ & bit) != 0) {
      swallowedButtons_ &= ~bit;
      return;
    }
    buttons_ &= ~bit;
  }
  if (captured_ && focused_) mouse_.SetButtons(buttons_);
}

void SdlBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      if (fullscreen_) SetCapture(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      SetCapture(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      FollowRealSize();
      sendWholeSurface_ = true;
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      sendWholeSurface_ = true;
      Redraw();
      break;
    default:
      break;
  }
}

void SdlBackend::Run(WindowCommand command) {
  switch (command) {
    case WindowCommand::ToggleFullscreen:
      ToggleFullscreen();
      break;
    case WindowCommand::Screenshot:
      TakeScreenshot();
      break;
    case WindowCommand::ToggleVideo:
      ToggleVideo();
      break;
    case WindowCommand::ReleaseMouse:
      SetCapture(false);
      break;
    case WindowCommand::None:
      break;
  }
}

// ---------------------------------------------------------------- the mouse and the window's keys

void SdlBackend::SetCapture(bool on) {
  if (on == captured_) return;
  captured_ = on;
  if (on) {
    everCaptured_ = true;
    relativeMode_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    if (!relativeMode_) {
      // No relative mode on this video driver: keep the pointer in the window
      // and count the motion of its events.
      SDL_SetWindowGrab(window_.get(), SDL_TRUE);
      SDL_ShowCursor(SDL_DISABLE);
    }
  } else {
    if (relativeMode_) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
    } else {
      SDL_SetWindowGrab(window_.get(), SDL_FALSE);
      SDL_ShowCursor(SDL_ENABLE);
    }
    relativeMode_ = false;
    // Buttons held while the mouse goes back to the desktop must not stay held.
    buttons_ = 0;
    swallowedButtons_ = 0;
    mouse_.SetButtons(0);
  }
  UpdateTitle();
}

void SdlBackend::ToggleFullscreen() {
  const bool on = !fullscreen_;
  if (!on && coveringScreen_) {
    UncoverScreen();
  } else {
    if (on) {
      SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      ShowMessage(std::string("fullscreen failed: ") + SDL_GetError());
      return;
    }
    if (on && !FullscreenTookEffect()) CoverScreen();
  }
  fullscreen_ = on;
  if (fullscreen_) SetCapture(true);
  FollowRealSize();
  Redraw();
}

// Fullscreen is the window manager's to carry out. Where none does (a bare X
// server) the window keeps its size while SDL takes it for the screen's.
// A window manager may take a moment: it is given kFullscreenWaitMs.
// Without the screen's bounds the window could not cover the screen itself:
// what SDL did is taken as it is.
bool SdlBackend::FullscreenTookEffect() const {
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
bool SdlBackend::ScreenBounds(SDL_Rect& screen) const {
  return SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) == 0;
}

// Without a window manager the window may place and size itself: a window
// without a frame over the whole screen is what fullscreen would have been.
void SdlBackend::CoverScreen() {
  SDL_SetWindowFullscreen(window_.get(), 0);
  SDL_Rect screen{};
  if (!ScreenBounds(screen)) return;
  SDL_SetWindowBordered(window_.get(), SDL_FALSE);
  SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
  SDL_SetWindowSize(window_.get(), screen.w, screen.h);
  coveringScreen_ = true;
}

void SdlBackend::UncoverScreen() {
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
void SdlBackend::FollowRealSize() {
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

// The picture is made whole in a file of its own, which then takes the first
// free number: created exclusively, so that no file and no link already
// there is written through or replaced.
void SdlBackend::TakeScreenshot() {
  const int scale = ShotScale(ShownRect());
  const std::vector<std::uint8_t> picture = ScalePicture(shown_.data(), scale);
  OutputFile out;
  std::string error;
  std::string file;
  if (!out.OpenInFolder(".", error) ||
      !WriteIndexedPngTo(out, picture.data(), kShownWidth * scale, kShownHeight * scale, error) ||
      !out.CommitAsNew([](int number) { return NumberedFileName(number, "png"); }, kLastScreenshotNumber, file,
                       error)) {
    ShowMessage("screenshot not saved: " + error);
    return;
  }
  ShowMessage("saved " + WhereIs(file));
}

// The video is of the picture as shown: at its size when that is a video's
// size, else at the nearest whole multiple of 640 x 480. Its frames begin
// half a tick after the picture last shown, so that the pictures of a paced
// run, which come at the ticks, fall each into a frame of its own.
void SdlBackend::ToggleVideo() {
  const Clock::time_point now = Clock::now();
  if (windowVideo_.Recording()) {
    ShowMessage(windowVideo_.Stop(now));
    return;
  }
  const PictureRect shown = ShownRect();
  const platform::video::VideoSize size = platform::video::IsPossibleVideoSize(shown.width, shown.height)
                                              ? platform::video::VideoSize{shown.width, shown.height}
                                              : platform::video::RecordingSizeForShown(shown.width, shown.height);
  const Clock::duration halfTick = std::chrono::microseconds(1000000 / 120);
  const Clock::time_point firstFrameAt = haveShown_ ? std::max(shownAt_ + halfTick, now) : now;
  const std::string failure = windowVideo_.Start(size, shown_, firstFrameAt);
  if (!failure.empty()) ShowMessage(failure);
  UpdateTitle();
}

void SdlBackend::ShowMessage(const std::string& message) {
  message_ = message;
  messageUntil_ = Clock::now() + kTitleMessageTime;
  UpdateTitle();
}

std::string SdlBackend::Title() const {
  std::string title = kTitle;
  if (windowVideo_.Recording()) title += " - " + windowVideo_.Status();
  if (!message_.empty()) return title + " - " + message_;
  if (holding_) return title + " - the program has ended: a key or a click closes the window";
  if (captured_ && !fullscreen_) return title + " - Ctrl+F10 releases the mouse";
  if (!everCaptured_) return title + " - click to take the mouse";
  return title;
}

void SdlBackend::UpdateTitle() {
  const Clock::time_point now = Clock::now();
  const std::string videoMessage = windowVideo_.Tick(now);
  if (!videoMessage.empty()) {
    message_ = videoMessage;
    messageUntil_ = now + kTitleMessageTime;
  }
  if (!message_.empty() && now >= messageUntil_) message_.clear();
  const std::string title = Title();
  if (title == shownTitle_) return;
  SDL_SetWindowTitle(window_.get(), title.c_str());
  shownTitle_ = title;
}

// ---------------------------------------------------------------- presentation

void SdlBackend::PageCopied(Machine& machine, int toPage) {
  if (toPage == machine.display.DisplayedPage()) Present(machine);
}

void SdlBackend::ScreenChanged(Machine& machine) { Present(machine); }

// At the pacer's tick, with the events that came meanwhile taken: the screen
// as the display shows it.
void SdlBackend::Present(Machine& machine) {
  WaitForTick(machine);
  Show(ScreenOf(machine.display, scratch_), machine.display.Palette());
}

// Holds the program until the pacer's tick, asleep on the event queue (which
// takes the events that came meanwhile first): an event wakes it at once, and
// otherwise it wakes once, at the tick. A caught F1 cuts the wait short: its
// handler runs at the next boundary.
void SdlBackend::WaitForTick(Machine& machine) {
  const Clock::time_point showAt = pacer_.ShowAt(Clock::now());
  if (Clock::now() >= showAt) {
    Pump(machine);
    return;
  }
  const HeldTicks held(ticker_, showAt);
  for (;;) {
    if (machine.keyTrap.HasOccurred(KeyTrap::kFirstKey) && !machine.keyTrap.IsHeld(KeyTrap::kFirstKey)) return;
    const Clock::duration left = showAt - Clock::now();
    if (left <= Clock::duration::zero()) return;
    // The queue waits in whole milliseconds: rounded up, the picture comes
    // less than one late, and the pacer's schedule does not drift by it.
    const auto wholeMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(wholeMs, kWaitSliceMs))) == 0) {
      CheckInterrupt();
      continue;
    }
    HandleEvent(machine, event);
    Pump(machine);
  }
}

// The picture painted on the processor is compared with the one shown, and
// only what changed is painted and copied; the graphics card's texture is
// made anew.
void SdlBackend::Show(const ScreenPicture& picture, const std::array<Rgb, 16>& palette) {
  const Clock::time_point now = Clock::now();
  shownPalette_ = palette;
  haveShown_ = true;
  if (renderer_) {
    shown_ = picture;
    textureStale_ = true;
    RedrawWithRenderer();
  } else {
    RedrawOnSurface(picture);
  }
  ++presentCount_;
  shownAt_ = now;
  windowVideo_.Show(shown_, shownAt_);
}

namespace {

PicturePainter::Colours ColoursFor(const std::array<Rgb, 16>& palette, const SDL_PixelFormat* format) {
  PicturePainter::Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = format != nullptr ? SDL_MapRGB(format, palette[i].red, palette[i].green, palette[i].blue)
                                   : (Uint32{palette[i].red} << 16) | (Uint32{palette[i].green} << 8) | palette[i].blue;
  }
  return colours;
}

}  // namespace

void SdlBackend::OutputSize(int& width, int& height) const {
  if (renderer_) {
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) ThrowSdlError("SDL_GetRendererOutputSize");
    return;
  }
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
}

PictureRect SdlBackend::ShownRect() const {
  int width = 0;
  int height = 0;
  OutputSize(width, height);
  return FitPicture(width, height);
}

void SdlBackend::Redraw() {
  if (renderer_) {
    RedrawWithRenderer();
  } else {
    RedrawOnSurface(shown_);
  }
  ++presentCount_;
}

void SdlBackend::RedrawWithRenderer() {
  if (haveShown_ && textureStale_) {
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitchBytes) != 0) ThrowSdlError("SDL_LockTexture");
    painter_.Paint(shown_, ColoursFor(shownPalette_, nullptr), pixels, pitchBytes, Display::kWidth, Display::kHeight);
    SDL_UnlockTexture(texture_.get());
    textureStale_ = false;
  }
  if (SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255) != 0) ThrowSdlError("SDL_SetRenderDrawColor");
  if (SDL_RenderClear(renderer_.get()) != 0) ThrowSdlError("SDL_RenderClear");
  if (haveShown_) {
    const PictureRect rect = ShownRect();
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    if (SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target) != 0) ThrowSdlError("SDL_RenderCopy");
  }
  SDL_RenderPresent(renderer_.get());
}

// The picture is painted where it differs from shown_, which then holds it.
void SdlBackend::RedrawOnSurface(const ScreenPicture& picture) {
  // The window's surface is a buffer of the window's whole size: beyond the
  // painted size none is asked for (a 23,200-pixel square would want 2 GB),
  // and the window waits, unpainted, until it is made smaller. Neither that
  // nor a buffer refused ends the session.
  const auto keepUnpainted = [&] {
    if (&picture != &shown_) shown_ = picture;
    painter_.Forget();
  };
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  if (width > kMaxPaintedSide || height > kMaxPaintedSide) {
    keepUnpainted();
    ShowMessage("the window is too large to paint: at most " + std::to_string(kMaxPaintedSide) + " pixels a side");
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) {
    keepUnpainted();
    ShowMessage(std::string("the picture cannot be painted: ") + SDL_GetError());
    return;
  }
  const PictureRect rect = FitPicture(surface->w, surface->h);
  // A new surface (the window was resized) holds nothing yet: its bars are
  // cleared and all of the picture is painted; on the same surface only what
  // changed is painted and sent.
  const bool newSurface = surface != paintedSurface_ || surface->w != paintedWidth_ || surface->h != paintedHeight_;
  if (newSurface) {
    painter_.Forget();
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    if (SDL_FillRect(surface, nullptr, black) != 0) ThrowSdlError("SDL_FillRect");
    paintedSurface_ = surface;
    paintedWidth_ = surface->w;
    paintedHeight_ = surface->h;
    sendWholeSurface_ = true;
  }
  PictureRect changed;
  if (haveShown_ && rect.width > 0 && rect.height > 0) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) ThrowSdlError("SDL_LockSurface");
    auto* const origin = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(rect.y) * surface->pitch + static_cast<std::ptrdiff_t>(rect.x) * 4;
    changed = painter_.PaintChanges(picture, shown_, ColoursFor(shownPalette_, surface->format), origin, surface->pitch,
                                    rect.width, rect.height);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    keepUnpainted();
  }
  if (sendWholeSurface_) {
    if (SDL_UpdateWindowSurface(window_.get()) != 0) ThrowSdlError("SDL_UpdateWindowSurface");
    sendWholeSurface_ = false;
  } else if (changed.width > 0 && changed.height > 0) {
    const SDL_Rect sent{rect.x + changed.x, rect.y + changed.y, changed.width, changed.height};
    if (SDL_UpdateWindowSurfaceRects(window_.get(), &sent, 1) != 0) ThrowSdlError("SDL_UpdateWindowSurfaceRects");
  }
}

}  // namespace platform::sdl
