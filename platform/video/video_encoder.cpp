#include "platform/video/video_encoder.h"

#include <dlfcn.h>

#include <string>

#include "platform/program_module.h"
#include "platform/quoted_text.h"
#include "platform/video/video_module.h"

namespace platform::video {
namespace {

constexpr const char* kModuleName = KEL_VIDEO_MODULE_NAME;

// The muxers go back to write their headers, so the file must be one of
// the video's own: a pipe or a device cannot take it.
bool OpenVideoFile(const VideoSettings& settings, OutputFile& file, std::string& error, bool* nameTaken) {
  switch (file.OpenForWriter(settings.path, settings.mustBeNew, error)) {
    case OutputFile::WriterOpen::kOpened:
      return true;
    case OutputFile::WriterOpen::kFolder:
      error = "cannot write " + Escaped(settings.path) + ": it is a folder";
      break;
    case OutputFile::WriterOpen::kNotARegularFile:
      error = "cannot write " + Escaped(settings.path) + ": a video needs a regular file";
      break;
    case OutputFile::WriterOpen::kNameTaken:
      if (nameTaken != nullptr) *nameTaken = true;
      break;
    case OutputFile::WriterOpen::kFailed:
      break;
  }
  return false;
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
  VideoSettings named = settings;
  named.path = Escaped(settings.path);
  void* const video = module->entries->open(named, file.WriterPath(), error);
  if (video == nullptr) return nullptr;
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(module), video, std::move(file)));
}

VideoEncoder::VideoEncoder(std::unique_ptr<Module> module, void* video, OutputFile file)
    : module_(std::move(module)), video_(video), file_(std::move(file)) {}

VideoEncoder::~VideoEncoder() { module_->entries->close(video_); }

bool VideoEncoder::AddPicture(const ScreenPicture& picture, std::string& error) {
  return module_->entries->addPicture(video_, picture, error);
}

bool VideoEncoder::Finish(std::string& error) {
  if (module_->entries->finish(video_, error)) return file_.Commit(error);
  file_.Abandon();
  return false;
}

long long VideoEncoder::PicturesAdded() const { return module_->entries->picturesAdded(video_); }

}  // namespace platform::video
