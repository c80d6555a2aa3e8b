/*
 * Answers each key wait by typing the oldest queued stroke into the machine, or by throwing to end
 * the run; the helpers build strokes without modifiers.
 */
#include "tests/support/fake_backend.h"

#include "machine/pc_keys.h"
#include "machine/run_end.h"

namespace testing_support {

void FakeBackend::WaitForKey(platform::Machine& machine) {
  ++waitCount_;
  // The count is already raised, so the wait that ends the run is included.
  if (pending_.empty()) throw platform::RunEnd{platform::StopCause::ScriptExhausted, 0, {}};
  const platform::KeyStroke stroke = pending_.front();
  pending_.pop_front();
  machine.KeyDown(stroke);
}

platform::KeyStroke CharacterStroke(char character) {
  return platform::StrokeForCharacter(character, platform::KeyModifiers{});
}

platform::KeyStroke F1Stroke() { return platform::StrokeFor(platform::NamedKey::F1, platform::KeyModifiers{}); }

}  // namespace testing_support
