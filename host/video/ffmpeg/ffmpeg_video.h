#pragma once
// The video encoder itself, on FFmpeg's encoders and muxers: built into the
// video module, which the programs load only when a video is asked for and
// reach through the table of host/video/video_module.h.

#include <cstdint>
#include <memory>
#include <string>

#include "host/video/video_module.h"

namespace platform::video {

class FfmpegVideo {
 public:
  // Sets up the encoder and the muxer, which opens the file by the name
  // `file` (the caller's, made and named by it once Finish has ended it);
  // nullptr with a message when that cannot be done.
  static std::unique_ptr<FfmpegVideo> Open(const VideoModuleSettings& settings, const std::string& file,
                                           std::string& error);
  ~FfmpegVideo();
  FfmpegVideo(const FfmpegVideo&) = delete;
  FfmpegVideo& operator=(const FfmpegVideo&) = delete;

  // The next 1/60 s of the video. False with a message when the file could
  // not take it (a full disk); the video is then lost.
  // picture: 640 x 350 colour indices, row by row from the top.
  bool AddPicture(const std::uint8_t* picture, std::string& error);

  // Ends the streams and closes the file. False with a message when either
  // fails or no picture came: the file is then no video.
  bool Finish(std::string& error);

  long long PicturesAdded() const;

 private:
  struct Streams;
  explicit FfmpegVideo(std::unique_ptr<Streams> streams);
  std::unique_ptr<Streams> streams_;
};

}  // namespace platform::video
