#pragma once
// Input scripts of the headless runner: keys, mouse motion and a recorded
// session's end, each at the page copy it belongs to.

#include <cstddef>
#include <cstdint>
#include <optional>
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
//
// One event, in 16 bytes: a recording of a day and a night holds some 5
// million. The frame takes 48 bits (a larger one, which no script may name,
// is held as the largest), the kind, the buttons and the end's signal the
// rest of the first word; the second holds the key stroke or the two
// motions.
class ScriptEvent {
 public:
  enum class Kind : std::uint8_t { Key, Mouse, End };
  static constexpr std::uint64_t kLastFrame = (std::uint64_t{1} << 48) - 1;

  ScriptEvent() = default;
  static ScriptEvent KeyAt(std::uint64_t frame, KeyStroke stroke);
  // Motion in mickeys, each within +-2^31; buttons 0 to 7.
  static ScriptEvent MouseAt(std::uint64_t frame, std::int32_t dxMickeys, std::int32_t dyMickeys, int buttons);
  // signal: the stop signal that ended the session, below 64; 0: closed.
  static ScriptEvent EndAt(std::uint64_t frame, int signal);

  std::uint64_t Frame() const { return head_ & kLastFrame; }
  Kind What() const { return static_cast<Kind>((head_ >> 48) & 3); }
  KeyStroke Stroke() const;                                               // Key
  std::int32_t DxMickeys() const;                                         // Mouse
  std::int32_t DyMickeys() const;                                         // Mouse
  int Buttons() const { return static_cast<int>((head_ >> 50) & 7); }     // Mouse
  int EndSignal() const { return static_cast<int>((head_ >> 53) & 63); }  // End

 private:
  ScriptEvent(std::uint64_t frame, Kind kind, int buttons, int signal, std::uint64_t body);

  std::uint64_t head_ = 0;
  std::uint64_t body_ = 0;
};

// Far above any real script: a recorded session of a day and a night holds
// some 5 million events.
inline constexpr std::size_t kScriptEventLimit = 10'000'000;
// The last frame a script may name: over 500 years of pictures at 60 Hz, and
// more than a year of the runner's fastest pace. An event beyond it could
// never happen, and would only keep a run without --frames from ever
// counting its input as ended.
inline constexpr std::uint64_t kScriptFrameLimit = 1'000'000'000'000;

struct PlainScriptLine;

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Reads a script piece by piece, as it comes, each line where it lies (a
// line cut between pieces is put together first): no line costs an
// allocation, and no more of the text is held than one line.
class ScriptParser {
 public:
  explicit ScriptParser(bool keepLines = false) : keepLines_(keepLines) {}

  // The size of the whole text, when it is known: the events' storage is
  // set aside once for as many as it can hold.
  void ExpectBytes(std::size_t bytes);

  // The next piece of the text. A bad line is kept to be reported by
  // Finish, once all of the text has come, and nothing after it is read.
  void Take(std::string_view piece);
  // The events; throws ScriptError naming the first bad line.
  std::vector<ScriptEvent> Finish();
  // The line of each event, when kept.
  const std::vector<int>& Lines() const { return lines_; }

 private:
  // False, the line left to ReadLine, when it breaks a rule of the script.
  bool TakePlainLine(const PlainScriptLine& plain);
  void ReadLine(std::string_view line);

  std::vector<ScriptEvent> events_;
  std::vector<int> lines_;
  bool keepLines_;
  std::string openLine_;  // the start of a line the next piece goes on with
  int lineNumber_ = 0;
  std::uint64_t lastFrame_ = 0;
  int endLine_ = 0;  // the line of the session's end, once read
  std::optional<ScriptError> error_;
};

// Throws ScriptError naming the first bad line; lines, when given, gets the
// line of each event.
std::vector<ScriptEvent> ParseScript(std::string_view text, std::vector<int>* lines = nullptr);

// The stroke for a key name of a script ("a", "+", "f1", "shift+f1", ...);
// false when the name is not one.
bool ParseKeyName(std::string_view name, KeyStroke& stroke);

}  // namespace platform
