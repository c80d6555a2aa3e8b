#include "platform/video/video_encoder.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/video/video_module.h"

namespace platform::video {

// The loaded module, held for as long as its encoder lives.
struct VideoEncoder::Module {
  void* library = nullptr;
  const VideoModuleEntries* entries = nullptr;
  ~Module() {
    if (library != nullptr) dlclose(library);
  }
};

std::unique_ptr<VideoEncoder> VideoEncoder::Open(const VideoSettings& settings, std::string& error, bool* nameTaken) {
  if (nameTaken != nullptr) *nameTaken = false;
  auto module = std::make_unique<Module>();
  module->library = dlopen(KEL_VIDEO_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module->library == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load the video module ") + KEL_VIDEO_MODULE + (reason != nullptr ? ": " : "") +
            (reason != nullptr ? reason : "");
    return nullptr;
  }
  void* const entry = dlsym(module->library, kVideoModuleEntry);
  if (entry == nullptr) {
    error = std::string("the video module ") + KEL_VIDEO_MODULE + " has no " + kVideoModuleEntry;
    return nullptr;
  }
  VideoModuleEntry entryFunction = nullptr;
  static_assert(sizeof entryFunction == sizeof entry);
  std::memcpy(&entryFunction, &entry, sizeof entryFunction);
  module->entries = entryFunction();
  void* const video = module->entries->open(settings, error, nameTaken);
  if (video == nullptr) return nullptr;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(module), video));
}

VideoEncoder::VideoEncoder(std::unique_ptr<Module> module, void* video) : module_(std::move(module)), video_(video) {}

VideoEncoder::~VideoEncoder() { module_->entries->close(video_); }

bool VideoEncoder::AddPicture(const ScreenPicture& picture, std::string& error) {
  return module_->entries->addPicture(video_, picture, error);
}

bool VideoEncoder::Finish(std::string& error) { return module_->entries->finish(video_, error); }

long long VideoEncoder::PicturesAdded() const { return module_->entries->picturesAdded(video_); }

}  // namespace platform::video
