#pragma once
// What the runner writes after every page copy and at the end of the run,
// every file made before the run begins.

#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/hash_log.h"
#include "frontends/common/replay_options.h"
#include "host/output_file.h"
#include "machine/machine.h"

namespace replay {

// What the runner writes: the view state and a hash of the shown picture
// after every page copy, pictures at chosen frames, and at the end the text
// screen, the end pictures and the run's hash. Every file is made before the
// run begins, so that a path that cannot be written stops the run before it
// starts, and each appears whole or not at all (host/output_file.h).
class RunRecorder {
 public:
  // Makes every output file before the run; throws OutputRefusal, whose
  // message says which one failed and why, when one cannot be made where its
  // path leads (kStatusOutputFailed) or two outputs, or the script and an
  // output, are one file (kStatusUsage). video is the video's file, made
  // already, or nullptr: it must not be one of the others either.
  RunRecorder(const ReplayOptions& options, const app::Program& program, const platform::Machine& machine,
              const platform::OutputFile* video);
  // Writes the outputs of one page copy. False once an output has failed,
  // which ends the run.
  bool AfterPageCopy(std::uint64_t pageCopies);
  // Writes every end-of-run output that can still be written and finishes
  // every file. Gives one message for each output that was lost.
  std::vector<std::string> Finish(std::uint64_t pageCopies);

 private:
  void MakeFiles(const platform::OutputFile* video);

  struct ShotOutput {
    Shot shot;
    platform::OutputFile file;
    bool taken = false;
  };

  std::string StateLine(std::uint64_t pageCopies) const;
  std::string TextScreen() const;
  void TakeShot(ShotOutput& output);
  void Commit(platform::OutputFile& file);

  const ReplayOptions& options_;
  const app::Program& program_;
  const platform::Machine& machine_;
  platform::OutputFile state_;
  platform::OutputFile hashes_;
  platform::OutputFile text_;
  std::vector<ShotOutput> shots_;
  HashLog hashLog_;
  std::vector<std::string> failures_;
};

}  // namespace replay
