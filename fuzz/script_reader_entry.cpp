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

// A last line without its newline counts, and a final newline opens no further line: "a", newline,
// "b" is 2 lines, "a", newline is 1, and empty text is 0.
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

// Compares only the fields that belong to the kind, so a new kind needs its own case here; without
// one its events would never match.
bool SameEvent(const platform::ScriptEvent& a, const platform::ScriptEvent& b) {
  if (a.Frame() != b.Frame() || a.What() != b.What()) return false;
  switch (a.What()) {
    case platform::ScriptEvent::Kind::Key:
      return a.Stroke().makeCode == b.Stroke().makeCode && a.Stroke().key.character == b.Stroke().key.character &&
             a.Stroke().key.scanCode == b.Stroke().key.scanCode;
    case platform::ScriptEvent::Kind::Mouse:
      return a.DxMickeys() == b.DxMickeys() && a.DyMickeys() == b.DyMickeys() && a.Buttons() == b.Buttons();
    case platform::ScriptEvent::Kind::End:
      return a.EndSignal() == b.EndSignal();
  }
  return false;
}

}  // namespace

int ScriptReaderInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lineCount = LineCount(text);
  std::vector<platform::ScriptEvent> events;
  std::vector<int> lines;
  try {
    events = platform::ParseScript(text, &lines);
  } catch (const platform::ScriptError& error) {
    const int line = error.Line();
    // Empty text has no lines, so an error for it fails here whatever line it names.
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

  // Checked first because the loop indexes lines by the event's position.
  Require(lines.size() == events.size(), "a line for every event");
  int lastLine = 0;
  std::uint64_t lastFrame = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const platform::ScriptEvent& event = events[i];
    const int line = lines[i];
    // Strictly rising, so a line gives at most one event, while equal frames are allowed below.
    Require(line > lastLine && line <= lineCount, "event lines out of order");
    Require(event.Frame() >= lastFrame, "frames decrease");
    if (event.What() == platform::ScriptEvent::Kind::Mouse) {
      Require(event.Buttons() >= 0 && event.Buttons() <= 7, "buttons beyond 0 to 7");
      Require(event.DxMickeys() >= -1'000'000'000 && event.DxMickeys() <= 1'000'000'000 &&
                  event.DyMickeys() >= -1'000'000'000 && event.DyMickeys() <= 1'000'000'000,
              "motion beyond its limit");
    } else if (event.What() == platform::ScriptEvent::Kind::Key) {
      Require(event.Stroke().makeCode != 0, "a key without a make code");
    } else {
      // Only End is left here; having to be last also means there is at most one.
      Require(i + 1 == events.size(), "an event after the end of the session");
    }
    // Each event's own line reads alone as the same event.
    const std::vector<platform::ScriptEvent> alone = platform::ParseScript(Lines(text, line, line));
    Require(alone.size() == 1 && SameEvent(alone[0], event),
            "line " + std::to_string(line) + " reads differently alone");
    // A comment after it leaves the line to the full reader: the same event.
    std::string commented(Lines(text, line, line));
    // The newline must go, or the note would land on a line of its own and test nothing; the
    // text's last line may have none. A carriage return stays, now ahead of the note.
    if (!commented.empty() && commented.back() == '\n') commented.pop_back();
    const std::vector<platform::ScriptEvent> full = platform::ParseScript(commented + " # a note\n");
    Require(full.size() == 1 && SameEvent(full[0], event),
            "line " + std::to_string(line) + " reads differently with a comment");
    lastLine = line;
    lastFrame = event.Frame();
  }
  return 0;
}

}  // namespace fuzz
