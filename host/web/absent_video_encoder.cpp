// The browser build has no FFmpeg: its video encoder makes no video, and a
// video asked for is refused before the run, as a file that cannot be made.

#include "host/video/video_encoder.h"

namespace platform::video {
namespace {

constexpr const char* kNoVideos = "this build writes no videos (the native one does)";

}  // namespace

struct VideoEncoder::Module {};

std::unique_ptr<VideoEncoder> VideoEncoder::Open(const VideoSettings&, std::string& error, bool*) {
  error = kNoVideos;
  return nullptr;
}

VideoEncoder::VideoEncoder(std::unique_ptr<Module> module, void* video, OutputFile file)
    : module_(std::move(module)), video_(video), file_(std::move(file)) {}
// Never made, since Open refuses every video; the field is the native build's.
VideoEncoder::~VideoEncoder() { static_cast<void>(video_); }

bool VideoEncoder::AddPicture(const ScreenPicture&, std::string& error) {
  error = kNoVideos;
  return false;
}

bool VideoEncoder::Finish(std::string& error) {
  error = kNoVideos;
  return false;
}

long long VideoEncoder::PicturesAdded() const { return 0; }

}  // namespace platform::video
