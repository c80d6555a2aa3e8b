#include "host/input_recorder.h"

#include <array>
#include <charconv>
#include <string_view>

#include "host/session_ends.h"
#include "machine/pc_keys.h"

namespace platform {
namespace {

struct Modified {
  std::string_view prefix;
  KeyModifiers modifiers;
};
// Plain first, so that the shortest name that gives a key is the one written.
constexpr std::array<Modified, 4> kModifierChoices = {{
    {"", {}},
    {"shift+", {true, false, false}},
    {"ctrl+", {false, true, false}},
    {"alt+", {false, false, true}},
}};

// The page has no C++ streams: numbers go into the lines by hand.
void AppendNumber(std::string& line, long long number) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
  line.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

// Two keys are the same to the program when a key read gives the same text.
bool SameForTheProgram(Key a, Key b) { return KeyText(a) == KeyText(b); }

}  // namespace

std::optional<std::string> ScriptKeyName(Key key) {
  if (key.character > ' ' && key.character < 127) return std::string(1, key.character);
  for (const Modified& choice : kModifierChoices) {
    for (std::size_t i = 0; i < kNamedKeyCount; ++i) {
      const auto named = static_cast<NamedKey>(i);
      if (SameForTheProgram(StrokeFor(named, choice.modifiers).key, key)) {
        return std::string(choice.prefix) + std::string(NameOf(named));
      }
    }
    for (char c = '!'; c < 127; ++c) {
      const KeyStroke stroke = StrokeForCharacter(c, choice.modifiers);
      if (SameForTheProgram(stroke.key, key)) return std::string(choice.prefix) + c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ScriptKeyName(const KeyStroke& stroke) {
  // The trap looks at the make code alone: the plain key of that code is as good.
  for (std::size_t i = 0; i < kNamedKeyCount; ++i) {
    const auto named = static_cast<NamedKey>(i);
    if (StrokeFor(named, KeyModifiers{}).makeCode == stroke.makeCode) return std::string(NameOf(named));
  }
  return ScriptKeyName(stroke.key);
}

void InputRecorder::WriteHeader(const std::string& commandLine, bool mousePresent) {
  std::string header = "# Kelmorandite input, recorded in " + recordedIn_ + ". Replay it with\n" +
                       "#   kelmorandite-replay --script FILE";
  if (!mousePresent) header += " --no-mouse";
  if (!commandLine.empty()) header += " --tail TEXT";
  header += '\n';
  if (!commandLine.empty()) {
    // Written as a comment only: a line end in it would end the comment,
    // and the page hands its lines on as C strings, which a NUL would cut.
    header += "# where TEXT is the command line: ";
    for (const char c : commandLine) header.push_back(c == '\n' || c == '\r' || c == '\0' ? ' ' : c);
    header += '\n';
  }
  Write(header);
}

void InputRecorder::Write(const std::string& lines) {
  if (!output_.Write(lines) && !reportedLost_) {
    reportedLost_ = true;
    output_.Lost();
  }
}

void InputRecorder::WriteEnd(Machine& machine, const RunEnd& end) {
  std::string line;
  const char* signalEnd = end.cause == StopCause::Interrupt ? SessionEndName(end.status - 128) : nullptr;
  if (end.cause == StopCause::WindowClosed) signalEnd = SessionEndName(0);
  if (signalEnd != nullptr) {
    AppendNumber(line, machine.display.PageCopyCount());
    line.append(" end ").append(signalEnd);
  } else {
    AppendNumber(line.append("# "), machine.display.PageCopyCount());
    AppendNumber(line.append(": the program ended with status "), end.status);
  }
  Write(line.append("\n"));
}

void InputRecorder::WriteKey(const std::optional<std::string>& name, Key key) {
  std::string line;
  if (name) {
    AppendNumber(line, pageCopies_);
    line.append(" key ").append(*name);
  } else {
    AppendNumber(line.append("# "), pageCopies_);
    AppendNumber(line.append(": a key no script name gives (code "), static_cast<unsigned char>(key.character));
    AppendNumber(line.append(", scan code "), key.scanCode);
    line.append(") is left out");
  }
  Write(line.append("\n"));
}

void InputRecorder::PageCopied(Machine& machine, PageCopy) { pageCopies_ = machine.display.PageCopyCount(); }

void InputRecorder::KeyTaken(Machine& machine, Key key) {
  pageCopies_ = machine.display.PageCopyCount();
  WriteKey(ScriptKeyName(key), key);
}

void InputRecorder::KeyTrapped(Machine& machine, KeyStroke stroke) {
  pageCopies_ = machine.display.PageCopyCount();
  WriteKey(ScriptKeyName(stroke), stroke.key);
}

void InputRecorder::MouseRead(int dxMickeys, int dyMickeys, int buttons) {
  // A read with no motion and the buttons the runner already holds needs no line.
  if (dxMickeys == 0 && dyMickeys == 0 && buttons == heldButtons_) return;
  std::string line;
  AppendNumber(line, pageCopies_);
  AppendNumber(line.append(" mouse "), dxMickeys);
  AppendNumber(line.append(" "), dyMickeys);
  AppendNumber(line.append(" "), buttons);
  Write(line.append("\n"));
  heldButtons_ = buttons;
}

void RecordingMouseDriver::Interrupt33(MouseRegisters& registers) {
  const int function = registers.ax;
  driver_.Interrupt33(registers);
  switch (function) {
    case 0x0B:  // the motion counters: kept until the buttons are read
      pendingDx_ = registers.cx;
      pendingDy_ = registers.dx;
      break;
    case 0x03:  // the buttons: the read is complete
      recorder_.MouseRead(pendingDx_, pendingDy_, registers.bx & 7);
      pendingDx_ = 0;
      pendingDy_ = 0;
      break;
    default:
      break;
  }
}

}  // namespace platform
