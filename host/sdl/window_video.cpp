#include "host/sdl/window_video.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

#include "host/quoted_text.h"
#include "host/sdl/save_folders.h"
#include "host/sdl/saved_file_name.h"

namespace platform::sdl {
namespace {

constexpr std::int64_t kFramesPerSecond = 60;

// The encoder's buffers, tens of MB at the window's sizes, go back to the
// system once a video is done. The C library keeps freed memory for later
// use, in an arena of the encoder's thread, and a window that made video
// after video would keep some 5 MB more for each.
void ReturnTheEncodersMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

WindowVideo::~WindowVideo() {
  if (Recording()) Stop(Clock::now());
}

std::string WindowVideo::Start(platform::video::VideoSize size, const ScreenPicture& shown,
                               Clock::time_point firstFrameAt, const std::vector<std::string>& folders) {
  std::string refusals;
  if (!SaveInFirstFolder(
          folders, [&](const std::string& folder, std::string& error) { return StartIn(folder, size, error); },
          refusals)) {
    return "video not started: " + refusals;
  }
  held_ = shown;
  firstFrameAt_ = firstFrameAt;
  framesHanded_ = 0;
  lostTold_ = 0;
  return "video started: " + WhereIs(file_) + RefusalsNote(refusals) + "; Ctrl+F12 ends it";
}

// The first free number in folder; a number whose name something already
// has is passed by, and any other failure is the folder's.
bool WindowVideo::StartIn(const std::string& folder, platform::video::VideoSize size, std::string& error) {
  for (int number = 1; number <= kLastNumber; ++number) {
    bool nameTaken = false;
    name_ = NumberedFileName(number, "mp4");
    file_ = folder == "." ? name_ : folder + "/" + name_;
    video_ = platform::video::BackgroundVideo::Start(
        {file_, platform::video::VideoFormat::Mp4, size, /*mustBeNew=*/true}, error, &nameTaken);
    if (video_) return true;
    if (!nameTaken) return false;
  }
  error = "in " + Escaped(folder) + ", kelmorandite-0001.mp4 to -9999.mp4 all exist";
  return false;
}

std::string WindowVideo::Stop(Clock::time_point now) {
  if (!Recording()) return {};
  // A video stopped before its first frame began still holds that frame.
  HandOn(std::max(now, firstFrameAt_));
  std::string error;
  const std::string lost = Lost();
  const bool finished = video_->Finish(error);
  video_.reset();
  ReturnTheEncodersMemory();
  if (!finished) return "video lost: " + error;
  return "video saved " + WhereIs(file_) + lost;
}

void WindowVideo::Show(const ScreenPicture& picture, Clock::time_point now) {
  if (!Recording()) return;
  HandOn(now);
  held_ = picture;
}

std::string WindowVideo::Tick(Clock::time_point now) {
  if (!Recording()) return {};
  if (const auto failure = video_->Failure()) {
    video_.reset();
    ReturnTheEncodersMemory();
    return "video lost: " + *failure;
  }
  HandOn(now);
  return NewlyLost(now);
}

// Every frame begun by now and not yet handed on shows the picture held
// until now.
void WindowVideo::HandOn(Clock::time_point now) {
  if (now < firstFrameAt_) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - firstFrameAt_).count();
  const std::int64_t begun = elapsed * kFramesPerSecond / 1000000 + 1;
  if (begun > framesHanded_) video_->Add(held_, begun - framesHanded_);
  framesHanded_ = std::max(framesHanded_, begun);
}

std::string WindowVideo::Lost() const {
  const std::int64_t lost = video_ ? video_->FramesLost() : 0;
  if (lost == 0) return {};
  return ", " + std::to_string(lost) + (lost == 1 ? " frame" : " frames") + " lost: the encoder fell behind";
}

// Frames lost while recording are told as they are lost, though not more
// often than the messages can be read.
std::string WindowVideo::NewlyLost(Clock::time_point now) {
  const std::int64_t lost = video_->FramesLost();
  if (lost == lostTold_ || (lostTold_ > 0 && now < lostToldAt_ + kLostMessageInterval)) return {};
  lostTold_ = lost;
  lostToldAt_ = now;
  return Status();
}

std::string WindowVideo::Status() const {
  if (!Recording()) return {};
  return "recording " + name_ + Lost();
}

}  // namespace platform::sdl
