#pragma once
// One run of the program from an input script, without a window and without
// time: the headless runner, the tests, the benchmarks, the fuzz targets and
// the soak all run the program through here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless/script.h"
#include "host/headless/scripted_backend.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "machine/run_end.h"

namespace app {

struct ScriptedRunLimits {
  // Stop (FrameLimit) once the program has made this many page copies.
  std::optional<std::uint64_t> frameLimit;
  // Stop (ScriptExhausted) once the script is done and the program has made
  // this many page copies more than the frame of its last event: the viewer
  // never waits for a key, so a run without a frame limit needs an end.
  std::optional<std::uint64_t> idlePageCopies;
};

struct ScriptedRunResult {
  platform::StopCause cause = platform::StopCause::ProgramEnd;
  int status = 0;  // the program's exit status; 0 for the run's own stops
  std::string message;
  std::uint64_t pageCopies = 0;
};

class ScriptedRun {
 public:
  // Told after each page copy, once the script's events of that frame are in
  // and every observer has seen the copy; before the limits are looked at.
  // It may end the run by throwing platform::RunEnd.
  using PageCopyObserver = std::function<void(std::uint64_t pageCopies)>;

  // `observers` see every call the machine makes of its backend, after the
  // script's own backend; they must outlive the run.
  ScriptedRun(std::vector<platform::ScriptEvent> events, std::string commandTail, bool mousePresent,
              std::vector<std::reference_wrapper<platform::MachineObserver>> observers = {});
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // Runs the program once, from its first step to whatever ends it.
  ScriptedRunResult Run(const ScriptedRunLimits& limits = {}, PageCopyObserver onPageCopy = {});

  platform::Machine& Machine() { return machine_; }
  app::Program& Program() { return program_; }
  platform::CountingMouseDriver& Mouse() { return mouse_; }

 private:
  // Calls the observer and applies the limits at each page copy.
  class PageCopyWatch final : public platform::MachineObserver {
   public:
    explicit PageCopyWatch(const platform::ScriptedBackend& script) : script_(script) {}
    void Start(const ScriptedRunLimits& limits, PageCopyObserver onPageCopy);
    void PageCopied(platform::Machine& machine, platform::PageCopy copy) override;

   private:
    const platform::ScriptedBackend& script_;
    ScriptedRunLimits limits_;
    PageCopyObserver onPageCopy_;
    std::optional<std::uint64_t> inputEndedAt_;  // the frame after which no input came
  };

  static std::vector<std::reference_wrapper<platform::MachineObserver>> WithWatch(
      std::vector<std::reference_wrapper<platform::MachineObserver>> observers, PageCopyWatch& watch);

  platform::CountingMouseDriver mouse_;  // fed by the script whether or not the program has it
  platform::AbsentMouseDriver noMouse_;
  platform::ScriptedBackend script_;
  PageCopyWatch watch_;
  platform::ObservedBackend backend_;
  platform::Machine machine_;
  app::Program program_;
};

}  // namespace app
