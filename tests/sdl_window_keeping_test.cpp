// The window on SDL's dummy video driver with a settings file and folders of
// its own: what it keeps of itself for the next run, and where F12 saves.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/sdl/kept_settings.h"
#include "host/sdl/sdl_backend.h"
#include "host/sdl/window_video.h"
#include "host/stop_signals.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::KeptSettings;
using platform::sdl::SdlBackend;

// Runs real windows on SDL's dummy driver and checks what they leave on disk and in their titles.
// Each test has a folder of its own, emptied first. Open builds the window and the machine on it;
// a test then queues events with Push or Resize, and they take effect when Pump runs. Calling Open
// again plays the part of the next run: the old window is gone, and the settings file is what
// carries its state over. The video test needs no window and drives WindowVideo directly.
class WindowKeeping : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::path(KEL_BINARY_DIR) / "window-keeping" / testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers from an earlier run would break the tests, which expect no settings file at first
    // and pictures and videos numbered from 0001.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A plain file where a folder is wanted: making a folder beneath it fails with "Not a
    // directory", whatever the user's permissions. The temporary stream closes at the end of the
    // statement, so the file is complete.
    std::ofstream(folder_ / "a-file") << "mine\n";
  }
  void TearDown() override {
    // The machine was built on *window_, so it goes first.
    machine_.reset();
    window_.reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  std::string Settings() const { return testing_support::WholeFile(PathOf("config/settings")); }

  // A window that keeps its settings in config/settings and saves its
  // pictures in the folders given.
  void Open(std::vector<std::string> pictures = {"."}) {
    // Without these resets the old window would live until make_unique had already built the new
    // one. They also come before Load, so it reads what the old window left.
    machine_.reset();
    window_.reset();
    // Set again for each window: the last window's end takes SDL's hints with it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string problem;
    KeptSettings kept = KeptSettings::Load(
        PathOf("config/settings"),
        [](const std::string& path) { return platform::sdl::ReadTextFile(path, KeptSettings::kLimitBytes); }, problem);
    // On a test's first Open there is no settings file yet, and that must not be reported as a
    // problem.
    ASSERT_EQ(problem, "");
    platform::sdl::WindowKeeping keeping{{std::move(pictures), {"."}}, std::move(kept)};
    platform::sdl::WindowSettings settings;
    // Zero turns pacing off, so no test waits for a frame's tick.
    settings.frameRateHz = 0.0;
    window_ = std::make_unique<SdlBackend>(settings, mouse_, stopSignals_, noTicker_,
                                           std::span<const platform::sdl::WindowIcon>{}, std::move(keeping));
    machine_ = std::make_unique<platform::Machine>(*window_, mouse_, "");
    // Drops the events that opening the window queued, so the next Pump starts from those the test
    // pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Only queues the event; nothing happens until Pump. Any type but SDL_WINDOWEVENT is filled in
  // as a key press, and a window event ignores key and mod.
  void Push(Uint32 type, Uint8 windowEvent = 0, SDL_Keycode key = 0, Uint16 mod = KMOD_NONE) const {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_WINDOWEVENT) {
      event.window.windowID = SDL_GetWindowID(window_->Window());
      event.window.event = windowEvent;
    } else {
      event.key.windowID = SDL_GetWindowID(window_->Window());
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = key;
      event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      event.key.keysym.mod = mod;
    }
    // SDL returns 1 when the event is queued, 0 when a filter drops it and a negative number on an
    // error.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // The pushed event carries no size, as Push leaves its data fields at 0; the new size is in the
  // SDL window itself.
  void Resize(int width, int height) const {
    SDL_SetWindowSize(window_->Window(), width, height);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
  }

  fs::path folder_;
  // Members are destroyed in reverse order, so these stay declared above window_ and machine_,
  // which are built with them.
  platform::StopSignals stopSignals_;
  platform::CountingMouseDriver mouse_;
  platform::sdl::NoPumpTicker noTicker_;
  std::unique_ptr<SdlBackend> window_;
  std::unique_ptr<platform::Machine> machine_;
};

TEST_F(WindowKeeping, TheNextWindowOpensAtTheLastSizeAndAltEnterIsKeptAtOnce) {
  Open();
  window_->Pump(*machine_);
  EXPECT_EQ(window_->KeepSettings(), std::nullopt);
  EXPECT_FALSE(fs::exists(PathOf("config/settings"))) << "a window never resized keeps no size";
  Resize(800, 600);
  window_->Pump(*machine_);
  EXPECT_EQ(window_->KeepSettings(), std::nullopt);
  // The line breaks on both sides make this match a whole line, so 800x6000 would not pass.
  EXPECT_NE(Settings().find("\nwindow-size=800x600\n"), std::string::npos) << Settings();

  // No KeepSettings call stands between this key and the check of the file, so Pump itself must
  // have written the change.
  Push(SDL_KEYDOWN, 0, SDLK_RETURN, KMOD_LALT);
  window_->Pump(*machine_);
  ASSERT_TRUE(window_->Fullscreen());
  EXPECT_NE(Settings().find("\nfullscreen=yes\n"), std::string::npos) << Settings();
  // The screen's size in fullscreen is not the window's.
  EXPECT_EQ(window_->KeepSettings(), std::nullopt);
  EXPECT_NE(Settings().find("\nwindow-size=800x600\n"), std::string::npos) << Settings();

  Open();
  int width = 0, height = 0;
  SDL_GetWindowSize(window_->Window(), &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(WindowKeeping, AScreenshotThatCannotGoIntoItsFolderGoesIntoTheNextAndSaysWhy) {
  // The first folder lies beneath the plain file and cannot be made. The second does not exist yet
  // either, so saving has to create it.
  Open({PathOf("a-file/Kelmorandite"), PathOf("working")});
  Push(SDL_KEYDOWN, 0, SDLK_F12);
  window_->Pump(*machine_);
  EXPECT_TRUE(fs::exists(PathOf("working/kelmorandite-0001.png")));
  EXPECT_NE(window_->Title().find("saved " + PathOf("working/kelmorandite-0001.png") + " (cannot make " +
                                  PathOf("a-file/Kelmorandite") + ": Not a directory)"),
            std::string::npos)
      << window_->Title();

  // Now both folders lie beneath the plain file, and the title must give both reasons in the order
  // the folders were tried.
  Open({PathOf("a-file/Kelmorandite"), PathOf("a-file/too")});
  Push(SDL_KEYDOWN, 0, SDLK_F12);
  window_->Pump(*machine_);
  EXPECT_NE(window_->Title().find("screenshot not saved: cannot make " + PathOf("a-file/Kelmorandite") +
                                  ": Not a directory; cannot make " + PathOf("a-file/too") + ": Not a directory"),
            std::string::npos)
      << window_->Title();
}

TEST_F(WindowKeeping, AVideoThatCannotGoIntoItsFolderGoesIntoTheNextAndSaysWhy) {
  platform::sdl::WindowVideo video;
  // The times are handed in, so the video covers 100 ms without the test waiting for them.
  const auto now = platform::sdl::WindowVideo::Clock::now();
  const std::string started =
      video.Start({640, 480}, platform::ScreenPicture{}, now, {PathOf("a-file/Kelmorandite"), PathOf("working")});
  const std::string why = " (cannot make " + PathOf("a-file/Kelmorandite") + ": Not a directory)";
  EXPECT_EQ(started, "video started: " + PathOf("working/kelmorandite-0001.mp4") + why + "; Ctrl+F12 ends it");
  // The status gives the bare file name, while the messages on starting and saving give the whole
  // path.
  EXPECT_EQ(video.Status(), "recording kelmorandite-0001.mp4");
  EXPECT_EQ(video.Stop(now + std::chrono::milliseconds(100)), "video saved " + PathOf("working/kelmorandite-0001.mp4"));
  EXPECT_GT(fs::file_size(PathOf("working/kelmorandite-0001.mp4")), 0u);

  platform::sdl::WindowVideo refused;
  EXPECT_EQ(refused.Start({640, 480}, platform::ScreenPicture{}, now, {PathOf("a-file/one"), PathOf("a-file/two")}),
            "video not started: cannot make " + PathOf("a-file/one") + ": Not a directory; cannot make " +
                PathOf("a-file/two") + ": Not a directory");
  // A refused start must leave the object idle, not half recording.
  EXPECT_FALSE(refused.Recording());
}

}  // namespace

#endif  // !KEL_NO_WINDOW
