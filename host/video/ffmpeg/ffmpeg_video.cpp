#include "host/video/ffmpeg/ffmpeg_video.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "host/picture_scaling.h"
#include "host/video/ffmpeg/palette_planes.h"
#include "host/video/gif_timing.h"
#include "host/video/video_format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace platform::video {
namespace {

constexpr int kFramesPerSecond = 60;  // the EGA's vertical refresh
constexpr int kGifTicksPerSecond = 100;

struct FormatChoice {
  const char* muxer;
  const char* encoder;
  AVPixelFormat pixels;
  AVRational timeBase;
};

FormatChoice ChoiceFor(VideoFormat format) {
  switch (format) {
    case VideoFormat::Mp4:
      return {"mp4", "libx264", AV_PIX_FMT_YUV420P, {1, kFramesPerSecond}};
    case VideoFormat::Webm:
      return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, {1, kFramesPerSecond}};
    case VideoFormat::Mkv:
      return {"matroska", "ffv1", AV_PIX_FMT_BGR0, {1, kFramesPerSecond}};
    case VideoFormat::Gif:
      return {"gif", "gif", AV_PIX_FMT_PAL8, {1, kGifTicksPerSecond}};
  }
  return {};
}

std::string AvMessage(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
  return text;
}

struct CodecDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
// The muxer with its output: the output is closed (unchecked: only a video
// already lost is closed this way) before the muxer goes.
struct FormatDeleter {
  void operator()(AVFormatContext* format) const {
    if (format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

// Options handed to an encoder or a muxer, freed with whatever it did not take.
class Options {
 public:
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() { av_dict_free(&dictionary_); }
  void Set(const char* key, const char* value) { av_dict_set(&dictionary_, key, value, 0); }
  AVDictionary** Address() { return &dictionary_; }

 private:
  AVDictionary* dictionary_ = nullptr;
};

// The cores this process may run on (fewer than the machine's under
// taskset or a container's limit): encoders that start a thread for each
// core of the machine only crowd the ones they get.
int CoresToRunOn() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                        ? CPU_COUNT(&cores)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(count, 1, 8);
}

// Above 1920 x 1440 the encoders' pictures in flight would take more memory
// than a video is worth: they are held to a few.
constexpr long long kLargePicturePixels = 1920LL * 1440;
// One thread of x264 makes 60 pictures a second of this size on one core
// with time to spare, for the least processor time: more threads each wait
// for the rows of the pictures before theirs.
constexpr long long kOneThreadPixels = 1280LL * 960;

// x264 and VP9 make other pictures with another number of threads (and x264
// writes the number into the video): their threads follow the picture's
// size, never the machine's cores, so that a video is the same wherever it
// is made. FFV1's slices are fixed, and its threads only share them out.
int EncoderThreads(VideoFormat format, long long pixels) {
  switch (format) {
    case VideoFormat::Mp4:
      if (pixels <= kOneThreadPixels) return 1;
      return pixels <= kLargePicturePixels ? 2 : 4;
    case VideoFormat::Webm:
      return pixels <= kOneThreadPixels ? 2 : 4;
    case VideoFormat::Mkv:
    case VideoFormat::Gif:
      break;
  }
  return CoresToRunOn();
}

// The settings that make each encoder fit its use: H.264 fast enough for
// more than real time on one core and close to exact on these flat colours,
// VP9 likewise on two, FFV1 in its sliced form that uses every core.
void SetEncoderOptions(VideoFormat format, AVCodecContext& codec, Options& options) {
  const long long pixels = static_cast<long long>(codec.width) * codec.height;
  codec.thread_count = EncoderThreads(format, pixels);
  const bool large = pixels > kLargePicturePixels;
  switch (format) {
    case VideoFormat::Mp4:
      options.Set("preset", "veryfast");
      options.Set("crf", "12");
      options.Set("profile", "high");
      // x264 holds some twenty pictures in flight (its look-ahead, its
      // B-frames and one a thread), each with planes of some five times the
      // picture's size: 1.6 GB at 3840 x 2880. A large picture is shared by
      // the threads instead, with a short look-ahead and no B-frames.
      if (large) options.Set("x264-params", "sliced-threads=1:rc-lookahead=3:bframes=0");
      break;
    case VideoFormat::Webm:
      codec.bit_rate = 0;
      options.Set("deadline", "realtime");
      options.Set("cpu-used", "8");
      options.Set("row-mt", "1");
      options.Set("crf", "20");
      // VP9 looks 25 pictures ahead, 1.4 GB at 3840 x 2880; a large picture
      // is encoded as it comes.
      if (large) options.Set("lag-in-frames", "0");
      break;
    case VideoFormat::Mkv:
      options.Set("level", "3");
      options.Set("slices", "4");
      options.Set("slicecrc", "1");
      break;
    case VideoFormat::Gif:
      break;
  }
  if (format == VideoFormat::Mp4 || format == VideoFormat::Webm) {
    codec.color_primaries = AVCOL_PRI_BT709;
    codec.color_trc = AVCOL_TRC_BT709;
    codec.colorspace = AVCOL_SPC_BT709;
    codec.color_range = AVCOL_RANGE_MPEG;
  }
}

}  // namespace

struct FfmpegVideo::Streams {
  explicit Streams(const VideoModuleSettings& chosen)
      : settings{chosen.path, static_cast<VideoFormat>(chosen.format), VideoSize{chosen.width, chosen.height}},
        scaler(settings.size.width, settings.size.height),
        choice(ChoiceFor(settings.format)),
        palette(IndexedPalette()) {
    indices.resize(static_cast<std::size_t>(settings.size.width) * static_cast<std::size_t>(settings.size.height));
  }

  bool Open(const std::string& file, std::string& error);
  bool Fail(const std::string& step, int code, std::string& error) {
    error = "cannot write the video " + settings.path + ": " + step + ": " + AvMessage(code);
    return false;
  }
  bool EncodeIndices(std::int64_t pts, std::string& error);
  bool Drain(std::string& error);

  // What the video is, as the program asked for it.
  struct Settings {
    std::string path;
    VideoFormat format;
    VideoSize size;
  } settings;
  PictureScaler scaler;
  FormatChoice choice;
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 256> palette{};
  std::unique_ptr<AVFormatContext, FormatDeleter> format;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec;
  std::unique_ptr<AVFrame, FrameDeleter> frame;
  std::unique_ptr<AVPacket, PacketDeleter> packet;
  PalettePlanes colours;
  AVStream* stream = nullptr;
  long long added = 0;
  bool lost = false;
  GifTiming gifTiming;
};

bool FfmpegVideo::Streams::Open(const std::string& file, std::string& error) {
  // The "file:" prefix keeps a colon in the name from being read as a protocol.
  const std::string url = "file:" + file;

  AVFormatContext* rawFormat = nullptr;
  int code = avformat_alloc_output_context2(&rawFormat, nullptr, choice.muxer, url.c_str());
  if (code < 0) return Fail("no muxer", code, error);
  format.reset(rawFormat);

  const AVCodec* encoder = avcodec_find_encoder_by_name(choice.encoder);
  if (encoder == nullptr) {
    error = std::string("cannot write the video ") + settings.path + ": FFmpeg has no " + choice.encoder + " encoder";
    return false;
  }
  stream = avformat_new_stream(format.get(), nullptr);
  codec.reset(avcodec_alloc_context3(encoder));
  frame.reset(av_frame_alloc());
  packet.reset(av_packet_alloc());
  if (stream == nullptr || !codec || !frame || !packet) return Fail("setting up", AVERROR(ENOMEM), error);

  codec->width = settings.size.width;
  codec->height = settings.size.height;
  codec->pix_fmt = choice.pixels;
  codec->time_base = choice.timeBase;
  codec->sample_aspect_ratio = {1, 1};
  if (settings.format != VideoFormat::Gif) codec->framerate = {kFramesPerSecond, 1};
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Options encoderOptions;
  SetEncoderOptions(settings.format, *codec, encoderOptions);
  code = avcodec_open2(codec.get(), encoder, encoderOptions.Address());
  if (code < 0) return Fail(std::string("opening ") + choice.encoder, code, error);

  code = avcodec_parameters_from_context(stream->codecpar, codec.get());
  if (code < 0) return Fail("stream parameters", code, error);
  stream->time_base = codec->time_base;
  stream->sample_aspect_ratio = codec->sample_aspect_ratio;
  if (settings.format != VideoFormat::Gif) {
    stream->avg_frame_rate = {kFramesPerSecond, 1};
    stream->r_frame_rate = {kFramesPerSecond, 1};
  }

  frame->format = choice.pixels;
  frame->width = settings.size.width;
  frame->height = settings.size.height;
  code = av_frame_get_buffer(frame.get(), 0);
  if (code < 0) return Fail("picture buffer", code, error);
  std::string unconverted;
  if (choice.pixels != AV_PIX_FMT_PAL8 && !colours.Prepare(choice.pixels, unconverted)) {
    return Fail("colour conversion", AVERROR(EINVAL), error);
  }

  code = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE);
  if (code < 0) return Fail("opening", code, error);
  Options muxerOptions;
  if (settings.format == VideoFormat::Mp4) {
    // Fragments of at most a second, each with its own index, so that the
    // muxer holds one second's index at a time, not one that grows with every
    // frame of a long run. The header and the index of the fragments, put at
    // the start once the file is done, let a browser know the whole length
    // and start playing before the end.
    muxerOptions.Set("movflags", "+frag_keyframe+empty_moov+default_base_moof+global_sidx");
    muxerOptions.Set("frag_duration", "1000000");
  }
  code = avformat_write_header(format.get(), muxerOptions.Address());
  if (code < 0) return Fail("header", code, error);
  return true;
}

bool FfmpegVideo::Streams::EncodeIndices(std::int64_t pts, std::string& error) {
  int code = av_frame_make_writable(frame.get());
  if (code < 0) return Fail("picture buffer", code, error);
  const int width = settings.size.width;
  const int height = settings.size.height;
  if (choice.pixels == AV_PIX_FMT_PAL8) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  indices.data() + static_cast<std::ptrdiff_t>(y) * width, static_cast<std::size_t>(width));
    }
    std::memcpy(frame->data[1], palette.data(), sizeof palette);
  } else {
    colours.Convert(indices.data(), width, height, *frame);
  }
  frame->pts = pts;
  code = avcodec_send_frame(codec.get(), frame.get());
  if (code < 0) return Fail("encoding", code, error);
  return Drain(error);
}

bool FfmpegVideo::Streams::Drain(std::string& error) {
  for (;;) {
    int code = avcodec_receive_packet(codec.get(), packet.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail("encoding", code, error);
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    code = av_interleaved_write_frame(format.get(), packet.get());
    if (code < 0) return Fail("writing", code, error);
  }
}

std::unique_ptr<FfmpegVideo> FfmpegVideo::Open(const VideoModuleSettings& settings, const std::string& file,
                                               std::string& error) {
  // The libraries' own chatter (encoder banners, statistics) stays off the
  // terminal; what goes wrong comes back as an error code and our message.
  av_log_set_level(AV_LOG_FATAL);
  auto streams = std::make_unique<Streams>(settings);
  if (!streams->Open(file, error)) return nullptr;
  return std::unique_ptr<FfmpegVideo>(new FfmpegVideo(std::move(streams)));
}

FfmpegVideo::FfmpegVideo(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}
FfmpegVideo::~FfmpegVideo() = default;

long long FfmpegVideo::PicturesAdded() const { return streams_->added; }

bool FfmpegVideo::AddPicture(const std::uint8_t* picture, std::string& error) {
  Streams& s = *streams_;
  if (s.lost) {
    error = "the video " + s.settings.path + " is lost";
    return false;
  }
  bool written = true;
  if (s.settings.format == VideoFormat::Gif) {
    // The held picture goes out before the new one may take its place.
    const GifTiming::Step step = s.gifTiming.Add(s.added);
    if (step.showHeld) written = s.EncodeIndices(step.heldStartCs, error);
    if (written && step.holdNew) s.scaler.Scale(picture, s.indices.data(), s.settings.size.width);
  } else {
    s.scaler.Scale(picture, s.indices.data(), s.settings.size.width);
    written = s.EncodeIndices(s.added, error);
  }
  if (!written) {
    s.lost = true;
    return false;
  }
  ++s.added;
  return true;
}

bool FfmpegVideo::Finish(std::string& error) {
  Streams& s = *streams_;
  if (s.lost) {
    error = "the video " + s.settings.path + " is lost";
    return false;
  }
  s.lost = true;  // whatever happens now, the encoder takes no more
  if (s.added == 0) {
    error = "no picture for the video " + s.settings.path + ": the run ended before its first frame";
    return false;
  }
  if (s.settings.format == VideoFormat::Gif) {
    const GifTiming::Ending ending = s.gifTiming.End(s.added);
    if (ending.showHeld && !s.EncodeIndices(ending.heldStartCs, error)) return false;
    // The muxer shows the last picture for as long as this says.
    const int code = av_opt_set_int(s.format->priv_data, "final_delay", ending.finalDelayCs, 0);
    if (code < 0) return s.Fail("last delay", code, error);
  }
  int code = avcodec_send_frame(s.codec.get(), nullptr);
  if (code < 0) return s.Fail("encoding", code, error);
  if (!s.Drain(error)) return false;
  code = av_write_trailer(s.format.get());
  if (code < 0) return s.Fail("ending", code, error);
  code = avio_closep(&s.format->pb);
  if (code < 0) return s.Fail("closing", code, error);
  return true;
}

}  // namespace platform::video
