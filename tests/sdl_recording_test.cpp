// A whole session in the window, driven by synthesized events on SDL's dummy
// video driver and recorded; the headless runner then replays the recording
// and must show the same picture after every page copy.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.h"
#include "host/headless/script.h"
#include "host/picture_hash.h"
#include "host/sdl/sdl_session.h"
#include "host/sdl/window_settings.h"
#include "host/session_ends.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/run_end.h"

namespace {

using namespace std::chrono_literals;

std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The picture after every page copy, once the window has shown it.
class LivePictures final : public platform::MachineObserver {
 public:
  explicit LivePictures(std::vector<std::pair<std::uint64_t, std::string>>& pictures) : pictures_(pictures) {}
  void PageCopied(platform::Machine& machine, platform::PageCopy) override {
    pictures_.emplace_back(machine.display.PageCopyCount(), Hex(platform::PictureHash(machine.display)));
  }

 private:
  std::vector<std::pair<std::uint64_t, std::string>>& pictures_;
};

// The user at the keyboard and the mouse, in real time, from a thread of its
// own (SDL's event queue takes events from any thread).
class SyntheticUser {
 public:
  explicit SyntheticUser(const std::atomic<bool>& runEnded) : runEnded_(runEnded) {}

  void Type(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    Push(event);
  }
  void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    Push(event);
  }
  void Focus() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(event);
  }
  void Button(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
  }
  void Drag(Uint8 button, int dx, int dy, int steps) {
    Button(button, true);
    Pause(30ms);
    for (int i = 0; i < steps; ++i) {
      SDL_Event event{};
      event.type = SDL_MOUSEMOTION;
      event.motion.xrel = dx;
      event.motion.yrel = dy;
      Push(event);
      Pause(15ms);
    }
    Button(button, false);
  }
  void Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
  }
  void Pause(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (!runEnded_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
  }
  bool RunEnded() const { return runEnded_; }

 private:
  void Push(SDL_Event& event) {
    if (!runEnded_) SDL_PushEvent(&event);
  }
  const std::atomic<bool>& runEnded_;
};

// A folder of a recording's own, and the window's settings that record into it.
struct RecordingPlace {
  explicit RecordingPlace(const std::string& name)
      : folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder);
    settings.frameRateHz = 200;  // fast, yet slow enough that a person's gaps stay frames apart
    settings.recordFile = recording;
  }
  ~RecordingPlace() { std::filesystem::remove_all(folder); }
  RecordingPlace(const RecordingPlace&) = delete;
  RecordingPlace& operator=(const RecordingPlace&) = delete;

  std::string Script() const {
    std::ifstream recorded(recording);
    std::stringstream text;
    text << recorded.rdbuf();
    return text.str();
  }

  const std::filesystem::path folder;
  const std::string recording = (folder / "session.txt").string();
  const std::string hashes = (folder / "replayed.txt").string();
  platform::sdl::WindowSettings settings;
};

// The program's run in the session while `act` is the user, on a thread of
// its own; then the session's end, which must lose no output.
platform::RunEnd RunWithUser(platform::sdl::SdlSession& session, const std::function<void(SyntheticUser&)>& act) {
  std::atomic<bool> runEnded{false};
  std::thread user([&runEnded, &act] {
    SyntheticUser person(runEnded);
    act(person);
  });
  platform::RunEnd end;
  {
    app::Program program(session.GetMachine());
    end = program.Run();
  }
  runEnded = true;
  user.join();
  std::ostringstream terminal;
  EXPECT_TRUE(session.Finish(terminal, end).empty());
  return end;
}

// The headless runner replays `recording` and shows the same picture after
// every page copy as the window did.
void ExpectTheReplayShowsTheSamePictures(const std::string& recording, const std::string& hashes,
                                         const std::vector<std::pair<std::uint64_t, std::string>>& live,
                                         const std::string& script) {
  const std::string command =
      std::string(KEL_BINARY_DIR) + "/kelmorandite-replay --script " + recording + " --hashes " + hashes;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream replayed(hashes);
  std::vector<std::pair<std::uint64_t, std::string>> replay;
  std::string first;
  std::string hash;
  while (replayed >> first >> hash) {
    if (first == "run") continue;
    replay.emplace_back(std::stoull(first), hash);
  }
  ASSERT_EQ(replay.size(), live.size()) << script;
  for (std::size_t i = 0; i < live.size(); ++i) {
    ASSERT_EQ(replay[i], live[i]) << "the pictures part at page copy " << live[i].first << "; the script:\n" << script;
  }
}

TEST(Recording, ASessionInTheWindowReplaysPictureForPictureInTheHeadlessRunner) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const RecordingPlace place("kel-recording");

  std::vector<std::pair<std::uint64_t, std::string>> live;
  platform::RunEnd end;
  {
    LivePictures watcher(live);
    platform::sdl::SdlSession session(place.settings, "", {}, {watcher});
    end = RunWithUser(session, [](SyntheticUser& person) {
      person.Pause(200ms);
      person.Type("a");  // ends the help screen
      person.Pause(400ms);
      person.Press(SDLK_SPACE);  // nothing: space is text
      person.Type(" ");          // ends the intro early
      person.Pause(400ms);
      person.Focus();
      person.Button(SDL_BUTTON_LEFT, true);  // takes the mouse
      person.Button(SDL_BUTTON_LEFT, false);
      person.Pause(100ms);
      person.Type("+");
      person.Pause(150ms);
      person.Drag(SDL_BUTTON_LEFT, 15, 6, 10);
      person.Pause(100ms);
      person.Drag(SDL_BUTTON_RIGHT, -9, 4, 6);
      person.Drag(SDL_BUTTON_MIDDLE, 0, 12, 5);
      person.Pause(100ms);
      person.Type("=");
      person.Pause(100ms);
      person.Press(SDLK_DOWN);
      person.Pause(100ms);
      person.Press(SDLK_F1, KMOD_LSHIFT);
      person.Pause(600ms);
      person.Type("q");  // ends the credits early
      person.Pause(5000ms);
      person.Quit();  // only if something above went wrong
    });
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);

  EXPECT_EQ(end.status, 0);
  ASSERT_EQ(end.cause, platform::StopCause::ProgramEnd) << "the session did not end through F1 and the credits";
  ASSERT_GT(live.size(), 100u);

  const std::string script = place.Script();
  for (const char* expected :
       {"0 key a", " key space", " key +", " key =", " key down", " key f1", " key q", " mouse "}) {
    EXPECT_NE(script.find(expected), std::string::npos) << "no \"" << expected << "\" in\n" << script;
  }

  ExpectTheReplayShowsTheSamePictures(place.recording, place.hashes, live, script);
}

// A pad of SDL's own making, as a game controller: its buttons and axes are
// SDL's in order. Set from the user's thread; the window reads it at its pumps.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Hold(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Stick(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickDetachVirtual(index_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// The buttons of every mouse line of a recording that moved the mouse.
std::set<int> ButtonsOfMovingMouseLines(const std::string& script) {
  std::set<int> buttons;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string frame, kind;
    int dx = 0, dy = 0, held = 0;
    if (words >> frame >> kind >> dx >> dy >> held && kind == "mouse" && (dx != 0 || dy != 0)) buttons.insert(held);
  }
  return buttons;
}

TEST(Recording, AGamepadSessionInTheWindowReplaysPictureForPictureInTheHeadlessRunner) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  // The dummy driver's window never has SDL's keyboard focus, without which
  // SDL holds a pad's presses back.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const RecordingPlace place("kel-gamepad-recording");

  std::vector<std::pair<std::uint64_t, std::string>> live;
  platform::RunEnd end;
  {
    // Plugged in before the window opens: it comes as an added event.
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Plugged()) << SDL_GetError();
    LivePictures watcher(live);
    platform::sdl::SdlSession session(place.settings, "", {}, {watcher});
    end = RunWithUser(session, [&pad](SyntheticUser& person) {
      const auto press = [&person, &pad](SDL_GameControllerButton button) {
        pad->Hold(button, true);
        person.Pause(60ms);
        pad->Hold(button, false);
        person.Pause(60ms);
      };
      const auto drag = [&person, &pad](SDL_GameControllerButton button, Sint16 x, Sint16 y) {
        pad->Hold(button, true);
        pad->Stick(x, y);
        person.Pause(120ms);
        pad->Stick(0, 0);
        pad->Hold(button, false);
        person.Pause(60ms);
      };
      person.Pause(200ms);
      press(SDL_CONTROLLER_BUTTON_START);  // ends the help screen
      person.Pause(300ms);
      press(SDL_CONTROLLER_BUTTON_START);  // ends the intro early
      person.Pause(300ms);
      person.Focus();
      press(SDL_CONTROLLER_BUTTON_START);  // nothing: the viewer takes no such key
      pad->Stick(20000, -9000);            // pans
      person.Pause(150ms);
      pad->Stick(0, 0);
      press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);  // "+": the sphere
      drag(SDL_CONTROLLER_BUTTON_A, 30000, 12000);
      drag(SDL_CONTROLLER_BUTTON_B, -25000, 8000);
      drag(SDL_CONTROLLER_BUTTON_X, 0, 32767);
      press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);  // "-"
      // Pulled out with A held, and another plugged in.
      pad->Hold(SDL_CONTROLLER_BUTTON_A, true);
      person.Pause(60ms);
      pad.reset();
      person.Pause(60ms);
      pad = std::make_unique<VirtualPad>();
      person.Pause(200ms);
      press(SDL_CONTROLLER_BUTTON_BACK);  // F1: the credits
      person.Pause(600ms);
      press(SDL_CONTROLLER_BUTTON_START);  // ends the credits early
      person.Pause(5000ms);
      person.Quit();  // only if something above went wrong
    });
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);

  EXPECT_EQ(end.status, 0);
  const std::string script = place.Script();
  ASSERT_EQ(end.cause, platform::StopCause::ProgramEnd) << "the session did not end through F1 and the credits:\n"
                                                        << script;
  for (const char* expected : {"0 key enter", " key +", " key -", " key f1"}) {
    EXPECT_NE(script.find(expected), std::string::npos) << "no \"" << expected << "\" in\n" << script;
  }
  // The help screen, the intro and the credits: three Enters, none from the viewer.
  std::size_t enters = 0;
  for (std::size_t at = script.find(" key enter"); at != std::string::npos; at = script.find(" key enter", at + 1)) {
    ++enters;
  }
  EXPECT_EQ(enters, 3u) << script;
  // The stick panned, turned both ways and zoomed.
  EXPECT_EQ(ButtonsOfMovingMouseLines(script), (std::set<int>{0, 1, 2, 4})) << script;

  ExpectTheReplayShowsTheSamePictures(place.recording, place.hashes, live, script);
}

// A session ended from outside the program (the close button, a stop
// signal) records how it ended, and its replay ends the same way, with the
// same status, instead of running out of input.
struct OutsideEnd {
  const char* name;
  int signal;  // 0: the close button
  int status;
};
void PrintTo(const OutsideEnd& c, std::ostream* out) { *out << c.name; }

class RecordingEndedFromOutside : public testing::TestWithParam<OutsideEnd> {};

TEST_P(RecordingEndedFromOutside, ReplaysToTheSameEndAndStatus) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const RecordingPlace place("kel-recording-" + std::string(GetParam().name));
  platform::RunEnd end;
  {
    platform::sdl::SdlSession session(place.settings, ":");
    end = RunWithUser(session, [](SyntheticUser& person) {
      person.Pause(200ms);
      person.Type("a");  // ends the help screen; the viewer runs
      person.Pause(300ms);
      if (GetParam().signal != 0) {
        std::raise(GetParam().signal);
      } else {
        person.Quit();
      }
    });
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  ASSERT_EQ(end.status, GetParam().status);

  const std::string script = place.Script();
  const std::string how = GetParam().signal == 0 ? "closed" : platform::SessionEndName(GetParam().signal);
  EXPECT_NE(script.find(" end " + how + "\n"), std::string::npos) << script;

  const std::string command = std::string(KEL_BINARY_DIR) + "/kelmorandite-replay --tail : --script " +
                              place.recording + " 2>" + (place.folder / "replay.err").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), GetParam().status) << script;
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordingEndedFromOutside,
                         testing::Values(OutsideEnd{"CloseButton", 0, 0}, OutsideEnd{"SIGTERM", SIGTERM, 143},
                                         OutsideEnd{"SIGHUP", SIGHUP, 129}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

#endif  // !KEL_NO_WINDOW
