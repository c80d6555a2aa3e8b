#pragma once
// The command line of the headless runner.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/video/video_format.h"

namespace replay {

struct Shot {
  std::optional<std::uint64_t> frame;  // none: when the run ends
  std::string file;
};

// A video of the run: page copies fromPageCopy to toPageCopy (counted from
// 1, as --frames counts them), one frame each.
struct VideoOutput {
  std::string file;
  platform::video::VideoFormat format = platform::video::VideoFormat::Mp4;
  platform::video::VideoSize size;
  std::uint64_t fromPageCopy = 1;
  std::optional<std::uint64_t> toPageCopy;
};

struct ReplayOptions {
  std::string tail;
  bool noMouse = false;
  std::optional<std::string> scriptFile;
  std::optional<std::uint64_t> frameLimit;
  std::vector<Shot> shots;
  std::optional<std::string> textFile;
  std::optional<std::string> stateFile;
  std::optional<std::string> hashFile;
  std::optional<VideoOutput> video;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The browser build of the runner has no PNG library and writes no pictures.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kWritesPictures = false;
#else
inline constexpr bool kWritesPictures = true;
#endif
inline constexpr const char* kNoPicturesInThisBuild =
    "this build of the runner writes no pictures (the native one does)";

// Throws UsageError for anything it cannot take.
ReplayOptions ParseReplayOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: kelmorandite-replay [--tail TEXT] [--no-mouse] [--script FILE] [--frames N]\n"
    "                           [--shot N:FILE | --shot end:FILE]... [--text FILE] [--state FILE]\n"
    "                           [--hashes FILE] [--video FILE.mp4|.webm|.mkv|.gif [--video-size WxH]\n"
    "                           [--video-from N] [--video-to M]]\n";

}  // namespace replay
