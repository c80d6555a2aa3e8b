#pragma once
// The video encoder itself, on FFmpeg's encoders and muxers: built into the
// video module, which the programs load only when a video is asked for (see
// platform/video/video_encoder.h, whose interface this is).

#include <memory>
#include <string>

#include "platform/screen_picture.h"
#include "platform/video/video_encoder.h"

namespace platform::video {

class FfmpegVideo {
 public:
  // Creates the partial file and sets up the encoder; nullptr with a message
  // when either cannot be done, and *nameTaken set when a name to be
  // claimed exists already.
  static std::unique_ptr<FfmpegVideo> Open(const VideoSettings& settings, std::string& error,
                                           bool* nameTaken = nullptr);
  ~FfmpegVideo();
  FfmpegVideo(const FfmpegVideo&) = delete;
  FfmpegVideo& operator=(const FfmpegVideo&) = delete;

  // The next 1/60 s of the video. False with a message when the file could
  // not take it (a full disk); the video is then lost.
  bool AddPicture(const ScreenPicture& picture, std::string& error);

  // Ends the streams, closes the file and gives it its name. False with a
  // message, and no file, when any of that fails or no picture came.
  bool Finish(std::string& error);

  long long PicturesAdded() const;

 private:
  struct Streams;
  explicit FfmpegVideo(std::unique_ptr<Streams> streams);
  std::unique_ptr<Streams> streams_;
};

}  // namespace platform::video
