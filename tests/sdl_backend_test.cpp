// The window on SDL's dummy video driver, driven by synthesized events: what
// reaches the keyboard buffer, the key trap and the mouse driver, what the
// window keeps for itself, and when it shows the display.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host/sdl/message_band.h"
#include "host/sdl/picture_fit.h"
#include "host/sdl/renderer_probe.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/sdl_handles.h"
#include "host/stop_signals.h"
#include "machine/display.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "machine/mouse_driver.h"
#include "machine/run_end.h"
#include "tests/support/png_reader.h"
#include "tests/support/video_files.h"

namespace {

using platform::sdl::SdlBackend;
using namespace std::chrono_literals;

// What the window writes to standard error while it lives.
class CapturedStandardError {
 public:
  // The constructor swaps the buffer of std::cerr for that of text_, which is declared first and
  // so already exists, and keeps the old one.
  CapturedStandardError() : before_(std::cerr.rdbuf(text_.rdbuf())) {}
  // The old buffer goes back before text_ is destroyed; otherwise std::cerr would go on writing to
  // a buffer that is gone.
  ~CapturedStandardError() { std::cerr.rdbuf(before_); }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* before_;
};

// The current folder is a new one for as long as this lives.
class InFolderOfItsOwn {
 public:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders. The old current folder is noted before it changes.
  explicit InFolderOfItsOwn(const std::string& name)
      : before_(std::filesystem::current_path()),
        folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~InFolderOfItsOwn() {
    // Leave the folder first, then remove it, so that the process is not left with a current
    // folder that no longer exists.
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(folder_);
  }
  InFolderOfItsOwn(const InFolderOfItsOwn&) = delete;
  InFolderOfItsOwn& operator=(const InFolderOfItsOwn&) = delete;
  // Built from the current path as the system reports it, which can differ from folder_ where the
  // temporary directory is a symbolic link.
  std::string Path(const std::string& file) const { return (std::filesystem::current_path() / file).string(); }

 private:
  std::filesystem::path before_;
  std::filesystem::path folder_;
};

// The override priority puts the hint above an SDL_VIDEODRIVER set in the environment, so the
// tests open no real window on a desktop.
void UseDummyVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }

platform::sdl::WindowSettings PacedAt(double frameRateHz) {
  platform::sdl::WindowSettings settings;
  settings.frameRateHz = frameRateHz;
  return settings;
}

class WindowBackend : public testing::Test {
 protected:
  void SetUp() override {
    UseDummyVideo();
    settings.frameRateHz = 0;
    Open();
  }
  void Open() {
    // The machine was built on the window, so it goes first. Both are gone before the new window
    // opens.
    machine.reset();
    window.reset();
    UseDummyVideo();  // the last window's end forgot the hints
    window = std::make_unique<SdlBackend>(settings, mouse, stopSignals, noTicker);
    machine = std::make_unique<platform::Machine>(*window, mouse, "");
    // Events SDL queued while opening the window are dropped, so that a test meets just the ones
    // it pushes. The focus event comes after the flush because motion counts only in a focused
    // window.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  }
  void TearDown() override {
    machine.reset();
    window.reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  }

  Uint32 WindowId() const { return SDL_GetWindowID(window->Window()); }

  SDL_Event WindowEvent(Uint8 which) const {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Synthesized events carry the id of the real window, as SDL's own events do.
    event.window.windowID = WindowId();
    event.window.event = which;
    return event;
  }
  // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
  // it. Nothing is handled until something pumps. A failed ASSERT here leaves Push, not the
  // calling test.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // Sends the key-down alone: no key-up follows, and no character, which SDL delivers as a
  // separate text event (see Type).
  void KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) const {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = WindowId();
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    Push(event);
  }
  void Type(const char* text) const {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = WindowId();
    // The event is zeroed and the last byte is not written, so the text stays terminated even when
    // it is too long and gets cut.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    Push(event);
  }
  void Button(Uint8 button, bool down) const {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
  }
  void Click(Uint8 button) const {
    Button(button, true);
    Button(button, false);
  }
  void Move(int dx, int dy) const {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    // Relative motion is all that is filled in; the position stays at zero.
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    Push(event);
  }

  // What the program's frame loop reads: motion, then buttons.
  platform::MouseState Read() {
    platform::MouseState state;
    platform::ReadMouseMotion(mouse, state);
    platform::ReadMouseButtons(mouse, state);
    return state;
  }
  std::string Keys() {
    std::string keys;
    // An extended key is two characters starting with a zero byte, so the loop ends on an empty
    // string and not on a zero character. Polling also brings in queued events, so tests need not
    // pump before calling this.
    for (std::string key = machine->PollKey(); !key.empty(); key = machine->PollKey()) keys += key;
    return keys;
  }

  // Handed to the window when it is constructed, so a test that changes a setting calls Open
  // again. The members down to noTicker are declared before the window and the machine and so
  // outlive them.
  platform::sdl::WindowSettings settings;
  platform::StopSignals stopSignals;
  platform::CountingMouseDriver mouse;
  platform::sdl::NoPumpTicker noTicker;
  std::unique_ptr<SdlBackend> window;
  std::unique_ptr<platform::Machine> machine;
};

TEST_F(WindowBackend, TypedCharactersAndExtendedKeysReachTheKeyboardBufferInOrder) {
  Type("+");
  KeyDown(SDLK_EQUALS, KMOD_LSHIFT);  // the key-down of "+" itself gives nothing
  Type("-=");
  KeyDown(SDLK_F5);
  KeyDown(SDLK_RETURN);
  KeyDown(SDLK_UP, KMOD_NONE, 1);  // a repeat
  KeyDown(SDLK_UP, KMOD_NONE, 1);
  // F5 is a zero byte and scan code 0x3F, cursor up a zero byte and 0x48, while Enter is the
  // single character "\r". The braces are needed because a plain literal would end at the zero
  // byte.
  const std::string expected =
      std::string("+-=") + std::string{'\0', 0x3F} + "\r" + std::string{'\0', 0x48, '\0', 0x48};
  EXPECT_EQ(Keys(), expected);
}

TEST_F(WindowBackend, F1WithAnyModifierGoesToTheTrapTheMomentItIsPumped) {
  int handlerCalls = 0;
  machine->ArmKeyTrap(1, [&] { ++handlerCalls; });
  machine->EnableKeyTrap(1);
  machine->EventCheck();  // the enable's own flag
  for (const Uint16 mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
    KeyDown(SDLK_F1, mod);
    // The pump marks the trap as occurred and keeps F1 out of the keyboard buffer. The handler
    // runs at the EventCheck below, which also clears the mark for the next round.
    window->Pump(*machine);
    EXPECT_TRUE(machine->keyTrap.HasOccurred());
    EXPECT_TRUE(machine->keyboard.Empty());
    machine->EventCheck();
  }
  // One call for each of the four modifiers, and none from the EventCheck made after enabling.
  EXPECT_EQ(handlerCalls, 4);
}

TEST_F(WindowBackend, APumpRequestedFromAnotherThreadDeliversF1AtTheNextEventCheck) {
  int handlerCalls = 0;
  machine->ArmKeyTrap(1, [&] { ++handlerCalls; });
  machine->EnableKeyTrap(1);
  machine->EventCheck();
  KeyDown(SDLK_F1);
  machine->EventCheck();  // nothing asked for a pump: the event waits in the queue
  EXPECT_EQ(handlerCalls, 0);
  machine->keyTrap.RequestPump();
  // With a pump requested, this one EventCheck both fetches F1 from SDL's queue and runs the
  // handler.
  machine->EventCheck();
  EXPECT_EQ(handlerCalls, 1);
}

TEST_F(WindowBackend, F1BeforeTheTrapIsArmedIsAnOrdinaryKey) {
  KeyDown(SDLK_F1, KMOD_LSHIFT);
  // With no trap armed the key goes through the buffer like any other: a zero byte and 0x54 for
  // Shift+F1, where F1 alone would give 0x3B.
  EXPECT_EQ(machine->WaitKey(), (std::string{'\0', 0x54}));
}

TEST_F(WindowBackend, WindowKeysNeverReachTheProgram) {
  const auto before = std::filesystem::current_path();
  const auto folder = std::filesystem::temp_directory_path() / ("kel-window-keys-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Screenshots are written to the current folder, so the test moves to a temporary one before it
  // presses F12.
  std::filesystem::current_path(folder);
  KeyDown(SDLK_RETURN, KMOD_LALT);
  // A held key repeats. If the repeat toggled as well, the window would be back out of fullscreen
  // by the check below.
  KeyDown(SDLK_RETURN, KMOD_LALT, 1);
  KeyDown(SDLK_F12);
  KeyDown(SDLK_F10, KMOD_LCTRL);
  window->Pump(*machine);
  EXPECT_TRUE(window->Fullscreen());
  EXPECT_TRUE(machine->keyboard.Empty());
  EXPECT_TRUE(std::filesystem::exists("kelmorandite-0001.png"));
  KeyDown(SDLK_RETURN, KMOD_RALT);
  window->Pump(*machine);
  EXPECT_FALSE(window->Fullscreen());
  // The EXPECT checks above go on after a failure, so the old folder comes back even then.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}

// Ctrl+F12 starts and stops a video of the window's picture, at the size
// shown (the dummy desktop's window shows 640 x 480); the keys never reach
// the program, and the title says what happens.
TEST_F(WindowBackend, CtrlF12RecordsAVideoOfThePictureAsShown) {
  const auto before = std::filesystem::current_path();
  const auto folder = std::filesystem::temp_directory_path() / ("kel-window-video-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  platform::Display& display = machine->display;
  display.SetGraphicsMode();
  KeyDown(SDLK_F12, KMOD_LCTRL);
  // The recording has to be running before the box is drawn and copied, so this key gets a pump of
  // its own.
  window->Pump(*machine);
  EXPECT_TRUE(window->RecordsVideo());
  EXPECT_NE(window->Title().find("recording kelmorandite-0001.mp4"), std::string::npos) << window->Title();
  display.SetLogicalWindow({0, 0}, {639, 349});
  display.Box({0, 0}, {639, 349}, 4);
  // Each copy lands on the displayed page and so shows a picture while the recording runs.
  for (int i = 0; i < 3; ++i) display.CopyPage(0, 0);
  KeyDown(SDLK_F12, KMOD_RCTRL);
  window->Pump(*machine);
  EXPECT_FALSE(window->RecordsVideo());
  // The word and the file name are looked for separately, because the folder's path may stand
  // between them.
  EXPECT_NE(window->Title().find("saved "), std::string::npos) << window->Title();
  EXPECT_NE(window->Title().find("kelmorandite-0001.mp4"), std::string::npos) << window->Title();
  EXPECT_TRUE(machine->keyboard.Empty());

  // The file is probed after the second Ctrl+F12, since an MP4 can be read only once it has been
  // finished.
  const testing_support::VideoFacts facts = testing_support::ProbeVideo("kelmorandite-0001.mp4");
  EXPECT_EQ(facts.codec, "h264");
  EXPECT_EQ(facts.width, 640);
  EXPECT_EQ(facts.height, 480);
  EXPECT_EQ(facts.frameRate, "60/1");
  // A lower bound is enough here: the test does not pin down how many frames the three copies
  // make.
  EXPECT_GE(facts.frames, 1);
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}

TEST_F(WindowBackend, ScreenshotsAreNumberedPicturesOfTheScreenAsShown) {
  const auto before = std::filesystem::current_path();
  const auto folder = std::filesystem::temp_directory_path() / ("kel-screenshots-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  platform::Display& display = machine->display;
  display.SetGraphicsMode();  // shown at once: a display change
  display.SetLogicalWindow({0, 0}, {639, 349});
  // Box draws the outline alone, in colour 4 along the outermost pixels. The checks further down
  // rely on this: edges 4, centre 0.
  display.Box({0, 0}, {639, 349}, 4);
  display.CopyPage(0, 0);  // a copy onto the displayed page shows the box
  KeyDown(SDLK_F12);
  KeyDown(SDLK_F12);
  // One pump handles both presses and numbers them in order. The title then shows the later one.
  window->Pump(*machine);
  EXPECT_NE(window->Title().find("kelmorandite-0002.png"), std::string::npos) << window->Title();

  platform::IndexedPicture picture;
  std::string error;
  ASSERT_TRUE(platform::ReadIndexedPng("kelmorandite-0001.png", picture, error)) << error;
  EXPECT_TRUE(std::filesystem::exists("kelmorandite-0002.png"));
  // The dummy desktop opens the window at 640 x 480: one step of scale.
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  // The row length 640 is written out, so this holds only after the size checks above. Those are
  // ASSERTs, which end the test before a wrong index is used.
  const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * 640 + x)]; };
  EXPECT_EQ(at(0, 0), 4);
  EXPECT_EQ(at(639, 479), 4);
  EXPECT_EQ(at(320, 0), 4);
  EXPECT_EQ(at(320, 1), 0);  // the top row of the EGA shows one line and a bit of the picture
  EXPECT_EQ(at(320, 240), 0);
  EXPECT_EQ(at(0, 240), 4);

  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}

TEST_F(WindowBackend, MotionCountsOnlyWhileTheMouseIsCapturedAndTheWindowFocused) {
  Move(5, 3);
  // The mouse is not captured yet, so this motion must not reach the driver.
  window->Pump(*machine);
  EXPECT_FALSE(window->MouseCaptured());
  EXPECT_EQ(Read().mouseDX, 0);

  Click(SDL_BUTTON_LEFT);  // captures; the click itself is the window's
  window->Pump(*machine);  // (taking the mouse drops the motion queued before)
  Move(5, 3);
  Move(-2, 10);
  window->Pump(*machine);
  EXPECT_TRUE(window->MouseCaptured());
  platform::MouseState state = Read();
  // Motions add up between reads: 5 - 2 = 3 across and 3 + 10 = 13 down.
  EXPECT_EQ(state.mouseDX, 3);
  EXPECT_EQ(state.mouseDY, 13);
  EXPECT_EQ(state.buttonCode, 0);

  Button(SDL_BUTTON_LEFT, true);
  Button(SDL_BUTTON_MIDDLE, true);
  window->Pump(*machine);
  // The code is a sum of bits, left 1, right 2 and middle 4: left and middle held make 5. Below,
  // left is let go and right pressed while middle stays down, which makes 4 + 2 = 6.
  EXPECT_EQ(Read().buttonCode, 5);
  Button(SDL_BUTTON_LEFT, false);
  Button(SDL_BUTTON_RIGHT, true);
  window->Pump(*machine);
  EXPECT_EQ(Read().buttonCode, 6);

  KeyDown(SDLK_F10, KMOD_LCTRL);  // releases, and nothing stays held
  Move(50, 50);
  window->Pump(*machine);
  EXPECT_FALSE(window->MouseCaptured());
  state = Read();
  // Middle and right were still down and no release was sent for them, so giving back the mouse
  // has to clear the buttons itself.
  EXPECT_EQ(state.buttonCode, 0);
  EXPECT_EQ(state.mouseDX, 0);
  EXPECT_TRUE(machine->keyboard.Empty());

  // The right button captures as well as the left. The capture and its loss with the focus happen
  // within one pump, and the motion queued after them must not count.
  Click(SDL_BUTTON_RIGHT);
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // losing focus releases too
  Move(9, 9);
  window->Pump(*machine);
  EXPECT_FALSE(window->MouseCaptured());
  EXPECT_EQ(Read().mouseDX, 0);
}

TEST_F(WindowBackend, FullscreenCapturesTheMouse) {
  KeyDown(SDLK_RETURN, KMOD_LALT);
  window->Pump(*machine);
  Move(4, -4);
  window->Pump(*machine);
  EXPECT_TRUE(window->MouseCaptured());
  // The motion counts without a click first, because going fullscreen has already captured the
  // mouse.
  EXPECT_EQ(Read().mouseDY, -4);
  Button(SDL_BUTTON_LEFT, true);  // already captured: this press is the program's
  window->Pump(*machine);
  EXPECT_EQ(Read().buttonCode, 1);
}

// KELMORANDITE_FULLSCREEN=1: the window opens as the fullscreen key leaves
// it, and the key then gives the window back (its size under a real X
// server: tests/e2e_window.sh).
TEST(WindowStart, StartsInFullscreenWhenTheSettingsSaySo) {
  UseDummyVideo();
  platform::CountingMouseDriver mouse;
  const platform::StopSignals stopSignals;
  platform::sdl::NoPumpTicker noTicker;
  platform::sdl::WindowSettings settings = PacedAt(0.0);
  // The setting is read when the window is constructed, so it has to be set before that.
  settings.startFullscreen = true;
  {
    // The inner block ends the machine and then the window, in reverse order of construction,
    // before the test finishes with the hint.
    SdlBackend window(settings, mouse, stopSignals, noTicker);
    platform::Machine machine(window, mouse, "");
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_TRUE(window.MouseCaptured());
    EXPECT_NE(SDL_GetWindowFlags(window.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // Built by hand because this test has no fixture and so no KeyDown to call.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window.Window());
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    window.Pump(machine);
    EXPECT_FALSE(window.Fullscreen());
    EXPECT_EQ(SDL_GetWindowFlags(window.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

TEST_F(WindowBackend, TheCloseButtonEndsTheRunWithStatusZero) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  try {
    // The end of the run leaves Pump as an exception, so the FAIL below is reached only when
    // nothing was thrown.
    window->Pump(*machine);
    FAIL() << "no end";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.cause, platform::StopCause::WindowClosed);
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(WindowBackend, CtrlCInTheTerminalEndsTheRunWithStatus130) {
  // raise returns after the signal handler has run on this thread, so the stop is already noted
  // when Pump looks for it.
  std::raise(SIGINT);
  try {
    window->Pump(*machine);
    FAIL() << "no end";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.cause, platform::StopCause::Interrupt);
    // 128 plus 2, the number of SIGINT: the status a shell reports for a program ended by Ctrl+C.
    EXPECT_EQ(end.status, 130);
  }
}

TEST_F(WindowBackend, ShowsPageCopiesOntoTheDisplayedPageDisplayChangesAndKeyWaits) {
  platform::Display& display = machine->display;
  std::uint64_t presents = window->PresentCount();
  // Tells whether anything was shown since the last call and moves the mark forward, so each step
  // needs exactly one call after it.
  const auto shown = [&] {
    const std::uint64_t now = window->PresentCount();
    const bool any = now != presents;
    presents = now;
    return any;
  };
  display.SetGraphicsMode();
  EXPECT_TRUE(shown());
  // Draws on page 1 while page 0 stays on the screen. The pixel set next therefore stays out of
  // sight until page 1 is copied to page 0.
  display.SelectPages(1, 0);
  EXPECT_TRUE(shown());
  display.SetPixel({1, 1}, 14);
  EXPECT_FALSE(shown());
  display.CopyPage(1, 1);  // onto the hidden page
  EXPECT_FALSE(shown());
  display.CopyPage(1, 0);
  EXPECT_TRUE(shown());
  // Row 1, column 1 of a picture 640 wide is index 641.
  EXPECT_EQ(window->ShownPicture()[1 * 640 + 1], 14);

  display.SetTextMode();
  EXPECT_TRUE(shown());
  display.Write("A");
  // Writing text shows nothing by itself; the screen catches up at the key wait.
  EXPECT_FALSE(shown());
  Type("k");
  // The key is already queued, so the wait ends at once and does not block the test.
  window->WaitForKey(*machine);  // the key wait shows the text written since
  EXPECT_TRUE(shown());
  // Takes the key out of the buffer, so that the next wait is answered by the next "k" and not by
  // this one.
  EXPECT_EQ(machine->PollKey(), "k");
  Type("k");
  window->WaitForKey(*machine);  // nothing new on the screen: nothing to show
  EXPECT_FALSE(shown());
}

// Every message goes one way: one line on standard error, and for a few
// seconds the title and a band over the window's picture, which the picture
// itself (and so a screenshot) never holds.
TEST_F(WindowBackend, AScreenshotIsSaidOnStandardErrorInTheTitleAndOverThePictureButNotInIt) {
  const InFolderOfItsOwn folder("kel-messages");
  platform::Display& display = machine->display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({0, 0}, {639, 349});
  display.Box({0, 0}, {639, 349}, 4);
  display.CopyPage(0, 0);
  // The capture starts just before the key, so the comparison below can demand the exact text.
  const CapturedStandardError log;
  KeyDown(SDLK_F12);
  window->Pump(*machine);
  const std::string said = "screenshot saved " + folder.Path("kelmorandite-0001.png");
  EXPECT_EQ(log.Text(), "kelmorandite: " + said + "\n");
  EXPECT_EQ(window->Title(), "Kelmorandite - " + said);
  EXPECT_EQ(window->MessageOnPicture(), said);

  SDL_Surface* surface = SDL_GetWindowSurface(window->Window());
  ASSERT_NE(surface, nullptr);
  // The pixel lambda copies four bytes a pixel, so any other format has to stop the test here.
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  // Works out where the band lies from the same text and window size, so the checks follow the
  // layout and hold no fixed coordinates of their own.
  const platform::sdl::MessageBand band =
      platform::sdl::LayOutMessage(said, platform::sdl::FitPicture(surface->w, surface->h));
  const auto pixel = [&](int x, int y) {
    Uint32 value = 0;
    // Rows are pitch bytes apart, which can be more than width * 4. memcpy reads the value without
    // any demand on alignment.
    std::memcpy(&value, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, sizeof value);
    return value;
  };
  const Uint32 ink = SDL_MapRGB(surface->format, 232, 232, 232);
  const Uint32 red = SDL_MapRGB(surface->format, 0xAA, 0, 0);
  int inkPixels = 0;
  for (int y = band.rect.y; y < band.rect.y + band.rect.height; ++y) {
    for (int x = band.rect.x; x < band.rect.x + band.rect.width; ++x) inkPixels += pixel(x, y) == ink ? 1 : 0;
  }
  // A loose bound: it shows that text was drawn without tying the test to the shapes of the
  // letters.
  EXPECT_GT(inkPixels, 100);
  EXPECT_EQ(pixel(band.rect.x + band.rect.width / 2, 479), red) << "the box's bottom row stays in sight";

  display.SetPixel({320, 345}, 14);  // under the band, in the picture
  display.CopyPage(0, 0);
  // The picture the window keeps equals a fresh rendering of the display, with the new pixel in it
  // and no trace of the band.
  EXPECT_EQ(window->ShownPicture(), platform::RenderScreen(display));
  platform::IndexedPicture shot;
  std::string error;
  ASSERT_TRUE(platform::ReadIndexedPng("kelmorandite-0001.png", shot, error)) << error;
  // The file holds black and the box's colour alone. Letters of the band would bring in other
  // indices.
  for (const std::uint8_t index : shot.pixels) ASSERT_TRUE(index == 0 || index == 4) << int{index};
  for (int y = band.rect.y; y < band.rect.y + band.rect.height; ++y) {
    for (int x = band.rect.x; x < band.rect.x + band.rect.width; ++x) {
      // This is the colour of index 14, the pixel set above. Finding it inside the band would mean
      // the new picture was drawn over the message.
      ASSERT_NE(pixel(x, y), SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55)) << "the band stays over the picture";
    }
  }
}

// The hint to click comes only where a click gives the mouse to a program
// that reads it: not on the help screen, before the program resets its
// driver; once it has, the hint comes, and again each time the mouse is
// given back.
TEST_F(WindowBackend, TheHintToClickComesOnceTheProgramReadsTheMouseAndAgainWhenItIsGivenBack) {
  const CapturedStandardError log;
  window->Pump(*machine);
  EXPECT_EQ(window->Title(), "Kelmorandite");
  EXPECT_EQ(window->MessageOnPicture(), "");
  Click(SDL_BUTTON_LEFT);
  window->Pump(*machine);
  // A click takes the mouse even before the program has reset its driver; what is still left out
  // at that stage is the hint to click.
  EXPECT_EQ(window->MessageOnPicture(), "mouse taken: Ctrl+F10 releases the mouse");
  KeyDown(SDLK_F10, KMOD_LCTRL);
  window->Pump(*machine);
  // The driver has not been reset yet, so the message ends here, without "click to take the
  // mouse".
  EXPECT_EQ(window->Title(), "Kelmorandite - mouse given back");

  platform::MouseRegisters reset;  // function 0: the program's mouse check
  // From this call on the driver counts as in use: the pumps below bring the hint, and later
  // messages about giving back the mouse include it.
  mouse.Interrupt33(reset);
  window->Pump(*machine);
  window->Pump(*machine);
  EXPECT_EQ(window->MessageOnPicture(), "click to take the mouse");
  Click(SDL_BUTTON_LEFT);
  window->Pump(*machine);
  KeyDown(SDLK_F10, KMOD_LCTRL);
  window->Pump(*machine);
  EXPECT_EQ(window->MessageOnPicture(), "mouse given back: click to take the mouse");
  Click(SDL_BUTTON_LEFT);
  // Click and focus loss are handled in one pump. The title keeps the later message, while the log
  // below holds both.
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // Alt+Tab
  window->Pump(*machine);
  EXPECT_EQ(window->Title(), "Kelmorandite - mouse given back: click to take the mouse");
  // Standard error keeps every message in order, also those that were replaced in the title before
  // anyone could read them.
  EXPECT_EQ(log.Text(),
            "kelmorandite: mouse taken: Ctrl+F10 releases the mouse\n"
            "kelmorandite: mouse given back\n"
            "kelmorandite: click to take the mouse\n"
            "kelmorandite: mouse taken: Ctrl+F10 releases the mouse\n"
            "kelmorandite: mouse given back: click to take the mouse\n"
            "kelmorandite: mouse taken: Ctrl+F10 releases the mouse\n"
            "kelmorandite: mouse given back: click to take the mouse\n");
}

TEST_F(WindowBackend, FullscreenSaysHowToLeaveIt) {
  const CapturedStandardError log;
  KeyDown(SDLK_RETURN, KMOD_LALT);
  window->Pump(*machine);
  EXPECT_EQ(window->MessageOnPicture(), "fullscreen: Alt+Enter leaves it, Ctrl+F10 gives back the mouse");
  // An exact match: fullscreen captures the mouse too, but no separate "mouse taken" line is
  // written for it.
  EXPECT_EQ(log.Text(), "kelmorandite: fullscreen: Alt+Enter leaves it, Ctrl+F10 gives back the mouse\n");
}

// Minimized or hidden, the window shows nothing: the program waits at its
// next picture until the window is back, and the close button or Ctrl+C
// still end the run meanwhile.
TEST_F(WindowBackend, MinimizedItHoldsTheNextPictureUntilTheWindowIsBack) {
  platform::Display& display = machine->display;
  display.SetGraphicsMode();
  // Minimizing and hiding are separate SDL events with separate counterparts, RESTORED and SHOWN,
  // so both pairs are tried.
  for (const Uint8 hidden : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
    Push(WindowEvent(hidden));
    // A poll stops at the mark SDL left where a wait ended: the event comes
    // with the next pump.
    window->Pump(*machine);
    window->Pump(*machine);
    ASSERT_TRUE(window->Resting());
    const std::uint64_t before = window->PresentCount();
    std::atomic<bool> shownWhileAway{false};
    // CopyPage below blocks this thread while the window rests, so another thread has to bring the
    // window back. SDL allows events to be pushed from any thread.
    std::thread desktop([&] {
      // Gives the main thread time to reach its wait. The count is then read before the event is
      // pushed, while nothing may have been shown yet.
      std::this_thread::sleep_for(100ms);
      shownWhileAway = window->PresentCount() != before;
      SDL_Event back =
          WindowEvent(hidden == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
      SDL_PushEvent(&back);
    });
    display.CopyPage(0, 0);
    // The join comes before the checks, so that the other thread has finished with the window and
    // with shownWhileAway.
    desktop.join();
    EXPECT_FALSE(shownWhileAway);
    EXPECT_FALSE(window->Resting());
    // The picture held back is shown once on return, neither dropped nor repeated.
    EXPECT_EQ(window->PresentCount(), before + 1);
  }

  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  window->Pump(*machine);
  window->Pump(*machine);
  ASSERT_TRUE(window->Resting());
  std::thread closer([] {
    std::this_thread::sleep_for(50ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  try {
    display.CopyPage(0, 0);
    // ADD_FAILURE notes the failure and goes on. FAIL would return from the test with closer still
    // joinable, and destroying such a thread ends the process.
    ADD_FAILURE() << "the close button did not end the rest";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.cause, platform::StopCause::WindowClosed);
  }
  closer.join();
}

TEST_F(WindowBackend, WithRestOffAMinimizedWindowGoesOnDrawing) {
  // SetUp has already opened a window with the default, so the changed setting needs the second
  // Open.
  settings.restWhenMinimized = false;
  Open();
  machine->display.SetGraphicsMode();
  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  window->Pump(*machine);
  EXPECT_FALSE(window->Resting());
  const std::uint64_t before = window->PresentCount();
  // Nothing in this test brings the window back, so if it did rest here the call would not return.
  machine->display.CopyPage(0, 0);
  EXPECT_EQ(window->PresentCount(), before + 1);
}

// The renderer is asked about in a child, so that this process starts no
// SDL video of its own for it; asked where SDL already runs, nothing is forked.
TEST(RendererProbe, AnswersFromAChildAndLeavesThisProcessWithoutVideo) {
  UseDummyVideo();
  // The probe answers Unknown where SDL video already runs, so the next check means something only
  // if no earlier test left it running.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(platform::sdl::ProbeRendererInChild(), platform::sdl::RendererKind::Processor);  // SDL's software renderer
  // Whatever video the child started stays in the child.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  {
    // Keeps SDL video running in this process until the block ends, which is the case where the
    // probe does not ask a child.
    const platform::sdl::VideoSubsystem video;
    EXPECT_EQ(platform::sdl::ProbeRendererInChild(), platform::sdl::RendererKind::Unknown);
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  // A child that cannot start video yields Unknown as its answer, not an error in this process.
  EXPECT_EQ(platform::sdl::ProbeRendererInChild(), platform::sdl::RendererKind::Unknown);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

TEST(WindowBackendOpening, WithoutAVideoDeviceFailsNamingTheCallAndTheReason) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  platform::CountingMouseDriver mouse;
  const platform::StopSignals stopSignals;
  platform::sdl::NoPumpTicker noTicker;
  try {
    // The constructor itself must throw, so no window exists afterwards and there is nothing to
    // close.
    SdlBackend window(platform::sdl::WindowSettings{}, mouse, stopSignals, noTicker);
    FAIL() << "a window opened";
  } catch (const platform::sdl::SdlError& error) {
    const std::string message = error.what();
    // rfind from position 0 can match only at the start, so this checks that the message begins
    // with the name of the failed call.
    EXPECT_EQ(message.rfind("SDL_Init: ", 0), 0u) << message;
    // Something must follow the prefix. The wording of SDL's reason is left open, as it is not the
    // same in every SDL version.
    EXPECT_GT(message.size(), std::string("SDL_Init: ").size());
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

}  // namespace

#endif  // !KEL_NO_WINDOW
