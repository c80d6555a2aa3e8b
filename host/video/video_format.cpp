/*
 * Tells a video's format from its file name and checks picture sizes. Typed text goes through
 * ParseSide for each side and then IsPossibleVideoSize, so a parsed size keeps the range, ratio
 * and evenness rules. The limit of a format is a separate question, answered by
 * TooLargeForTheFormat from LargestVideoSize, so a caller that takes a typed size has to ask both.
 * Nothing here keeps state.
 */
#include "host/video/video_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/picture_geometry.h"

namespace platform::video {
namespace {

std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last path component is searched, so "a.mp4/clip" has no extension, and neither has a
  // name whose one dot comes first, such as ".mp4".
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool ParseSide(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use, so "1280p" parses as 1280 and is refused
  // only because ptr falls short of the end. A minus sign passes here and fails the later range
  // check.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

std::optional<VideoFormat> VideoFormatOfFile(std::string_view path) {
  const std::string extension = LowerExtension(path);
  if (extension == ".mp4") return VideoFormat::Mp4;
  if (extension == ".webm") return VideoFormat::Webm;
  if (extension == ".mkv") return VideoFormat::Mkv;
  if (extension == ".gif") return VideoFormat::Gif;
  return std::nullopt;
}

bool IsPossibleVideoSize(int width, int height) {
  // Multiplying across avoids a rounded division: 854x640 gives 2562 against 2560 and is refused.
  // The height has no bound of its own before this, hence the wider type.
  return width >= kMinVideoWidth && width <= kMaxVideoWidth && width % 2 == 0 && height % 2 == 0 &&
         static_cast<long long>(width) * 3 == static_cast<long long>(height) * 4;
}

VideoSize LargestVideoSize(VideoFormat format) {
  switch (format) {
    case VideoFormat::Webm:
      return {2560, 1920};
    case VideoFormat::Mkv:
      return {1920, 1440};
    case VideoFormat::Mp4:
    case VideoFormat::Gif:
      break;
  }
  return {kMaxVideoWidth, kMaxVideoWidth / 4 * 3};
}

std::string TooLargeForTheFormat(VideoFormat format, VideoSize size) {
  const VideoSize largest = LargestVideoSize(format);
  // The width decides alone, which is enough for 4:3 sizes only.
  if (size.width <= largest.width) return {};
  const char* name = format == VideoFormat::Webm ? ".webm" : format == VideoFormat::Mkv ? ".mkv" : "these";
  return std::string(name) + " videos are made at most at " + std::to_string(largest.width) + "x" +
         std::to_string(largest.height) + " (their encoder would need more than 600 MB)";
}

std::optional<VideoSize> ParseVideoSize(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  VideoSize size;
  if (!ParseSide(text.substr(0, cross), size.width) || !ParseSide(text.substr(cross + 1), size.height)) {
    return std::nullopt;
  }
  if (!IsPossibleVideoSize(size.width, size.height)) return std::nullopt;
  return size;
}

VideoSize RecordingSizeForShown(int shownWidth, int shownHeight) {
  // The upper bound keeps the width within kMaxVideoWidth: 3840 / 640 allows a scale of at most 6.
  const int scale = std::clamp(NearestWholeScale(shownWidth, shownHeight), 1, kMaxVideoWidth / kShownWidth);
  return VideoSize{kShownWidth * scale, kShownHeight * scale};
}

}  // namespace platform::video
