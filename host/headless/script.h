#pragma once
// Input scripts of the headless runner: keys, mouse motion and a recorded
// session's end, each at the page copy it belongs to.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace platform {

// One event a line:
//   FRAME key NAME                  types a key
//   FRAME mouse DX DY BUTTONS       adds motion in mickeys, holds the buttons
//   FRAME end HOW                   ends the run as a recorded session ended:
//                                   HOW is closed (the window's close button),
//                                   sigint, sigterm or sighup; nothing follows
// FRAME counts page copies: the event takes effect once the program has made
// that many (0: before it starts). Blank lines and # comments are allowed.
struct ScriptEvent {
  enum class Kind { Key, Mouse, End };
  std::uint64_t frame = 0;
  Kind kind = Kind::Key;
  KeyStroke stroke;         // Key
  long long dxMickeys = 0;  // Mouse
  long long dyMickeys = 0;
  int buttons = 0;
  int endSignal = 0;  // End: the stop signal that ended the session; 0: closed
  int line = 0;
};

// The script's word for how a session ended: "closed" for 0, "sigint",
// "sigterm", "sighup" for those signals; none for another signal.
const char* SessionEndName(int signal);

// Far above any real script: a recorded session of a day and a night holds
// some 5 million events.
inline constexpr std::size_t kScriptEventLimit = 10'000'000;
// The last frame a script may name: over 500 years of pictures at 60 Hz, and
// more than a year of the runner's fastest pace. An event beyond it could
// never happen, and would only keep a run without --frames from ever
// counting its input as ended.
inline constexpr std::uint64_t kScriptFrameLimit = 1'000'000'000'000;

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Throws ScriptError naming the first bad line.
std::vector<ScriptEvent> ParseScript(std::string_view text);

// The stroke for a key name of a script ("a", "+", "f1", "shift+f1", ...);
// false when the name is not one.
bool ParseKeyName(std::string_view name, KeyStroke& stroke);

}  // namespace platform
