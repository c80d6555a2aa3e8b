#pragma once
// The video module's entry points: the one table of functions that the
// programs look up in it by name. Only C types pass: the programs and the
// module may each carry a C++ library of their own.

#include <cstdint>

namespace platform::video {

// Takes the reason a call failed, a text ended by 0, into the caller's own state.
struct VideoModuleFailure {
  void (*take)(void* state, const char* reason);
  void* state;
};

struct VideoModuleSettings {
  const char* path;  // the video's name as messages show it
  int format;        // a VideoFormat
  int width;
  int height;
};

struct VideoModuleEntries {
  // file: the name under which the muxer opens the file it writes and seeks
  // in (see platform::OutputFile::WriterPath). Null when that cannot be done.
  void* (*open)(const VideoModuleSettings* settings, const char* file, VideoModuleFailure failure);
  // picture: 640 x 350 colour indices, row by row from the top.
  bool (*addPicture)(void* video, const std::uint8_t* picture, VideoModuleFailure failure);
  bool (*finish)(void* video, VideoModuleFailure failure);
  long long (*picturesAdded)(const void* video);
  void (*close)(void* video);
};

// The name of the module's one exported function, which returns the table.
inline constexpr const char* kVideoModuleEntry = "KelmoranditeVideoModule";
using VideoModuleEntry = const VideoModuleEntries* (*)();

}  // namespace platform::video
