/*
 * Runs ffprobe and ffmpeg as child processes and reads what they print through pipes, so that
 * tests can hold a video file against pixels worked out here from a screen picture. Decoded and
 * expected frames share one byte layout, packed RGB or three planes end to end, and so compare
 * sample by sample. The expected YUV frame is built from the expected RGB one, so both scale the
 * picture alike. When a pipe cannot be opened, the caller gets empty facts or a count of 0.
 */
#include "tests/support/video_files.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "machine/palette.h"

namespace testing_support {
namespace {

// A stream from popen has to be closed with pclose, which also waits for the child; its exit
// status is dropped here.
struct PipeCloser {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};

std::string ReadCommand(const std::string& command) {
  std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  std::string output;
  if (!pipe) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, got);
  return output;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// In "width=640|height=480" the key "width" gives "640". A key that is not there gives an empty
// string.
std::string Field(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 1;
  // The last field has no '|' after it: find gives npos, the length is then larger than what is
  // left, and substr stops at the end of the text.
  return line.substr(start, line.find('|', start) - start);
}

}  // namespace

VideoFacts ProbeVideo(const std::string& path) {
  VideoFacts facts;
  const std::string stream = ReadCommand(
      "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
      "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of compact=p=0 " +
      Quoted(path));
  facts.codec = Field(stream, "codec_name");
  // Without a codec the other fields are empty too, and std::stoi would throw on them.
  if (facts.codec.empty()) return facts;
  facts.width = std::stoi(Field(stream, "width"));
  facts.height = std::stoi(Field(stream, "height"));
  facts.frameRate = Field(stream, "r_frame_rate");
  facts.frames = std::stoll(Field(stream, "nb_read_frames"));
  std::istringstream durations(
      ReadCommand("ffprobe -v error -select_streams v:0 -show_entries packet=duration -of csv=p=0 " + Quoted(path)));
  for (std::string line; std::getline(durations, line);) {
    if (!line.empty()) facts.packetDurations.push_back(std::stoll(line));
  }
  return facts;
}

// The raw video has no headers between frames, so width and height must be the video's own or the
// stream is cut in the wrong places. One buffer serves every frame: the callback has to copy what
// it wants to keep. A short read at the end stops the loop and is not counted.
long long DecodeVideo(const std::string& path, int width, int height, Decoded as,
                      const std::function<void(long long index, const std::vector<std::uint8_t>&)>& frame) {
  const std::string command = "ffmpeg -v error -i " + Quoted(path) + " -fps_mode passthrough -f rawvideo -pix_fmt " +
                              (as == Decoded::kRgb24 ? "rgb24" : "yuv420p") + " -";
  std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  if (!pipe) return 0;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // At 640 x 480 a frame is 921600 bytes as RGB and 460800 as 4:2:0.
  std::vector<std::uint8_t> rgb(as == Decoded::kRgb24 ? pixels * 3 : pixels * 3 / 2);
  long long count = 0;
  while (std::fread(rgb.data(), 1, rgb.size(), pipe.get()) == rgb.size()) frame(count++, rgb);
  return count;
}

RgbFrame ExpectedFrame(const platform::ScreenPicture& picture, int width, int height) {
  RgbFrame rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    // The half takes the pixel's centre. At twice the display's height, y = 0 and 1 fall at 0.25
    // and 0.75, both row 0, and y = 2 at 1.25, row 1.
    const auto row = static_cast<std::size_t>(std::floor((y + 0.5) * platform::Display::kHeight / height));
    for (int x = 0; x < width; ++x) {
      const auto column = static_cast<std::size_t>(std::floor((x + 0.5) * platform::Display::kWidth / width));
      const platform::Rgb& colour = platform::kDefaultPalette[picture[row * platform::Display::kWidth + column] & 15];
      rgb[at++] = colour.red;
      rgb[at++] = colour.green;
      rgb[at++] = colour.blue;
    }
  }
  return rgb;
}

// Width and height must be even, as U and V have one sample for each 2 x 2 block. They stay
// unrounded at full size until the block's mean is taken, so that rounding happens once.
YuvFrame ExpectedYuvFrame(const platform::ScreenPicture& picture, int width, int height) {
  const RgbFrame rgb = ExpectedFrame(picture, width, height);
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  YuvFrame yuv(w * h * 3 / 2);
  std::vector<double> u(w * h);
  std::vector<double> v(w * h);
  for (std::size_t i = 0; i < w * h; ++i) {
    const double r = rgb[3 * i] / 255.0;
    const double g = rgb[3 * i + 1] / 255.0;
    const double b = rgb[3 * i + 2] / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // Black gives 16 and white 16 + 219 = 235.
    yuv[i] = static_cast<std::uint8_t>(std::lround(16 + 219 * y));
    // The divisors are 2 * (1 - 0.0722) and 2 * (1 - 0.2126), which bring U and V into -0.5 to
    // 0.5, stored as 16 to 240.
    u[i] = (b - y) / 1.8556;
    v[i] = (r - y) / 1.5748;
  }
  for (std::size_t y = 0; y < h / 2; ++y) {
    for (std::size_t x = 0; x < w / 2; ++x) {
      const std::size_t at = 2 * y * w + 2 * x;
      const double meanU = (u[at] + u[at + 1] + u[at + w] + u[at + w + 1]) / 4;
      const double meanV = (v[at] + v[at + 1] + v[at + w] + v[at + w + 1]) / 4;
      yuv[w * h + y * (w / 2) + x] = static_cast<std::uint8_t>(std::lround(128 + 224 * meanU));
      // V starts after Y and a quarter as many U samples: at 640 x 480, U is at 307200 and V at
      // 384000.
      yuv[w * h * 5 / 4 + y * (w / 2) + x] = static_cast<std::uint8_t>(std::lround(128 + 224 * meanV));
    }
  }
  return yuv;
}

double PsnrDb(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected) {
  double squares = 0;
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    const double difference = static_cast<double>(actual[i]) - static_cast<double>(expected[i]);
    squares += difference * difference;
  }
  // Equal frames would divide by zero below.
  if (squares == 0) return 1000;
  const double meanSquare = squares / static_cast<double>(expected.size());
  return 10 * std::log10(255.0 * 255.0 / meanSquare);
}

CommandResult RunCommand(const std::string& command, const std::string& errorsFile) {
  const int raw = std::system((command + " >/dev/null 2>" + Quoted(errorsFile)).c_str());
  CommandResult result;
  // std::system returns a wait status, not the exit code itself; a command that did not exit
  // normally leaves -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errorsFile);
  result.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

}  // namespace testing_support
