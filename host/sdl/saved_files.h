#pragma once
// What the window saves of its picture: F12's screenshots and Ctrl+F12's
// videos, in their folders, each said in the title when it is done.

#include <chrono>
#include <optional>
#include <string>

#include "host/picture_geometry.h"
#include "host/sdl/save_folders.h"
#include "host/sdl/window_video.h"
#include "machine/screen_picture.h"

namespace platform::sdl {

class SavedFiles {
 public:
  using Clock = WindowVideo::Clock;

  explicit SavedFiles(SaveFolders folders) : folders_(std::move(folders)) {}

  // The picture as shown on `shown`; the window's message: where it went, or why not.
  std::string TakeScreenshot(const PictureRect& shown, const ScreenPicture& picture);
  // Starts a video of the picture as shown, or stops the one recording; the
  // window's message. `shownAt`: when the picture came, if one has.
  std::string ToggleVideo(const PictureRect& shown, const ScreenPicture& picture,
                          std::optional<Clock::time_point> shownAt, Clock::time_point now);

  WindowVideo& Video() { return video_; }
  const WindowVideo& Video() const { return video_; }

 private:
  SaveFolders folders_;
  WindowVideo video_;
};

}  // namespace platform::sdl
