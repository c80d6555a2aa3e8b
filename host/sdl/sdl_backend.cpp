#include "host/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "machine/run_end.h"

namespace platform::sdl {
namespace {

void TypeAll(Machine& machine, const GamepadFrame& frame) {
  for (const KeyStroke& key : frame.Keys()) machine.KeyDown(key);
}

// A wait blocks on the event queue for at most this long before it looks at
// Ctrl+C and the title again.
constexpr int kWaitSliceMs = 100;

constexpr const char* kClickToTakeTheMouse = "click to take the mouse";
constexpr const char* kMouseTaken = "mouse taken: Ctrl+F10 releases the mouse";
constexpr const char* kFullscreenHint = "fullscreen: Alt+Enter leaves it, Ctrl+F10 gives back the mouse";

// Vsync helps only when the screen refreshes at a whole multiple of the pace.
bool VsyncFits(double frameRateHz) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return false;
  const double ratio = mode.refresh_rate / frameRateHz;
  return frameRateHz > 0 && ratio >= 1 && std::fabs(ratio - std::round(ratio)) < 0.01;
}

}  // namespace

SdlBackend::SdlBackend(const WindowSettings& settings, CountingMouseDriver& mouse, const StopSignals& stopSignals,
                       PumpHold& ticker, std::span<const WindowIcon> icons, WindowKeeping keeping)
    : probed_(ProbeRenderer()),
      kept_(std::move(keeping.settings)),
      frame_(kTitle, icons, kept_.LastWindowSize()),
      title_(frame_.Get()),
      messages_(std::cerr),
      mouse_(frame_.Get(), mouse),
      programMouse_(mouse),
      keyAwait_(mouse),
      gamepadInput_(mouse_.Capture(), keyAwait_),
      saved_(std::move(keeping.folders)),
      presenter_(
          frame_.Get(), probed_, VsyncFits(settings.frameRateHz),
          [this](const std::string& message) { ShowMessage(message); }, settings.scaling),
      pacer_(settings.frameRateHz),
      restWhenMinimized_(settings.restWhenMinimized),
      stopSignals_(stopSignals),
      ticker_(ticker) {
  SDL_StartTextInput();
  // As the fullscreen key would: the window it leaves is the one opened.
  if (settings.startFullscreen) ToggleFullscreen();
}

SdlBackend::~SdlBackend() {
  if (saved_.Video().Recording()) messages_.Say(saved_.Video().Stop(ProgramNow()), Clock::now());
  SDL_StopTextInput();
}

// ---------------------------------------------------------------- events

void SdlBackend::Pump(Machine& machine) {
  CheckInterrupt();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(machine, event);
  UpdateMessages();
}

void SdlBackend::WaitForKey(Machine& machine) {
  // The program waits for a key: show what it has put on the screen.
  const ScreenPicture& picture = ScreenOf(machine.display, scratch_);
  if (!presenter_.HasShown() || picture != presenter_.Shown()) Show(picture, machine.display.Palette());
  const HeldTicks held(ticker_);
  keyAwait_.KeyWait();
  for (;;) {
    CheckInterrupt();
    UpdateMessages();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) == 0) continue;
    HandleEvent(machine, event);
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
      case SDL_CONTROLLERBUTTONDOWN:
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
    UpdateMessages();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) == 0) continue;
    if (event.type == SDL_QUIT || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONDOWN) break;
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
      if (mouse_.Button(event.button, true)) TakeMouse();
      break;
    case SDL_MOUSEBUTTONUP:
      mouse_.Button(event.button, false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      HandleGamepadEvent(machine, event);
      break;
    default:
      break;
  }
}

// A pad's buttons count as they come; its stick is looked at with each picture.
void SdlBackend::HandleGamepadEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      gamepads_.Added();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A pad pulled out lets go of what it held.
      gamepads_.Removed(event.cdevice.which);
      TypeAll(machine, gamepadInput_.Buttons(gamepads_.State()));
      break;
    default:
      if (gamepads_.Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN)) {
        TypeAll(machine, gamepadInput_.Buttons(gamepads_.State()));
      }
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
      if (frame_.Fullscreen()) TakeMouse();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      mouse_.SetFocused(false);
      GiveMouseBack();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      Rest(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      Rest(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      frame_.FollowRealSize();
      presenter_.Repaint(/*wholeWindow=*/true);
      NoteWindowSize();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Rest(false);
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
      // Only the user's own toggle is kept: a start in fullscreen asked for
      // by the environment is for that run.
      kept_.NoteFullscreen(frame_.Fullscreen());
      break;
    case WindowCommand::Screenshot:
      ShowMessage(saved_.TakeScreenshot(presenter_.LargestRect(), presenter_.Shown()));
      break;
    case WindowCommand::ToggleVideo:
      ToggleVideo();
      break;
    case WindowCommand::ReleaseMouse:
      GiveMouseBack();
      break;
    case WindowCommand::None:
      break;
  }
}

// ---------------------------------------------------------------- the window's own keys

bool SdlBackend::SetCapture(bool on) {
  if (!mouse_.Set(on)) return false;
  UpdateTitle();
  return true;
}

void SdlBackend::TakeMouse() {
  if (SetCapture(true)) ShowMessage(frame_.Fullscreen() ? kFullscreenHint : kMouseTaken);
}

// The hint to click comes back only where a click gives the mouse to a
// program that reads it: not before the program has reset its driver (the
// help screen), and never without a driver (KELMORANDITE_NO_MOUSE).
void SdlBackend::GiveMouseBack() {
  if (!SetCapture(false)) return;
  ShowMessage(programMouse_.WasReset() ? std::string("mouse given back: ") + kClickToTakeTheMouse
                                       : std::string("mouse given back"));
}

void SdlBackend::HintTheMouse() {
  if (mouseHinted_ || !programMouse_.WasReset()) return;
  mouseHinted_ = true;
  if (!mouse_.Captured()) ShowMessage(kClickToTakeTheMouse);
}

void SdlBackend::ToggleFullscreen() {
  if (const auto failure = frame_.ToggleFullscreen()) {
    ShowMessage("fullscreen failed: " + *failure);
    return;
  }
  if (frame_.Fullscreen()) {
    SetCapture(true);
    ShowMessage(kFullscreenHint);
  }
  frame_.FollowRealSize();
  presenter_.Repaint();
}

// Minimized or hidden, the window draws nothing and the program's clock
// stands (unless KELMORANDITE_REST=0): the program waits at its next picture
// and, once the window is back, goes on where it stopped.
void SdlBackend::Rest(bool resting) {
  if (!resting) {
    restClock_.Start(Clock::now());
  } else if (restWhenMinimized_) {
    restClock_.Stop(Clock::now());
  }
}

// A size is kept once the window has been given one: a window that was
// never resized keeps none, and opens next time at the scale that fits the
// desktop it is on then.
void SdlBackend::NoteWindowSize() {
  const auto size = frame_.WindowedSize();
  if (!size || (*size == frame_.OpenedSize() && !kept_.LastWindowSize())) return;
  kept_.NoteWindowSize(*size, Clock::now());
}

std::optional<std::string> SdlBackend::KeepSettings() {
  NoteWindowSize();
  kept_.WriteNow();
  if (kept_.Failure().empty()) return std::nullopt;
  return kept_.Failure();
}

void SdlBackend::ToggleVideo() {
  const Clock::time_point now = ProgramNow();
  const std::string message =
      saved_.ToggleVideo(presenter_.LargestRect(), presenter_.Shown(),
                         presenter_.HasShown() ? std::optional<Clock::time_point>(shownAt_) : std::nullopt, now);
  ShowMessage(message);
}

// Said from anywhere, a paint included: the picture takes the line at the
// next UpdateMessages.
void SdlBackend::ShowMessage(const std::string& message) {
  messages_.Say(message, Clock::now());
  UpdateTitle();
}

WindowTitle::State SdlBackend::TitleState() const {
  return WindowTitle::State{saved_.Video().Recording(),
                            saved_.Video().Recording() ? saved_.Video().Status() : "",
                            holding_,
                            mouse_.Captured(),
                            frame_.Fullscreen(),
                            programMouse_.WasReset()};
}

void SdlBackend::UpdateTitle() {
  const Clock::time_point now = Clock::now();
  messages_.Say(saved_.Video().Tick(ProgramNow()), now);
  kept_.WriteIfDue(now);
  if (const auto failure = kept_.NewFailure()) messages_.Say("settings not saved: " + *failure, now);
  title_.Update(TitleState(), messages_.Current(now));
}

void SdlBackend::UpdateMessages() {
  HintTheMouse();
  UpdateTitle();
  presenter_.ShowMessage(messages_.Current(Clock::now()));
}

// ---------------------------------------------------------------- presentation

void SdlBackend::PageCopied(Machine& machine, PageCopy copy) {
  if (copy == PageCopy::OntoShownPage) Present(machine);
}

void SdlBackend::ScreenChanged(Machine& machine) { Present(machine); }

// At the pacer's tick, with the events that came meanwhile taken: the screen
// as the display shows it.
void SdlBackend::Present(Machine& machine) {
  keyAwait_.PictureShown();
  WaitForTick(machine);
  RestWhileHidden(machine);
  TypeAll(machine, gamepadInput_.Frame(gamepads_.State()));
  Show(ScreenOf(machine.display, scratch_), machine.display.Palette());
}

// Holds the program until the pacer's tick, asleep on the event queue (which
// takes the events that came meanwhile first): an event wakes it at once, and
// otherwise it wakes once, at the tick. A caught F1 cuts the wait short: its
// handler runs at the next boundary.
void SdlBackend::WaitForTick(Machine& machine) {
  const Clock::time_point showAt = pacer_.ShowAt(ProgramNow());
  if (ProgramNow() >= showAt) {
    Pump(machine);
    return;
  }
  const HeldTicks held(ticker_, Clock::now() + (showAt - ProgramNow()));
  for (;;) {
    // A window minimized meanwhile rests before it shows the picture.
    if (machine.TrapPending() || Resting()) return;
    const Clock::duration left = showAt - ProgramNow();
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

// Asleep on the event queue, the ticker held, with a look at Ctrl+C and the
// video's encoder at each slice: a caught F1 ends the rest, as its handler
// runs at the next boundary.
void SdlBackend::RestWhileHidden(Machine& machine) {
  if (!Resting()) return;
  const HeldTicks held(ticker_);
  while (Resting() && !machine.TrapPending()) {
    CheckInterrupt();
    UpdateTitle();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitSliceMs) != 0) HandleEvent(machine, event);
  }
}

void SdlBackend::Show(const ScreenPicture& picture, const std::array<Rgb, 16>& palette) {
  const Clock::time_point now = ProgramNow();
  presenter_.ShowMessage(messages_.Current(Clock::now()));
  presenter_.Paint(picture, palette);
  shownAt_ = now;
  saved_.Video().Show(presenter_.Shown(), shownAt_);
  // The pads come once the first picture is up, so that looking for them
  // never holds it back.
  if (!gamepads_.Asked()) {
    if (const auto failure = gamepads_.Start()) std::cerr << "kelmorandite: no gamepads: " << *failure << std::endl;
  }
}

}  // namespace platform::sdl
