#pragma once
// The machine's monitor, keyboard and mouse in an SDL window. It shows what
// the display shows at every page copy onto the displayed page, every change
// of mode or displayed page and every key wait, paced at the EGA's 60 Hz; it
// turns key and text events into PC key strokes and relative mouse motion
// into the driver's mickeys; and it keeps a few keys of its own: Alt+Enter
// (fullscreen), F12 (screenshot), Ctrl+F10 (release the mouse).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/screen_picture.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/interrupt_signal.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/picture_painter.h"
#include "platform/sdl/sdl_handles.h"

namespace platform::sdl {

class SdlHost : public Host, public DisplayObserver {
 public:
  static constexpr const char* kTitle = "Kelmorandite";
  static constexpr std::chrono::seconds kTitleMessageTime{3};

  // Opens the window (throws SdlError when it cannot). The mouse is fed from
  // the window; `interrupt`, when given, is looked at by every pump.
  SdlHost(double frameRateHz, CountingMouseDriver& mouse, const InterruptSignal* interrupt);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Watches the machine's display and pumps at its event checks. The machine
  // must go before the host does.
  void Attach(Machine& machine);

  void PumpEvents() override;
  void WaitForInput() override;
  void PageCopied(int fromPage, int toPage) override;
  void DisplayChanged() override;

  // Called after each page copy, once its picture is shown.
  std::function<void(std::uint64_t pageCopies)> afterPageCopy;

  // What the window is doing.
  bool MouseCaptured() const { return captured_; }
  bool Focused() const { return focused_; }
  bool Fullscreen() const { return fullscreen_; }
  // True when the close button or Ctrl+C ended the run, not the program.
  bool EndedByUser() const { return endedByUser_; }
  std::uint64_t PresentCount() const { return presentCount_; }
  std::string Title() const;
  SDL_Window* Window() const { return window_.get(); }
  // True when the picture is painted at its shown size straight into the
  // window's surface (no graphics card, or OpenGL emulated in software);
  // false when the graphics card scales a 640 x 350 texture.
  bool PaintsOnTheProcessor() const { return !renderer_; }
  // The picture last brought to the window.
  const ScreenPicture& ShownPicture() const { return shown_; }

 private:
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void HandleMouseButton(const SDL_MouseButtonEvent& event, bool down);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void Run(WindowCommand command);
  void SetCapture(bool on);
  void ToggleFullscreen();
  void TakeScreenshot();
  void ShowMessage(const std::string& message);
  void UpdateTitle();
  void CheckInterrupt();

  void ChooseRenderer(Uint32 flags);
  void Present(bool paced);
  void WaitForTick();
  void Upload(const ScreenPicture& picture);
  void Redraw();
  void RedrawWithRenderer();
  void RedrawOnSurface();
  void OutputSize(int& width, int& height) const;
  PictureRect ShownRect() const;

  VideoSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  FramePacer pacer_;
  CountingMouseDriver& mouse_;
  const InterruptSignal* interrupt_;
  Machine* machine_ = nullptr;

  PicturePainter painter_;
  ScreenPicture shown_{};
  ScreenPicture scratch_{};
  bool haveShown_ = false;
  bool textureStale_ = true;
  std::uint64_t presentCount_ = 0;

  bool focused_ = false;
  bool captured_ = false;
  bool relativeMode_ = false;  // SDL's relative mode took; else a grab stands in
  bool fullscreen_ = false;
  int buttons_ = 0;           // bit 0 left, bit 1 right, bit 2 middle
  int swallowedButtons_ = 0;  // presses that captured the mouse, until released
  bool endedByUser_ = false;

  std::string message_;
  FramePacer::Clock::time_point messageUntil_{};
  std::string shownTitle_;
};

}  // namespace platform::sdl
