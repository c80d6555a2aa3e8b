// A whole run of the program, its input made from the fuzzer's bytes: keys
// (F1 with or without Shift, Ctrl, Alt among them), mouse motion up to the
// 16-bit limits per read and any buttons, at frames of the fuzzer's choice.
// The run must end normally (status 0, in text mode) or reach the bound.

#include <string>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "fuzz/byte_source.h"
#include "fuzz/fuzz_entries.h"
#include "host/headless/script.h"
#include "machine/pc_keys.h"
#include "machine/run_end.h"

namespace fuzz {
namespace {

constexpr std::uint64_t kMaxFrames = 700;
constexpr std::size_t kMaxEvents = 2000;

void Require(bool holds, const std::string& what) {
  if (!holds) throw InvariantBroken("whole run: " + what);
}

platform::KeyStroke Stroke(ByteSource& bytes) {
  const std::uint8_t pick = bytes.Byte();
  const std::uint8_t mods = bytes.Byte();
  const platform::KeyModifiers modifiers{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0};
  if (pick < 24) return platform::StrokeFor(platform::NamedKey::F1, modifiers);
  if (pick < 64) {
    constexpr char kViewerKeys[] = {'+', '-', '=', ' '};
    return platform::StrokeForCharacter(kViewerKeys[pick % 4], modifiers);
  }
  if (pick < 160) return platform::StrokeForCharacter(static_cast<char>(33 + pick % 94), modifiers);
  const auto named = static_cast<platform::NamedKey>(pick % platform::kNamedKeyCount);
  return platform::StrokeFor(named, modifiers);
}

std::vector<platform::ScriptEvent> Events(ByteSource& bytes) {
  std::vector<platform::ScriptEvent> events;
  std::uint64_t frame = 0;
  while (!bytes.Empty() && events.size() < kMaxEvents) {
    const std::uint8_t head = bytes.Byte();
    // Mostly a few frames on, sometimes a long jump, often none.
    frame += (head & 0x80) ? bytes.Byte() : (head & 0x07);
    if (head & 0x40) {
      const std::int32_t dx = bytes.Int16();
      const std::int32_t dy = bytes.Int16();
      events.push_back(platform::ScriptEvent::MouseAt(frame, dx, dy, bytes.Byte() & 7));
    } else {
      events.push_back(platform::ScriptEvent::KeyAt(frame, Stroke(bytes)));
    }
  }
  return events;
}

bool IsObjectName(const std::string& name) {
  return name.empty() || name == "sphere" || name == "flat  " || name == "carpet";
}

bool IsModeText(const std::string& text) {
  return text.empty() || text == " Rotating X,Z" || text == " Zooming     " || text == " Rotating Y,Z" ||
         text == " Panning     " || text == " Unknown     ";
}

}  // namespace

int WholeRunInput(const std::uint8_t* data, std::size_t size) {
  ByteSource bytes(data, size);
  const std::uint8_t flags = bytes.Byte();
  const std::string tail = (flags & 1) ? ":" : "";
  const bool mousePresent = (flags & 0x0E) != 0x0E;
  const std::uint64_t frameBound = 1 + bytes.Word() % kMaxFrames;

  app::ScriptedRun run(Events(bytes), tail, mousePresent);
  const app::ScriptedRunResult result = run.Run({frameBound, std::nullopt}, [&run](std::uint64_t) {
    const app::ProgramState& state = run.Program().State();
    Require(IsObjectName(state.objectName), "object name \"" + state.objectName + "\"");
    Require(IsModeText(state.modeText), "mode text \"" + state.modeText + "\"");
    Require(run.Machine().keyboard.Count() <= platform::KeyboardBuffer::kCapacity, "an overfull keyboard buffer");
  });
  // The bound, or the script run out while the program waited for a key.
  if (result.cause != platform::StopCause::ProgramEnd) return 0;
  const int status = result.status;
  Require(status == 0, "ended with status " + std::to_string(status) + ": " + result.message);
  Require(run.Machine().display.Mode() == platform::ScreenMode::Text, "ended outside text mode");
  return 0;
}

}  // namespace fuzz
