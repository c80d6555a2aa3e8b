// The script reader under arbitrary text.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "host/headless/script.h"

namespace fuzz {
namespace {

void Require(bool holds, const std::string& what) {
  if (!holds) throw InvariantBroken("script reader: " + what);
}

int LineCount(std::string_view text) {
  int lines = 0;
  while (!text.empty()) {
    ++lines;
    const std::size_t newline = text.find('\n');
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  return lines;
}

// The text of lines first to last (from 1), each with its line end.
std::string_view Lines(std::string_view text, int first, int last) {
  std::size_t begin = 0;
  for (int line = 1; line < first && begin < text.size(); ++line) {
    const std::size_t newline = text.find('\n', begin);
    begin = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  std::size_t end = begin;
  for (int line = first; line <= last && end < text.size(); ++line) {
    const std::size_t newline = text.find('\n', end);
    end = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  return text.substr(begin, end - begin);
}

bool SameEvent(const platform::ScriptEvent& a, const platform::ScriptEvent& b) {
  return a.frame == b.frame && a.kind == b.kind && a.stroke.makeCode == b.stroke.makeCode &&
         a.stroke.key.character == b.stroke.key.character && a.stroke.key.scanCode == b.stroke.key.scanCode &&
         a.dxMickeys == b.dxMickeys && a.dyMickeys == b.dyMickeys && a.buttons == b.buttons &&
         a.endSignal == b.endSignal;
}

}  // namespace

int ScriptReaderInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lineCount = LineCount(text);
  std::vector<platform::ScriptEvent> events;
  try {
    events = platform::ParseScript(text);
  } catch (const platform::ScriptError& error) {
    const int line = error.Line();
    Require(line >= 1 && line <= lineCount,
            "an error names line " + std::to_string(line) + " of " + std::to_string(lineCount));
    const std::string prefix = "line " + std::to_string(line) + ": ";
    const std::string message = error.what();
    Require(message.rfind(prefix, 0) == 0 && message.size() > prefix.size(), "a message without its line: " + message);
    // The error is the first one: every line before it reads.
    try {
      platform::ParseScript(Lines(text, 1, line - 1));
    } catch (const platform::ScriptError& earlier) {
      Require(false, "line " + std::to_string(line) + " was named, but line " + std::to_string(earlier.Line()) +
                         " is bad already");
    }
    return 0;
  }

  int lastLine = 0;
  std::uint64_t lastFrame = 0;
  for (const platform::ScriptEvent& event : events) {
    Require(event.line > lastLine && event.line <= lineCount, "event lines out of order");
    Require(event.frame >= lastFrame, "frames decrease");
    if (event.kind == platform::ScriptEvent::Kind::Mouse) {
      Require(event.buttons >= 0 && event.buttons <= 7, "buttons beyond 0 to 7");
      Require(event.dxMickeys >= -1'000'000'000 && event.dxMickeys <= 1'000'000'000 &&
                  event.dyMickeys >= -1'000'000'000 && event.dyMickeys <= 1'000'000'000,
              "motion beyond its limit");
    } else if (event.kind == platform::ScriptEvent::Kind::Key) {
      Require(event.stroke.makeCode != 0, "a key without a make code");
    } else {
      Require(&event == &events.back(), "an event after the end of the session");
    }
    // Each event's own line reads alone as the same event.
    const std::vector<platform::ScriptEvent> alone = platform::ParseScript(Lines(text, event.line, event.line));
    Require(alone.size() == 1 && SameEvent(alone[0], event),
            "line " + std::to_string(event.line) + " reads differently alone");
    lastLine = event.line;
    lastFrame = event.frame;
  }
  return 0;
}

}  // namespace fuzz
