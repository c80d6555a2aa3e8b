#include "host/video/video_encoder.h"

#include <dlfcn.h>

#include <string>

#include "host/program_module.h"
#include "host/quoted_text.h"
#include "host/video/video_module.h"

namespace platform::video {
namespace {

constexpr const char* kModuleName = KEL_VIDEO_MODULE_NAME;

// The muxers go back to write their headers, so the file must be one of
// the video's own: a pipe or a device cannot take it.
bool OpenVideoFile(const VideoSettings& settings, OutputFile& file, std::string& error, bool* nameTaken) {
  switch (file.OpenForWriter(settings.path, settings.mustBeNew, error)) {
    case OutputFile::WriterOpen::Opened:
      return true;
    case OutputFile::WriterOpen::Folder:
      error = "cannot write " + Escaped(settings.path) + ": it is a folder";
      break;
    case OutputFile::WriterOpen::NotARegularFile:
      error = "cannot write " + Escaped(settings.path) + ": a video needs a regular file";
      break;
    case OutputFile::WriterOpen::NameTaken:
      if (nameTaken != nullptr) *nameTaken = true;
      break;
    case OutputFile::WriterOpen::Failed:
      break;
  }
  return false;
}

// The module's reasons for failing, into the message of the call.
VideoModuleFailure Into(std::string& error) {
  return VideoModuleFailure{[](void* state, const char* reason) { *static_cast<std::string*>(state) = reason; },
                            &error};
}

}  // namespace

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
  if (!IsPossibleVideoSize(settings.size.width, settings.size.height)) {
    error = "the video size must be " + std::string(kVideoSizeRule);
    return nullptr;
  }
  if (const std::string tooLarge = TooLargeForTheFormat(settings.format, settings.size); !tooLarge.empty()) {
    error = "cannot write the video " + settings.path + ": " + tooLarge;
    return nullptr;
  }
  auto module = std::make_unique<Module>();
  const ProgramModule loaded = OpenProgramModule("the video module", kModuleName, kVideoModuleEntry, error);
  if (loaded.library == nullptr) return nullptr;
  module->library = loaded.library;
  module->entries = ModuleTable<VideoModuleEntries>(loaded);
  OutputFile file;
  if (!OpenVideoFile(settings, file, error, nameTaken)) return nullptr;
  // The module names the video in its messages by settings.path alone: it
  // gets the name as every message shows a path, control bytes escaped.
  const std::string named = Escaped(settings.path);
  const VideoModuleSettings crossing{named.c_str(), static_cast<int>(settings.format), settings.size.width,
                                     settings.size.height};
  void* const video = module->entries->open(&crossing, file.WriterPath().c_str(), Into(error));
  if (video == nullptr) return nullptr;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(module), video, std::move(file)));
}

VideoEncoder::VideoEncoder(std::unique_ptr<Module> module, void* video, OutputFile file)
    : module_(std::move(module)), video_(video), file_(std::move(file)) {}

VideoEncoder::~VideoEncoder() { module_->entries->close(video_); }

bool VideoEncoder::AddPicture(const ScreenPicture& picture, std::string& error) {
  return module_->entries->addPicture(video_, picture.data(), Into(error));
}

bool VideoEncoder::Finish(std::string& error) {
  if (module_->entries->finish(video_, Into(error))) return file_.Commit(error);
  file_.Abandon();
  return false;
}

long long VideoEncoder::PicturesAdded() const { return module_->entries->picturesAdded(video_); }

}  // namespace platform::video
