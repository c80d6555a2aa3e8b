#include "host/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "machine/run_end.h"

namespace platform::sdl {
namespace {

// A wait blocks on the event queue for at most this long before it looks at
// Ctrl+C and the title again.
constexpr int kWaitSliceMs = 100;

// Vsync helps only when the screen refreshes at a whole multiple of the pace.
bool VsyncFits(double frameRateHz) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return false;
  const double ratio = mode.refresh_rate / frameRateHz;
  return frameRateHz > 0 && ratio >= 1 && std::fabs(ratio - std::round(ratio)) < 0.01;
}

}  // namespace

SdlBackend::SdlBackend(const WindowSettings& settings, CountingMouseDriver& mouse, const StopSignals& stopSignals,
                       PumpHold& ticker, std::span<const WindowIcon> icons)
    : probed_(ProbeRenderer()),
      frame_(kTitle, icons),
      title_(frame_.Get()),
      mouse_(frame_.Get(), mouse),
      saved_(std::cerr),
      presenter_(
          frame_.Get(), probed_, VsyncFits(settings.frameRateHz),
          [this](const std::string& message) { ShowMessage(message); }, settings.scaling),
      pacer_(settings.frameRateHz),
      stopSignals_(stopSignals),
      ticker_(ticker) {
  SDL_StartTextInput();
  // As the fullscreen key would: the window it leaves is the one opened.
  if (settings.startFullscreen) ToggleFullscreen();
}

SdlBackend::~SdlBackend() { SDL_StopTextInput(); }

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
  if (!presenter_.HasShown() || picture != presenter_.Shown()) Show(picture, machine.display.Palette());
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
    if (stopSignals_.Raised() != 0) break;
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
  if (const int signal = stopSignals_.Raised()) throw RunEnd{StopCause::Interrupt, StopSignals::ExitStatus(signal), {}};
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
      mouse_.Move(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // The click that takes the mouse is the window's, not the program's.
      if (mouse_.Button(event.button, true)) SetCapture(true);
      break;
    case SDL_MOUSEBUTTONUP:
      mouse_.Button(event.button, false);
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

void SdlBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      mouse_.SetFocused(true);
      if (frame_.Fullscreen()) SetCapture(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      mouse_.SetFocused(false);
      SetCapture(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      frame_.FollowRealSize();
      presenter_.Repaint(/*wholeWindow=*/true);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presenter_.Repaint(/*wholeWindow=*/true);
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
      ShowMessage(saved_.TakeScreenshot(presenter_.LargestRect(), presenter_.Shown()));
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

// ---------------------------------------------------------------- the window's own keys

void SdlBackend::SetCapture(bool on) {
  if (mouse_.Set(on)) UpdateTitle();
}

void SdlBackend::ToggleFullscreen() {
  if (const auto failure = frame_.ToggleFullscreen()) {
    ShowMessage("fullscreen failed: " + *failure);
    return;
  }
  if (frame_.Fullscreen()) SetCapture(true);
  frame_.FollowRealSize();
  presenter_.Repaint();
}

void SdlBackend::ToggleVideo() {
  const Clock::time_point now = Clock::now();
  const std::string message =
      saved_.ToggleVideo(presenter_.LargestRect(), presenter_.Shown(),
                         presenter_.HasShown() ? std::optional<Clock::time_point>(shownAt_) : std::nullopt, now);
  if (!message.empty()) ShowMessage(message);
  UpdateTitle();
}

void SdlBackend::ShowMessage(const std::string& message) {
  title_.Say(message, Clock::now());
  UpdateTitle();
}

WindowTitle::State SdlBackend::TitleState() const {
  return WindowTitle::State{saved_.Video().Recording(),
                            saved_.Video().Recording() ? saved_.Video().Status() : "",
                            holding_,
                            mouse_.Captured(),
                            frame_.Fullscreen(),
                            mouse_.EverCaptured()};
}

void SdlBackend::UpdateTitle() {
  const Clock::time_point now = Clock::now();
  const std::string videoMessage = saved_.Video().Tick(now);
  if (!videoMessage.empty()) title_.Say(videoMessage, now);
  title_.Update(TitleState(), now);
}

// ---------------------------------------------------------------- presentation

void SdlBackend::PageCopied(Machine& machine, PageCopy copy) {
  if (copy == PageCopy::OntoShownPage) Present(machine);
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
    if (machine.TrapPending()) return;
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

void SdlBackend::Show(const ScreenPicture& picture, const std::array<Rgb, 16>& palette) {
  const Clock::time_point now = Clock::now();
  presenter_.Paint(picture, palette);
  shownAt_ = now;
  saved_.Video().Show(presenter_.Shown(), shownAt_);
}

}  // namespace platform::sdl
