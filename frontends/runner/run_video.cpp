/*
 * Feeds the pictures of a chosen range of page copies to a video encoder, drawing each into one
 * reused buffer. The constructor opens the encoder, PageCopied adds frames during the run, and
 * Finish completes the file. A null encoder_ means no video was asked for, or it has failed or
 * finished; PageCopied and Finish then do nothing.
 */
#include "frontends/runner/run_video.h"

#include <unistd.h>

#include <algorithm>

#include "frontends/common/replay_end.h"
#include "frontends/runner/output_refusal.h"
#include "machine/machine.h"
#include "machine/run_end.h"
#include "machine/screen_picture.h"

namespace replay {
namespace {

// How many frames the video will have, when the command line says.
std::optional<std::uint64_t> ExpectedFrames(const VideoOutput& output, std::optional<std::uint64_t> frameLimit) {
  std::optional<std::uint64_t> last = output.toPageCopy;
  if (frameLimit) last = last ? std::min(*last, *frameLimit) : *frameLimit;
  if (!last) return std::nullopt;
  // From 100 to 199 with a frame limit of 150 gives 150 - 100 + 1 = 51. A limit of 50 gives 0; the
  // test keeps the unsigned subtraction from wrapping.
  return *last >= output.fromPageCopy ? *last - output.fromPageCopy + 1 : 0;
}

}  // namespace

RunVideo::RunVideo(const std::optional<VideoOutput>& output, std::optional<std::uint64_t> frameLimit)
    : output_(output), frameLimit_(frameLimit) {
  if (!output_) return;
  std::string error;
  encoder_ = platform::video::VideoEncoder::Open({output_->file, output_->format, output_->size}, error);
  // A video that cannot be made is refused as a bad command line is.
  if (!encoder_) throw OutputRefusal(kStatusUsage, error);
  picture_ = std::make_unique<platform::ScreenPicture>();
  progress_.emplace(::isatty(STDERR_FILENO) == 1, ExpectedFrames(*output_, frameLimit_));
}

void RunVideo::PageCopied(platform::Machine& machine, platform::PageCopy) {
  const std::uint64_t pageCopies = machine.display.PageCopyCount();
  // encoder_ is tested first because output_ may be empty without it.
  if (!encoder_ || pageCopies < output_->fromPageCopy) return;
  if (output_->toPageCopy && pageCopies > *output_->toPageCopy) return;
  std::string error;
  platform::RenderScreen(machine.display, *picture_);
  if (!encoder_->AddPicture(*picture_, error)) {
    progress_->Done();
    // With the encoder gone, a later Finish returns true, so this failure is told once, by the
    // RunEnd.
    encoder_.reset();  // takes its unfinished file with it
    throw platform::RunEnd{platform::StopCause::OutputFailed, kStatusOutputFailed, error};
  }
  progress_->FrameWritten(static_cast<std::uint64_t>(encoder_->PicturesAdded()));
}

bool RunVideo::Finish(std::string& error) {
  if (!encoder_) return true;
  progress_->Done();
  const bool finished = encoder_->Finish(error);
  encoder_.reset();
  return finished;
}

}  // namespace replay
