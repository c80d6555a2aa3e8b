/*
 * Turns the runner's argument list into one ReplayOptions, or throws UsageError at the first thing
 * it cannot take. A single pass reads each option with its value and refuses repeats, except of
 * --shot, which collects into a list. Rules that tie options together are checked after the pass,
 * so the options may come in any order: shots against the frame limit, then the video options,
 * gathered in VideoArguments and turned into a VideoOutput.
 */
#include "frontends/common/replay_options.h"

#include <charconv>

#include "host/quoted_text.h"

namespace replay {
namespace {

using platform::Escaped;
using platform::Quoted;

// from_chars skips no blanks and takes no plus sign, and for an unsigned type no minus; a number
// too large for 64 bits gives an error code. The test of ptr against end refuses trailing text, so
// 12x fails although 12 was read.
std::uint64_t ParseCount(const std::string& text, const std::string& option) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) {
    throw UsageError(option + " needs a whole number, not " + Quoted(text));
  }
  return value;
}

// An option that takes one value: a second one would silently replace the
// first (and a first script that cannot be read would never be reported).
template <typename Value>
void SetOnce(std::optional<Value>& slot, Value value, const std::string& option) {
  if (slot) throw UsageError(option + " is given twice");
  slot = std::move(value);
}

// Shots that no run could take are refused before the run.
void CheckShotsCanBeTaken(const ReplayOptions& options) {
  for (const Shot& shot : options.shots) {
    if (!shot.frame) continue;
    if (*shot.frame == 0) {
      throw UsageError("--shot 0:" + Escaped(shot.file) +
                       " can never be taken: shots are taken after a page copy, the first is 1");
    }
    // A shot at the limit itself is fine, as the run stops after that copy: with --frames 40, shot
    // 40 passes and 41 is refused.
    if (options.frameLimit && *shot.frame > *options.frameLimit) {
      throw UsageError("--shot " + std::to_string(*shot.frame) + ":" + Escaped(shot.file) +
                       " can never be taken: --frames " + std::to_string(*options.frameLimit) +
                       " stops the run before it");
    }
  }
}

// The video options, taken apart from the others: each needs --video, and
// the video is checked whole once the command line is read.
struct VideoArguments {
  std::optional<std::string> file;
  std::optional<std::string> size;
  std::optional<std::uint64_t> from;
  std::optional<std::uint64_t> to;
};

std::optional<VideoOutput> CheckVideo(const VideoArguments& arguments) {
  if (!arguments.file) {
    if (arguments.size) throw UsageError("--video-size needs --video");
    if (arguments.from) throw UsageError("--video-from needs --video");
    if (arguments.to) throw UsageError("--video-to needs --video");
    return std::nullopt;
  }
  VideoOutput video;
  video.file = *arguments.file;
  const auto format = platform::video::VideoFormatOfFile(video.file);
  if (!format) {
    throw UsageError("--video needs a file name ending " + std::string(platform::video::kVideoExtensions) + ", not " +
                     Quoted(video.file));
  }
  video.format = *format;
  if (arguments.size) {
    const auto size = platform::video::ParseVideoSize(*arguments.size);
    if (!size) {
      throw UsageError("--video-size needs " + std::string(platform::video::kVideoSizeRule) + ", not " +
                       Quoted(*arguments.size));
    }
    video.size = *size;
    if (const std::string tooLarge = platform::video::TooLargeForTheFormat(video.format, video.size);
        !tooLarge.empty()) {
      throw UsageError("--video-size " + *arguments.size + " is too large: " + tooLarge);
    }
  }
  if (arguments.from) {
    if (*arguments.from == 0) throw UsageError("--video-from counts page copies from 1");
    video.fromPageCopy = *arguments.from;
  }
  if (arguments.to) {
    // fromPageCopy is 1 unless given, so --video-to 0 is refused even without --video-from; equal
    // bounds give a video of one page copy.
    if (*arguments.to < video.fromPageCopy) throw UsageError("--video-to must not come before --video-from");
    video.toPageCopy = arguments.to;
  }
  return video;
}

}  // namespace

ReplayOptions ParseReplayOptions(const std::vector<std::string>& arguments) {
  ReplayOptions options;
  std::optional<std::string> tail;
  std::optional<bool> noMouse;
  VideoArguments video;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Steps i onto the value, so the loop's own increment then goes past it; call it once per
    // option. The next word is taken whatever it is, so --tail --frames makes --frames the tail.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(option + " needs a value");
      return arguments[++i];
    };
    if (option == "--tail") {
      SetOnce(tail, value(), option);
    } else if (option == "--no-mouse") {
      SetOnce(noMouse, true, option);
    } else if (option == "--script") {
      SetOnce(options.scriptFile, value(), option);
    } else if (option == "--frames") {
      const std::uint64_t frames = ParseCount(value(), option);
      // The run stops after page copy N; page copy 0 is before the program
      // has done anything at all.
      if (frames == 0) throw UsageError("--frames needs a count of page copies from 1 on, not 0");
      SetOnce(options.frameLimit, frames, option);
    } else if (option == "--shot") {
      const std::string& shot = value();
      if (!kWritesPictures) throw UsageError("--shot: " + std::string(kNoPicturesInThisBuild));
      // The first colon splits, so the file name may hold more: 3:a:b.png is frame 3 and file
      // a:b.png. An empty left side reaches ParseCount, which refuses it.
      const std::size_t colon = shot.find(':');
      if (colon == std::string::npos || colon + 1 == shot.size()) {
        throw UsageError("--shot needs N:FILE or end:FILE, not " + Quoted(shot));
      }
      const std::string when = shot.substr(0, colon);
      Shot parsed{std::nullopt, shot.substr(colon + 1)};
      if (when != "end") parsed.frame = ParseCount(when, "--shot");
      options.shots.push_back(parsed);
    } else if (option == "--text") {
      SetOnce(options.textFile, value(), option);
    } else if (option == "--state") {
      SetOnce(options.stateFile, value(), option);
    } else if (option == "--hashes") {
      SetOnce(options.hashFile, value(), option);
    } else if (option == "--video") {
      SetOnce(video.file, value(), option);
    } else if (option == "--video-size") {
      SetOnce(video.size, value(), option);
    } else if (option == "--video-from") {
      SetOnce(video.from, ParseCount(value(), option), option);
    } else if (option == "--video-to") {
      SetOnce(video.to, ParseCount(value(), option), option);
    } else {
      throw UsageError("unknown option " + Quoted(option));
    }
  }
  // The optionals tell an option left out from one given with its default value, which SetOnce
  // needs to catch a second --tail after an empty one.
  options.tail = tail.value_or("");
  options.noMouse = noMouse.value_or(false);
  // Waits for the whole command line, since --frames may come after the shots it limits.
  CheckShotsCanBeTaken(options);
  options.video = CheckVideo(video);
  return options;
}

}  // namespace replay
