#pragma once
// Video files read back with Debian's ffmpeg and ffprobe, as any player
// would read them: the decoded frames as 24-bit RGB, and what the container
// says of its stream.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/screen_picture.h"

namespace testing_support {

struct VideoFacts {
  std::string codec;
  int width = 0;
  int height = 0;
  std::string frameRate;                   // as ffprobe gives it, "60/1"
  long long frames = 0;                    // counted by decoding
  std::vector<long long> packetDurations;  // in the stream's time base
};

// ffprobe's answer; codec empty when it could not read the file.
VideoFacts ProbeVideo(const std::string& path);

using RgbFrame = std::vector<std::uint8_t>;  // width * height * 3
// The planes of a 4:2:0 frame, Y then U then V: width * height * 3 / 2.
using YuvFrame = std::vector<std::uint8_t>;

enum class Decoded { kRgb24, kYuv420 };

// Calls back with each decoded frame, in order, one per stored frame (none
// doubled or dropped to fit a rate); the number of frames decoded.
long long DecodeVideo(const std::string& path, int width, int height, Decoded as,
                      const std::function<void(long long index, const std::vector<std::uint8_t>&)>& frame);

// The exact picture as the window shows it at width x height: each pixel
// the colour of the picture pixel under its centre.
RgbFrame ExpectedFrame(const platform::ScreenPicture& picture, int width, int height);

// The exact picture in BT.709's 4:2:0 limited-range form, as an H.264 or
// VP9 encoder should take it in: Y of every pixel, U and V of the mean of
// each 2 x 2 block, all to nearest.
YuvFrame ExpectedYuvFrame(const platform::ScreenPicture& picture, int width, int height);

// Peak signal-to-noise ratio of a frame against the exact one over all its
// samples, in dB (a large number for equal frames).
double PsnrDb(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected);

// What the shell gives back of a command: exit status and standard error.
struct CommandResult {
  int status = -1;
  std::string errors;
};
CommandResult RunCommand(const std::string& command, const std::string& errorsFile);

}  // namespace testing_support
