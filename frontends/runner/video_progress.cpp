#include "frontends/runner/video_progress.h"

#include <cstdio>

namespace replay {
namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kShowEvery{250};

}  // namespace

VideoProgress::VideoProgress(bool toTerminal, std::optional<std::uint64_t> total)
    : toTerminal_(toTerminal), total_(total), start_(Clock::now()), lastShown_(start_) {}

void VideoProgress::FrameWritten(std::uint64_t written) {
  if (!toTerminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastShown_ < kShowEvery) return;
  lastShown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double framesPerSecond = seconds > 0 ? static_cast<double>(written) / seconds : 0;
  // Progress is a courtesy: a terminal that cannot take it changes nothing.
  std::fprintf(stderr, "\rvideo: %llu frames, %.0f frames a second", static_cast<unsigned long long>(written),
               framesPerSecond);
  if (total_ && *total_ > written && framesPerSecond > 0) {
    std::fprintf(stderr, ", %.0f s left", static_cast<double>(*total_ - written) / framesPerSecond);
  }
  std::fprintf(stderr, "\033[K");
  shown_ = true;
}

void VideoProgress::Done() {
  if (shown_) std::fprintf(stderr, "\n");
  shown_ = false;
}

}  // namespace replay
