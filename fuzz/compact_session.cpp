#include "fuzz/compact_session.h"

#include <algorithm>

#include "fuzz/byte_source.h"
#include "machine/pc_keys.h"

namespace fuzz {
namespace {

// The first byte of an operation: its kind in the top three bits, a small
// argument in the other five.
enum class Operation : std::uint8_t {
  LookOn,       // no input for 8 to 256 page copies
  LookOnLong,   // no input for 256 to 8192 page copies
  Key,          // one key, then 0 to 31 page copies
  KeyRepeated,  // one key 2 to 33 times, 1 to 16 page copies apart
  Drag,         // the buttons held while the mouse moves the same way for 1 to 256 page copies
  MouseJump,    // any motion up to the 16-bit limits with any buttons, in one read
  F1,           // F1 with any of Shift, Ctrl and Alt, then 0 to 3 page copies
  Objects,      // "+" or "-" once, then 32 to 512 page copies of looking on
};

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

class SessionWriter {
 public:
  explicit SessionWriter(std::vector<platform::ScriptEvent>& events) : events_(events) {}

  bool Full() const { return frame_ > kSessionFrameLimit || events_.size() >= kSessionEventLimit; }
  std::uint64_t Frame() const { return frame_; }
  void Pass(std::uint64_t frames) { frame_ += frames; }

  void Key(const platform::KeyStroke& stroke) {
    platform::ScriptEvent event = Next(platform::ScriptEvent::Kind::Key);
    event.stroke = stroke;
    Add(event);
  }
  void Mouse(long long dx, long long dy, int buttons) {
    platform::ScriptEvent event = Next(platform::ScriptEvent::Kind::Mouse);
    event.dxMickeys = dx;
    event.dyMickeys = dy;
    event.buttons = buttons;
    Add(event);
  }

 private:
  platform::ScriptEvent Next(platform::ScriptEvent::Kind kind) const {
    platform::ScriptEvent event;
    event.kind = kind;
    event.frame = frame_;
    event.line = static_cast<int>(events_.size()) + 1;
    return event;
  }
  void Add(const platform::ScriptEvent& event) {
    if (!Full()) events_.push_back(event);
  }

  std::vector<platform::ScriptEvent>& events_;
  std::uint64_t frame_ = 0;
};

void Decode(ByteSource& bytes, SessionWriter& session) {
  const std::uint8_t head = bytes.Byte();
  const int argument = head & 0x1F;
  switch (static_cast<Operation>(head >> 5)) {
    case Operation::LookOn:
      session.Pass(8 * (argument + 1));
      break;
    case Operation::LookOnLong:
      session.Pass(256 * (argument + 1));
      break;
    case Operation::Key:
      session.Key(Stroke(bytes));
      session.Pass(argument);
      break;
    case Operation::KeyRepeated: {
      const platform::KeyStroke stroke = Stroke(bytes);
      const int apart = (bytes.Byte() & 15) + 1;
      for (int i = 0; i < argument + 2 && !session.Full(); ++i) {
        session.Key(stroke);
        session.Pass(apart);
      }
      break;
    }
    case Operation::Drag: {
      const auto dx = static_cast<std::int8_t>(bytes.Byte());
      const auto dy = static_cast<std::int8_t>(bytes.Byte());
      const int frames = bytes.Byte() + 1;
      for (int i = 0; i < frames && !session.Full(); ++i) {
        session.Mouse(dx, dy, argument & 7);
        session.Pass(1);
      }
      session.Mouse(0, 0, 0);
      break;
    }
    case Operation::MouseJump: {
      const std::int16_t dx = bytes.Int16();
      const std::int16_t dy = bytes.Int16();
      session.Mouse(dx, dy, argument & 7);
      session.Pass(argument >> 3);
      break;
    }
    case Operation::F1: {
      const platform::KeyModifiers modifiers{(argument & 1) != 0, (argument & 2) != 0, (argument & 4) != 0};
      session.Key(platform::StrokeFor(platform::NamedKey::F1, modifiers));
      session.Pass(argument >> 3);
      break;
    }
    case Operation::Objects:
      session.Key(platform::StrokeForCharacter((argument & 1) ? '-' : '+', {}));
      session.Pass(32 * ((argument >> 1) + 1));
      break;
  }
}

}  // namespace

CompactSession DecodeSession(const std::uint8_t* data, std::size_t size) {
  ByteSource bytes(data, size);
  const std::uint8_t flags = bytes.Byte();
  CompactSession session{(flags & 1) ? ":" : "", (flags & 0x0E) != 0x0E, {}};
  SessionWriter writer(session.events);
  while (!bytes.Empty() && !writer.Full()) Decode(bytes, writer);
  session.pageCopies = std::min(writer.Frame() + kSessionIdleFrames, kSessionFrameLimit);
  return session;
}

}  // namespace fuzz
