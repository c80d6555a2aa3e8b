// The video module's one exported symbol: the table of its entry points.

#include <exception>
#include <string>
#include <utility>

#include "host/video/ffmpeg/ffmpeg_video.h"
#include "host/video/video_module.h"

namespace platform::video {
namespace {

// No exception leaves the module, and no C++ object: the program's frames
// an exception would unwind, and the strings it would take, may belong to a
// C++ library of their own (the runner links its own).
template <typename Body>
auto Contained(VideoModuleFailure failure, decltype(std::declval<Body>()(std::declval<std::string&>())) failed,
               Body body) {
  std::string error;
  try {
    const auto result = body(error);
    if (result == failed) failure.take(failure.state, error.c_str());
    return result;
  } catch (const std::exception& fault) {
    error = std::string("the video encoder failed: ") + fault.what();
  } catch (...) {
    error = "the video encoder failed";
  }
  failure.take(failure.state, error.c_str());
  return failed;
}

void* OpenVideo(const VideoModuleSettings* settings, const char* file, VideoModuleFailure failure) {
  return Contained(failure, static_cast<void*>(nullptr),
                   [&](std::string& error) -> void* { return FfmpegVideo::Open(*settings, file, error).release(); });
}
bool AddPicture(void* video, const std::uint8_t* picture, VideoModuleFailure failure) {
  return Contained(failure, false,
                   [&](std::string& error) { return static_cast<FfmpegVideo*>(video)->AddPicture(picture, error); });
}
bool Finish(void* video, VideoModuleFailure failure) {
  return Contained(failure, false, [&](std::string& error) { return static_cast<FfmpegVideo*>(video)->Finish(error); });
}
long long PicturesAdded(const void* video) { return static_cast<const FfmpegVideo*>(video)->PicturesAdded(); }
void CloseVideo(void* video) { delete static_cast<FfmpegVideo*>(video); }

constexpr VideoModuleEntries kEntries{OpenVideo, AddPicture, Finish, PicturesAdded, CloseVideo};

}  // namespace
}  // namespace platform::video

extern "C" __attribute__((visibility("default"))) const platform::video::VideoModuleEntries* KelmoranditeVideoModule() {
  return &platform::video::kEntries;
}
