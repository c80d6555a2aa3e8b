#pragma once
// A video encoded on a thread of its own behind a bounded queue, so that a
// live run never waits for the encoder.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/video/video_encoder.h"
#include "machine/screen_picture.h"

namespace platform::video {

// A video encoded on a thread of its own, fed through a bounded queue, so
// that a live run never waits for the encoder. When the encoder falls so far
// behind that the queue is full, the pictures offered meanwhile are lost and
// counted: a person would rather know than get a silently shorter video.
class BackgroundVideo {
 public:
  // Half a second of pictures at 60 Hz.
  static constexpr std::size_t kQueuedPictures = 30;

  // Opens the encoder (see VideoEncoder::Open) and starts its thread.
  static std::unique_ptr<BackgroundVideo> Start(const VideoSettings& settings, std::string& error,
                                                bool* nameTaken = nullptr);
  // Finishes the video if Finish was not called; what goes wrong then is lost.
  ~BackgroundVideo();
  BackgroundVideo(const BackgroundVideo&) = delete;
  BackgroundVideo& operator=(const BackgroundVideo&) = delete;

  // The picture for the next `frames` frames of 1/60 s. Never waits: with
  // the queue full, those frames are lost.
  void Add(const ScreenPicture& picture, std::int64_t frames);

  std::int64_t FramesLost() const;
  std::int64_t FramesAdded() const;
  // Why the encoder stopped, once it has failed (a full disk); it takes no
  // more pictures then.
  std::optional<std::string> Failure() const;

  // Encodes what is queued, ends the file and gives it its name; false with
  // a message, and no file, when that cannot be done.
  bool Finish(std::string& error);

 private:
  struct Queued {
    std::unique_ptr<ScreenPicture> picture;
    std::int64_t frames = 0;
  };

  explicit BackgroundVideo(std::unique_ptr<VideoEncoder> encoder);
  void EncodeQueued();

  std::unique_ptr<VideoEncoder> encoder_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> queue_;
  std::vector<std::unique_ptr<ScreenPicture>> spare_;
  bool stopping_ = false;
  bool finished_ = false;
  std::optional<std::string> failure_;
  std::int64_t lost_ = 0;
  std::int64_t added_ = 0;
  std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace platform::video
