#include "platform/video/video_encoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/quoted_text.h"
#include "platform/video/video_module.h"

namespace platform::video {
namespace {

constexpr const char* kModuleFolder = "lib/kelmorandite/";
constexpr const char* kModuleName = KEL_VIDEO_MODULE_NAME;

// The folder of the running program, with its final slash; empty when the
// system cannot say.
std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// Where the module is looked for, always next to the program and never by a
// path compiled in from the build or taken from the environment: installed,
// it lies in PREFIX/lib/kelmorandite beside PREFIX/bin; in the build folder,
// in build/lib/kelmorandite, beside the programs and above the tests.
std::vector<std::string> ModulePlaces() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder + "../" + kModuleFolder + kModuleName, folder + kModuleFolder + kModuleName};
}

void* LoadModule(std::string& error) {
  const std::vector<std::string> places = ModulePlaces();
  std::string tried;
  for (const std::string& place : places) {
    if (access(place.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + place;
      continue;
    }
    void* const library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) return library;
    const char* reason = dlerror();
    error = "cannot load the video module " + place + (reason != nullptr ? std::string(": ") + reason : "");
    return nullptr;
  }
  error = std::string("the video module ") + kModuleName + " is not installed (looked for " +
          (tried.empty() ? std::string("the program's own folder") : tried) + ")";
  return nullptr;
}

// The muxers go back to write their headers, so the file must be one of
// the video's own: a pipe or a device cannot take it.
bool OpenVideoFile(const VideoSettings& settings, OutputFile& file, std::string& error, bool* nameTaken) {
  switch (file.OpenForWriter(settings.path, settings.claimName, error)) {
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
  auto module = std::make_unique<Module>();
  module->library = LoadModule(error);
  if (module->library == nullptr) return nullptr;
  void* const entry = dlsym(module->library, kVideoModuleEntry);
  if (entry == nullptr) {
    error = std::string("the video module ") + kModuleName + " has no " + kVideoModuleEntry;
    return nullptr;
  }
  VideoModuleEntry entryFunction = nullptr;
  static_assert(sizeof entryFunction == sizeof entry);
  std::memcpy(&entryFunction, &entry, sizeof entryFunction);
  module->entries = entryFunction();
  OutputFile file;
  if (!OpenVideoFile(settings, file, error, nameTaken)) return nullptr;
  void* const video = module->entries->open(settings, file.WriterPath(), error);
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
