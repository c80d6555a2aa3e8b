#pragma once
// Ctrl+F12's video of what the window shows: kelmorandite-0001.mp4, -0002,
// ... in the videos folder, at 60 frames a second whatever the window's pace.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/video/background_video.h"
#include "host/video/video_format.h"
#include "machine/screen_picture.h"

namespace platform::sdl {

// Ctrl+F12's video of what the window shows: kelmorandite-0001.mp4, -0002,
// ... in the first of its folders that takes it, at 60 frames a second
// whatever the window's pace. Each frame of 1/60 s shows the picture that was on the screen when
// it began, so a picture held for a key lasts as long in the video as it did
// on the screen. The encoding runs behind a bounded queue on its own thread;
// frames it had no room for are counted and told.
class WindowVideo {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kLastNumber = 9999;
  static constexpr std::chrono::seconds kLostMessageInterval{3};

  WindowVideo() = default;
  // Finishes a recording still going: the file plays.
  ~WindowVideo();
  WindowVideo(const WindowVideo&) = delete;
  WindowVideo& operator=(const WindowVideo&) = delete;

  bool Recording() const { return video_ != nullptr; }

  // Starts a video of `size` whose first frame is `shown`; the frames begin
  // at `firstFrameAt`. The file goes into the first of `folders` that takes
  // it (the working folder when none are given). Returns the window's
  // message: where it goes, or why not.
  std::string Start(platform::video::VideoSize size, const ScreenPicture& shown, Clock::time_point firstFrameAt,
                    const std::vector<std::string>& folders = {"."});
  // Ends the video with the frames begun by `now`; the window's message.
  std::string Stop(Clock::time_point now);

  // A new picture is on the screen from `now` on.
  void Show(const ScreenPicture& picture, Clock::time_point now);
  // Hands on the frames begun by `now`, and stops a video whose encoder has
  // failed; the window's message then, or when frames were lost since the
  // last such message (at most one in kLostMessageInterval), else empty.
  std::string Tick(Clock::time_point now);

  // The title's lasting text while recording: the file and any lost frames.
  std::string Status() const;

 private:
  void HandOn(Clock::time_point now);
  std::string Lost() const;
  std::string NewlyLost(Clock::time_point now);
  bool StartIn(const std::string& folder, platform::video::VideoSize size, std::string& error);

  std::unique_ptr<platform::video::BackgroundVideo> video_;
  std::string file_;  // the path
  std::string name_;  // its name alone, for the title
  ScreenPicture held_{};
  Clock::time_point firstFrameAt_{};
  std::int64_t framesHanded_ = 0;
  std::int64_t lostTold_ = 0;
  Clock::time_point lostToldAt_{};
};

}  // namespace platform::sdl
