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
#include <map>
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

TEST(Recording, ASessionInTheWindowReplaysPictureForPictureInTheHeadlessRunner) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kel-recording-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string recording = (folder / "session.txt").string();
  const std::string hashes = (folder / "replayed.txt").string();

  platform::sdl::WindowSettings settings;
  settings.frameRateHz = 200;  // fast, yet slow enough that a person's gaps stay frames apart
  settings.recordFile = recording;

  std::vector<std::pair<std::uint64_t, std::string>> live;
  int status = -1;
  bool endedByUser = false;
  platform::RunEnd end;
  {
    LivePictures watcher(live);
    platform::sdl::SdlSession session(settings, "", {}, {watcher});
    std::atomic<bool> runEnded{false};
    std::thread user([&runEnded] {
      SyntheticUser person(runEnded);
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
    {
      app::Program program(session.GetMachine());
      end = program.Run();
      status = end.status;
      endedByUser = end.cause != platform::StopCause::ProgramEnd;
    }
    runEnded = true;
    user.join();
    std::ostringstream terminal;
    EXPECT_TRUE(session.Finish(terminal, end).empty());
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);

  EXPECT_EQ(status, 0);
  ASSERT_FALSE(endedByUser) << "the session did not end through F1 and the credits";
  ASSERT_GT(live.size(), 100u);

  std::ifstream recorded(recording);
  std::stringstream script;
  script << recorded.rdbuf();
  for (const char* expected :
       {"0 key a", " key space", " key +", " key =", " key down", " key f1", " key q", " mouse "}) {
    EXPECT_NE(script.str().find(expected), std::string::npos) << "no \"" << expected << "\" in\n" << script.str();
  }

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
  ASSERT_EQ(replay.size(), live.size()) << script.str();
  for (std::size_t i = 0; i < live.size(); ++i) {
    ASSERT_EQ(replay[i], live[i]) << "the pictures part at page copy " << live[i].first << "; the script:\n"
                                  << script.str();
  }
  std::filesystem::remove_all(folder);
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
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kel-recording-" + std::string(GetParam().name) + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string recording = (folder / "session.txt").string();

  platform::sdl::WindowSettings settings;
  settings.frameRateHz = 200;
  settings.recordFile = recording;
  platform::RunEnd end;
  {
    platform::sdl::SdlSession session(settings, ":");
    std::atomic<bool> runEnded{false};
    std::thread user([&runEnded] {
      SyntheticUser person(runEnded);
      person.Pause(200ms);
      person.Type("a");  // ends the help screen; the viewer runs
      person.Pause(300ms);
      if (GetParam().signal != 0) {
        std::raise(GetParam().signal);
      } else {
        person.Quit();
      }
    });
    app::Program program(session.GetMachine());
    end = program.Run();
    runEnded = true;
    user.join();
    std::ostringstream terminal;
    EXPECT_TRUE(session.Finish(terminal, end).empty());
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  ASSERT_EQ(end.status, GetParam().status);

  std::ifstream recorded(recording);
  std::stringstream script;
  script << recorded.rdbuf();
  const std::string how = GetParam().signal == 0 ? "closed" : platform::SessionEndName(GetParam().signal);
  EXPECT_NE(script.str().find(" end " + how + "\n"), std::string::npos) << script.str();

  const std::string command = std::string(KEL_BINARY_DIR) + "/kelmorandite-replay --tail : --script " + recording +
                              " 2>" + (folder / "replay.err").string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), GetParam().status) << script.str();
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordingEndedFromOutside,
                         testing::Values(OutsideEnd{"CloseButton", 0, 0}, OutsideEnd{"SIGTERM", SIGTERM, 143},
                                         OutsideEnd{"SIGHUP", SIGHUP, 129}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

#endif  // !KEL_NO_WINDOW
