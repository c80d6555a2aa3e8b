#pragma once
// What the runner writes while a run goes on: the view state and a hash of
// the shown picture after every page copy, and pictures at chosen frames.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "app/program.h"
#include "platform/machine.h"
#include "tools/replay/replay_options.h"

namespace replay {

class RunRecorder {
 public:
  RunRecorder(const ReplayOptions& options, const app::Program& program, const platform::Machine& machine);

  // False when an output file could not be opened; the message says which.
  bool Open(std::string& error);
  void AfterPageCopy(std::uint64_t pageCopies);
  // The end-of-run outputs, and every output closed; false with a message
  // when one could not be written in full.
  bool Finish(std::string& error);

 private:
  void WriteState(std::uint64_t pageCopies);
  bool WriteShot(const std::string& file, std::string& error) const;

  const ReplayOptions& options_;
  const app::Program& program_;
  const platform::Machine& machine_;
  std::ofstream state_;
  std::ofstream hashes_;
  std::uint64_t runHash_ = 0;
  std::string shotError_;
};

}  // namespace replay
