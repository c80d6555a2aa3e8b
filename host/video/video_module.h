#pragma once
// The video module's entry points, the one table of functions that the
// programs look up in it by name.

#include <string>

#include "host/video/video_encoder.h"
#include "machine/screen_picture.h"

namespace platform::video {

struct VideoModuleEntries {
  // file: the name under which the muxer opens the file it writes and seeks
  // in (see platform::OutputFile::WriterPath); settings.path names it in messages.
  void* (*open)(const VideoSettings& settings, const std::string& file, std::string& error);
  bool (*addPicture)(void* video, const ScreenPicture& picture, std::string& error);
  bool (*finish)(void* video, std::string& error);
  long long (*picturesAdded)(const void* video);
  void (*close)(void* video);
};

// The name of the module's one exported function, which returns the table.
inline constexpr const char* kVideoModuleEntry = "KelmoranditeVideoModule";
using VideoModuleEntry = const VideoModuleEntries* (*)();

}  // namespace platform::video
