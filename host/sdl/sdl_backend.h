#pragma once
// The machine's monitor, keyboard and mouse in an SDL window: it routes the
// window's events to the machine and paces the pictures at the EGA's 60 Hz;
// its parts paint, hold the mouse, frame the window, title it and save files.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "host/gamepad_input.h"
#include "host/sdl/desktop_hints.h"
#include "host/sdl/frame_pacer.h"
#include "host/sdl/kept_settings.h"
#include "host/sdl/key_translation.h"
#include "host/sdl/pump_ticker.h"
#include "host/sdl/renderer_probe.h"
#include "host/sdl/rest_clock.h"
#include "host/sdl/save_folders.h"
#include "host/sdl/saved_files.h"
#include "host/sdl/sdl_handles.h"
#include "host/sdl/window_frame.h"
#include "host/sdl/window_gamepads.h"
#include "host/sdl/window_messages.h"
#include "host/sdl/window_mouse.h"
#include "host/sdl/window_presenter.h"
#include "host/sdl/window_settings.h"
#include "host/sdl/window_title.h"
#include "host/stop_signals.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/screen_picture.h"

namespace platform::sdl {

// Where the window saves its files, and the settings it keeps for the next
// run (none by default).
struct WindowKeeping {
  SaveFolders folders;
  KeptSettings settings;
};

class SdlBackend final : public Backend {
 public:
  static constexpr const char* kTitle = WindowTitle::kName;
  static constexpr std::chrono::seconds kMessageTime = WindowMessages::kMessageTime;

  // Opens the window (throws SdlError when it cannot), with `icons` for the
  // desktop to show, paced, scaled, resting and in fullscreen or not as
  // `settings` say, at the size `keeping` remembers. The mouse is fed from
  // the window; `stopSignals` are looked at by every pump; `ticker` is held
  // while the window waits and looks at the events itself.
  SdlBackend(const WindowSettings& settings, CountingMouseDriver& mouse, const StopSignals& stopSignals,
             PumpHold& ticker, std::span<const WindowIcon> icons = {}, WindowKeeping keeping = {});
  // Finishes a video still running, saying where it went.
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
  void PageCopied(Machine& machine, PageCopy copy) override;
  void ScreenChanged(Machine& machine) override;
  // After the program has ended in text mode with text on the screen: that
  // screen stays in the window, the title saying so, until a key, a click,
  // the close button or Ctrl+C.
  void HoldEndScreen(Machine& machine);

  // What the window is doing.
  bool MouseCaptured() const { return mouse_.Captured(); }
  bool Fullscreen() const { return frame_.Fullscreen(); }
  std::uint64_t PresentCount() const { return presenter_.PresentCount(); }
  std::string Title() const { return WindowTitle::Text(TitleState(), messages_.Current(Clock::now())); }
  // The line over the picture, or empty.
  const std::string& MessageOnPicture() const { return presenter_.Message(); }
  // The window is minimized or hidden, and the program's clock stands.
  bool Resting() const { return restClock_.Stopped(); }
  SDL_Window* Window() const { return frame_.Get(); }
  bool PaintsOnTheProcessor() const { return presenter_.PaintsOnTheProcessor(); }
  // The picture last brought to the window.
  const ScreenPicture& ShownPicture() const { return presenter_.Shown(); }
  // A message for the user: on standard error at once, in the title and on
  // the picture for a few seconds.
  void ShowMessage(const std::string& message);
  bool RecordsVideo() const { return saved_.Video().Recording(); }
  // The run's end: the window's last size goes into the settings file. Why
  // the file could not be written, if it could not.
  std::optional<std::string> KeepSettings();

 private:
  using Clock = FramePacer::Clock;

  void HandleEvent(Machine& machine, const SDL_Event& event);
  void HandleKeyDown(Machine& machine, const SDL_KeyboardEvent& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleGamepadEvent(Machine& machine, const SDL_Event& event);
  void Run(WindowCommand command);
  bool SetCapture(bool on);
  void TakeMouse();
  void GiveMouseBack();
  void HintTheMouse();
  void ToggleFullscreen();
  void NoteWindowSize();
  void ToggleVideo();
  WindowTitle::State TitleState() const;
  void UpdateTitle();
  // The title, the mouse's hint and the line on the picture, as they are now.
  void UpdateMessages();
  void CheckInterrupt();
  Clock::time_point ProgramNow() const { return restClock_.Now(Clock::now()); }
  void Rest(bool resting);

  void Present(Machine& machine);
  void WaitForTick(Machine& machine);
  void RestWhileHidden(Machine& machine);
  // A new picture on the screen, in these colours.
  void Show(const ScreenPicture& picture, const std::array<Rgb, 16>& palette);

  // Asked before SDL starts here, so that the child shares nothing with it.
  RendererKind probed_;
  VideoSubsystem video_;
  KeptSettings kept_;
  WindowFrame frame_;
  WindowTitle title_;
  WindowMessages messages_;
  WindowMouse mouse_;
  const CountingMouseDriver& programMouse_;
  WindowGamepads gamepads_;
  KeyAwait keyAwait_;
  GamepadInput gamepadInput_;
  SavedFiles saved_;
  // Last of the parts: what keeps its picture from the window goes to the
  // title, which wants the others whole.
  WindowPresenter presenter_;
  FramePacer pacer_;
  RestClock restClock_;  // the pacer's and the video's
  const bool restWhenMinimized_;
  const StopSignals& stopSignals_;
  PumpHold& ticker_;

  ScreenPicture scratch_{};
  bool holding_ = false;      // the ended program's text screen stays up
  bool mouseHinted_ = false;  // "click to take the mouse" said once the program reads the mouse
  Clock::time_point shownAt_{};
};

}  // namespace platform::sdl
