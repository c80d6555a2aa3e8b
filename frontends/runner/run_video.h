#pragma once
// The runner's video: the shown picture of each page copy in the chosen
// range becomes one 60 Hz frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/replay_options.h"
#include "frontends/runner/video_progress.h"
#include "host/video/video_encoder.h"
#include "machine/backend.h"
#include "machine/screen_picture.h"

namespace replay {

// Watches the run's page copies. When the video cannot take a frame (a full
// disk) the run ends there (platform::RunEnd, OutputFailed): the rest of
// it would be lost too.
class RunVideo final : public platform::MachineObserver {
 public:
  // Makes the video's file before the run, when one is asked for; throws
  // OutputRefusal when it cannot be made.
  RunVideo(const std::optional<VideoOutput>& output, std::optional<std::uint64_t> frameLimit);
  void PageCopied(platform::Machine& machine, platform::PageCopy copy) override;
  // False with a message when the video could not be completed.
  bool Finish(std::string& error);
  // The video's file while it is written, else nullptr.
  const platform::OutputFile* File() const { return encoder_ ? &encoder_->File() : nullptr; }

 private:
  const std::optional<VideoOutput>& output_;
  std::optional<std::uint64_t> frameLimit_;
  std::unique_ptr<platform::video::VideoEncoder> encoder_;
  std::optional<VideoProgress> progress_;
  std::unique_ptr<platform::ScreenPicture> picture_;
};

}  // namespace replay
