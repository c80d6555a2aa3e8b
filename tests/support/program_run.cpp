#include "tests/support/program_run.h"

namespace testing_support {
namespace {

struct FrameLimit {};

}  // namespace

ProgramRun::ProgramRun(const std::string& script, std::string tail, bool mousePresent)
    : mouse_(mousePresent), host_(platform::ParseScript(script), &mouse_) {
  machine_ = std::make_unique<platform::Machine>(host_, &mouse_, std::move(tail));
  program_ = std::make_unique<app::Program>(*machine_);
}

std::optional<int> ProgramRun::Run(std::optional<std::uint64_t> frameLimit) {
  host_.afterPageCopy = [&](std::uint64_t pageCopies) {
    frames_.push_back(FrameState{pageCopies, program_->State(), program_->View()});
    if (onPageCopy) onPageCopy(pageCopies);
    if (frameLimit && pageCopies >= *frameLimit) throw FrameLimit{};
  };
  host_.Attach(*machine_);
  try {
    return program_->Run();
  } catch (const FrameLimit&) {
    return std::nullopt;
  }
}

}  // namespace testing_support
