// The video module's one exported symbol: the table of its entry points.

#include "platform/video/ffmpeg/ffmpeg_video.h"
#include "platform/video/video_module.h"

namespace platform::video {
namespace {

// The caller owns the video behind the untyped pointer and gives it back through CloseVideo; null
// means it did not open.
void* OpenVideo(const VideoSettings& settings, const std::string& file, std::string& error) {
  return FfmpegVideo::Open(settings, file, error).release();
}
bool AddPicture(void* video, const ScreenPicture& picture, std::string& error) {
  return static_cast<FfmpegVideo*>(video)->AddPicture(picture, error);
}
bool Finish(void* video, std::string& error) { return static_cast<FfmpegVideo*>(video)->Finish(error); }
long long PicturesAdded(const void* video) { return static_cast<const FfmpegVideo*>(video)->PicturesAdded(); }
// The cast back lets the destructor run; a null pointer does nothing.
void CloseVideo(void* video) { delete static_cast<FfmpegVideo*>(video); }

// Filled by position, so the order must match the fields of VideoModuleEntries.
constexpr VideoModuleEntries kEntries{OpenVideo, AddPicture, Finish, PicturesAdded, CloseVideo};

}  // namespace
}  // namespace platform::video

// C linkage keeps the symbol's name unmangled, so a loader can find it by plain name.
extern "C" __attribute__((visibility("default"))) const platform::video::VideoModuleEntries* KelmoranditeVideoModule() {
  return &platform::video::kEntries;
}
