#pragma once
// A whole run of the program inside a test, driven by a script as the
// headless runner drives it, with the state after every page copy kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/scripted_host.h"
#include "platform/mouse_driver.h"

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
  // program's own, or nullopt when stopped at the frame limit.
  std::optional<int> Run(std::optional<std::uint64_t> frameLimit = std::nullopt);

  // Called after each page copy, after the frame's events are delivered.
  std::function<void(std::uint64_t)> onPageCopy;

  const std::vector<FrameState>& Frames() const { return frames_; }
  platform::Machine& Machine() { return *machine_; }
  app::Program& Program() { return *program_; }

 private:
  platform::CountingMouseDriver mouse_;
  platform::ScriptedHost host_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<app::Program> program_;
  std::vector<FrameState> frames_;
};

}  // namespace testing_support
