#pragma once
// A whole run of the program inside a test, driven by a script as the
// headless runner drives it, with the state after every page copy kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/scripted_run.h"
#include "machine/backend.h"
#include "machine/run_end.h"

namespace testing_support {

struct FrameState {
  std::uint64_t pageCopies = 0;
  app::ProgramState program;
  scene::ViewParameters view;
};

class ProgramRun {
 public:
  explicit ProgramRun(const std::string& script, std::string tail = "", bool mousePresent = true);

  // Runs to the end, or until the given page copy; the status is the
  // program's own, or nullopt when the run stopped for another cause.
  std::optional<int> Run(std::optional<std::uint64_t> frameLimit = std::nullopt);

  // Called after each page copy, after the frame's events are delivered.
  std::function<void(std::uint64_t)> onPageCopy;
  // Called at each pump of the machine's input (a key poll or wait, or a
  // statement boundary with the trap's flag raised), after the script's
  // backend: a test may type a key at a chosen boundary.
  std::function<void(platform::Machine&)> onPump;

  const std::vector<FrameState>& Frames() const { return frames_; }
  platform::Machine& Machine() { return run_.Machine(); }
  app::Program& Program() { return run_.Program(); }
  platform::StopCause Cause() const { return result_.cause; }
  const std::string& ExitMessage() const { return result_.message; }

 private:
  class PumpRelay final : public platform::MachineObserver {
   public:
    explicit PumpRelay(const std::function<void(platform::Machine&)>& onPump) : onPump_(onPump) {}
    void Pump(platform::Machine& machine) override {
      if (onPump_) onPump_(machine);
    }

   private:
    const std::function<void(platform::Machine&)>& onPump_;
  };

  PumpRelay pumpRelay_{onPump};
  app::ScriptedRun run_;
  std::vector<FrameState> frames_;
  app::ScriptedRunResult result_;
};

}  // namespace testing_support
