/*
 * Passes pictures from the caller to an encoder thread through a queue guarded by one mutex. Add
 * copies a picture in, EncodeQueued takes it out and writes it, and used buffers return through a
 * spare list. Finish lets the queue drain, joins the thread and only then closes the encoder.
 */
#include "host/video/background_video.h"

namespace platform::video {

std::unique_ptr<BackgroundVideo> BackgroundVideo::Start(const VideoSettings& settings, std::string& error,
                                                        bool* nameTaken, WhenBehind whenBehind) {
  std::unique_ptr<VideoEncoder> encoder = VideoEncoder::Open(settings, error, nameTaken);
  if (!encoder) return nullptr;
  return std::unique_ptr<BackgroundVideo>(new BackgroundVideo(std::move(encoder), whenBehind));
}

BackgroundVideo::BackgroundVideo(std::unique_ptr<VideoEncoder> encoder, WhenBehind whenBehind)
    : encoder_(std::move(encoder)), whenBehind_(whenBehind), thread_([this] { EncodeQueued(); }) {}

BackgroundVideo::~BackgroundVideo() {
  std::string ignored;
  if (!finished_) Finish(ignored);
}

void BackgroundVideo::Add(const ScreenPicture& picture, std::int64_t frames) {
  if (frames <= 0) return;
  std::unique_ptr<ScreenPicture> copy;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // In this mode the caller sleeps until there is room; a failure or a stop also wakes it, as
    // room might then never come.
    if (whenBehind_ == WhenBehind::kWait) {
      roomMade_.wait(lock, [this] { return queue_.size() < kQueuedPictures || failure_ || stopping_; });
    }
    if (failure_ || stopping_) return;
    // The limit counts pictures, not frames: one held for 120 frames takes one slot, and if
    // refused adds 120 to the loss.
    if (queue_.size() >= kQueuedPictures) {
      lost_ += frames;
      return;
    }
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Allocating and copying happen outside the lock, so the encoder thread is not held up
  // meanwhile.
  if (!copy) copy = std::make_unique<ScreenPicture>();
  *copy = picture;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Queued{std::move(copy), frames});
    added_ += frames;
  }
  wake_.notify_one();
}

void BackgroundVideo::EncodeQueued() {
  for (;;) {
    Queued next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      // Reached with an empty queue only when stopping, so everything queued before the stop is
      // still encoded.
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    roomMade_.notify_one();
    std::string error;
    bool written = true;
    // Runs without the lock, so Add and the counters stay available during slow encoding. A held
    // picture is encoded once for each of its frames.
    for (std::int64_t i = 0; written && i < next.frames; ++i) written = encoder_->AddPicture(*next.picture, error);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!written) {
      failure_ = error;
      // Nothing will encode these any more; a waiting Add is woken to see the failure.
      queue_.clear();
      roomMade_.notify_one();
      return;
    }
    spare_.push_back(std::move(next.picture));
  }
}

std::int64_t BackgroundVideo::FramesLost() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lost_;
}

std::int64_t BackgroundVideo::FramesAdded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return added_;
}

std::optional<std::string> BackgroundVideo::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

bool BackgroundVideo::Finish(std::string& error) {
  // Keeps the destructor from finishing again once encoder_ is gone.
  finished_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // Read without the lock, since the thread that sets it has been joined.
  if (failure_) {
    error = *failure_;
    encoder_.reset();
    return false;
  }
  const bool done = encoder_->Finish(error);
  encoder_.reset();
  return done;
}

}  // namespace platform::video
