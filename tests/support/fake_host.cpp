/*
 * Answers a wait for input by passing the oldest queued stroke to the attached machine.
 */
#include "tests/support/fake_host.h"

#include "platform/pc_keys.h"

namespace testing_support {

void FakeHost::WaitForInput() {
  ++waitCount_;
  // Before Attach there is no machine to type into, so a wait throws even with strokes queued.
  if (pending_.empty() || machine_ == nullptr) throw NoInputLeft{};
  const platform::KeyStroke stroke = pending_.front();
  pending_.pop_front();
  machine_->KeyDown(stroke);
}

platform::KeyStroke CharacterStroke(char character) {
  return platform::StrokeForCharacter(character, platform::KeyModifiers{});
}

platform::KeyStroke F1Stroke() { return platform::StrokeFor(platform::NamedKey::F1, platform::KeyModifiers{}); }

}  // namespace testing_support
