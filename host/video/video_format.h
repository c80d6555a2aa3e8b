#pragma once
// What a video file holds, told by its name, and the sizes a video may have.

#include <optional>
#include <string>
#include <string_view>

namespace platform::video {

enum class VideoFormat {
  Mp4,   // H.264 in yuv420p: plays in browsers and phones
  Webm,  // VP9
  Mkv,   // FFV1, lossless: every frame exact
  Gif,   // an animated GIF in the 16 colours
};

// The format that the name's extension asks for (any letter case).
std::optional<VideoFormat> VideoFormatOfFile(std::string_view path);

inline constexpr const char* kVideoExtensions = ".mp4, .webm, .mkv or .gif";

// The window's picture at 4:3; whole pixels on both sides, and even ones,
// since H.264 and VP9 keep colour at half resolution both ways.
struct VideoSize {
  int width = 1280;
  int height = 960;
};

inline constexpr int kMinVideoWidth = 64;
inline constexpr int kMaxVideoWidth = 3840;
inline constexpr const char* kVideoSizeRule = "a 4:3 size WxH with even sides from 64x48 to 3840x2880";

bool IsPossibleVideoSize(int width, int height);

// The largest size at which the format's encoder stays within some 600 MB:
// FFV1 sets some 150 bytes a pixel aside for each frame it writes, and VP9
// keeps a dozen pictures for reference; H.264 and GIF reach 3840 x 2880.
VideoSize LargestVideoSize(VideoFormat format);
// "FORMAT videos are made at most at WxH (their encoder would need more than
// 600 MB)" when the size is larger than the format's largest; else empty.
std::string TooLargeForTheFormat(VideoFormat format, VideoSize size);

// "WxH" read as a possible size; nullopt for anything else.
std::optional<VideoSize> ParseVideoSize(std::string_view text);

// The window's recording size for a picture shown at width x height: the
// nearest whole multiple of 640 x 480, at least one.
VideoSize RecordingSizeForShown(int shownWidth, int shownHeight);

}  // namespace platform::video
