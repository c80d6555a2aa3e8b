// The video module's one exported symbol: the table of its entry points.

#include <exception>
#include <string>
#include <utility>

#include "host/video/ffmpeg/ffmpeg_video.h"
#include "host/video/video_module.h"

namespace platform::video {
namespace {

// No exception leaves the module: the program's frames it would unwind may
// belong to a C++ library of their own (the runner links its own).
template <typename Body>
auto Contained(std::string& error, decltype(std::declval<Body>()()) failed, Body body) {
  try {
    return body();
  } catch (const std::exception& fault) {
    error = std::string("the video encoder failed: ") + fault.what();
  } catch (...) {
    error = "the video encoder failed";
  }
  return failed;
}

void* OpenVideo(const VideoSettings& settings, const std::string& file, std::string& error) {
  return Contained(error, static_cast<void*>(nullptr),
                   [&]() -> void* { return FfmpegVideo::Open(settings, file, error).release(); });
}
bool AddPicture(void* video, const ScreenPicture& picture, std::string& error) {
  return Contained(error, false, [&] { return static_cast<FfmpegVideo*>(video)->AddPicture(picture, error); });
}
bool Finish(void* video, std::string& error) {
  return Contained(error, false, [&] { return static_cast<FfmpegVideo*>(video)->Finish(error); });
}
long long PicturesAdded(const void* video) { return static_cast<const FfmpegVideo*>(video)->PicturesAdded(); }
void CloseVideo(void* video) { delete static_cast<FfmpegVideo*>(video); }

constexpr VideoModuleEntries kEntries{OpenVideo, AddPicture, Finish, PicturesAdded, CloseVideo};

}  // namespace
}  // namespace platform::video

extern "C" __attribute__((visibility("default"))) const platform::video::VideoModuleEntries* KelmoranditeVideoModule() {
  return &platform::video::kEntries;
}
