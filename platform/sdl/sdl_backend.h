#pragma once
// The machine's monitor, keyboard and mouse in an SDL window. It shows what
// the display shows at every page copy onto the displayed page, every change
// of mode or displayed page and every key wait, paced at the EGA's 60 Hz; it
// turns key and text events into PC key strokes and relative mouse motion
// into the driver's mickeys; and it keeps a few keys of its own: Alt+Enter
// (fullscreen), F12 (screenshot), Ctrl+F12 (video), Ctrl+F10 (release the
// mouse).

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/palette.h"
#include "platform/screen_picture.h"
#include "platform/sdl/desktop_hints.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/picture_painter.h"
#include "platform/sdl/pump_ticker.h"
#include "platform/sdl/renderer_probe.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_video.h"
#include "platform/stop_signals.h"

namespace platform::sdl {

class SdlBackend final : public Backend {
 public:
  static constexpr const char* kTitle = "Kelmorandite";
  static constexpr std::chrono::seconds kTitleMessageTime{3};

  // Opens the window (throws SdlError when it cannot), with `icons` for the
  // desktop to show. The mouse is fed from the window; `stopSignals`, when
  // given, are looked at by every pump.
  SdlBackend(double frameRateHz, CountingMouseDriver& mouse, const StopSignals* stopSignals,
             std::span<const WindowIcon> icons = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Takes the window's events: keys to the machine, motion and buttons to
  // the mouse driver, the window's own keys for itself. The close button
  // and the stop signals end the run (RunEnd).
  void Pump(Machine& machine) override;
  // Shows what the program has put on the screen, then blocks until a key
  // may have arrived.
  void WaitForKey(Machine& machine) override;
  void PageCopied(Machine& machine, int toPage) override;
  // After the program has ended in text mode with text on the screen: that
  // screen stays in the window, the title saying so, until a key, a click,
  // the close button or Ctrl+C.
  void HoldEndScreen(Machine& machine);
  void ScreenChanged(Machine& machine) override;

  // What the window is doing.
  bool MouseCaptured() const { return captured_; }
  bool Fullscreen() const { return fullscreen_; }
  std::uint64_t PresentCount() const { return presentCount_; }
  std::string Title() const;
  SDL_Window* Window() const { return window_.get(); }
  // True when the picture is painted at its shown size straight into the
  // window's surface (no graphics card, or OpenGL emulated in software);
  // false when the graphics card scales a 640 x 350 texture.
  bool PaintsOnTheProcessor() const { return !renderer_; }
  // The picture last brought to the window.
  const ScreenPicture& ShownPicture() const { return shown_; }
  // Puts a message in the title for a few seconds.
  void ShowMessage(const std::string& message);
  bool RecordsVideo() const { return windowVideo_.Recording(); }
  // The ticker that asks for the event pump, held while the window waits and
  // looks at the events itself (null: none).
  void HoldWhileWaiting(PumpTicker* ticker) { ticker_ = ticker; }

 private:
  void HandleEvent(Machine& machine, const SDL_Event& event);
  void HandleKeyDown(Machine& machine, const SDL_KeyboardEvent& event);
  void HandleMouseButton(const SDL_MouseButtonEvent& event, bool down);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void Run(WindowCommand command);
  void SetCapture(bool on);
  void ToggleFullscreen();
  bool FullscreenTookEffect() const;
  bool ScreenBounds(SDL_Rect& screen) const;
  void CoverScreen();
  void UncoverScreen();
  void FollowRealSize();
  void FitFrameOnDesktop(const SDL_Rect& desktop, int scale);
  void TakeScreenshot();
  void ToggleVideo();
  void UpdateTitle();
  void CheckInterrupt();

  void ChooseRenderer(Uint32 flags);
  void PaintOnSurface();
  void Present(Machine& machine);
  void WaitForTick(Machine& machine);
  // A new picture on the screen, in these colours.
  void Show(const ScreenPicture& picture, const std::array<Rgb, 16>& palette);
  // The picture shown, again (the window was exposed, resized, ...).
  void Redraw();
  void RedrawWithRenderer();
  void RedrawOnSurface(const ScreenPicture& picture);
  void OutputSize(int& width, int& height) const;
  PictureRect ShownRect() const;

  // Asked before SDL starts here, so that the child shares nothing with it.
  RendererKind probed_;
  VideoSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  FramePacer pacer_;
  CountingMouseDriver& mouse_;
  const StopSignals* stopSignals_;

  PumpTicker* ticker_ = nullptr;
  PicturePainter painter_;
  ScreenPicture shown_{};
  std::array<Rgb, 16> shownPalette_ = kDefaultPalette;
  ScreenPicture scratch_{};
  bool haveShown_ = false;
  bool textureStale_ = true;
  // The surface painted last, and whether the window must be sent all of it.
  const SDL_Surface* paintedSurface_ = nullptr;
  int paintedWidth_ = 0;
  int paintedHeight_ = 0;
  bool sendWholeSurface_ = true;
  std::uint64_t presentCount_ = 0;

  bool focused_ = false;
  bool captured_ = false;
  bool relativeMode_ = false;  // SDL's relative mode took; else a grab stands in
  bool fullscreen_ = false;
  bool coveringScreen_ = false;  // fullscreen done by the window itself
  SDL_Rect windowed_{};          // where the window was before fullscreen
  bool everCaptured_ = false;
  bool holding_ = false;      // the ended program's text screen stays up
  int buttons_ = 0;           // bit 0 left, bit 1 right, bit 2 middle
  int swallowedButtons_ = 0;  // presses that captured the mouse, until released

  WindowVideo windowVideo_;
  FramePacer::Clock::time_point shownAt_{};

  std::string message_;
  FramePacer::Clock::time_point messageUntil_{};
  std::string shownTitle_;
};

}  // namespace platform::sdl
