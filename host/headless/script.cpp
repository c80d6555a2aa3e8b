/*
 * Turns script text into packed events and reports the first bad line by number. Take cuts the
 * pieces into lines, tries the plain reader on those that lie whole in a piece, and gives the rest
 * to ReadLine. Both ways add to the same events and move the same line number and last frame, so a
 * change to one must suit the other. A refusal stops the reading; Finish reads a last line that
 * has no newline, then throws or hands over the events. ParseScript makes these calls in order for
 * a text held whole.
 */
#include "host/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/headless/plain_script_line.h"
#include "host/quoted_text.h"
#include "host/session_ends.h"
#include "machine/pc_keys.h"

namespace platform {
namespace {

// Fits the 32 bits that ScriptEvent gives each motion.
constexpr long long kMotionLimit = 1'000'000'000;

// Most characters of a line are above the space: one test tells them.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\r'); }

// The words of a line up to a comment: at most kKept are kept, all are
// counted.
struct Words {
  // The longest event line has five words. The count runs on past what is kept, so surplus words
  // are refused by count alone.
  static constexpr std::size_t kKept = 6;
  std::array<std::string_view, kKept> word;
  std::size_t count = 0;

  explicit Words(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && IsBlank(line[at])) ++at;
      if (at >= line.size()) break;
      std::size_t end = at;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      const std::string_view next = line.substr(at, end - at);
      // A word that begins with # starts a comment, but for the key named "#".
      const bool keyNamedHash = count == 2 && word[1] == "key" && next == "#";
      // "5 key a # note" counts three words, and so does "5 key # # note", whose first # is the
      // key.
      if (next.front() == '#' && !keyNamedHash) break;
      if (count < kKept) word[count] = next;
      ++count;
      at = end;
    }
  }
};

// The whole word must be the number: "12x" stops at the x and fails. A plus sign or a value too
// large for Number fails too.
template <typename Number>
bool ParseNumber(std::string_view word, Number& value) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Strips modifiers from the front, in any order, then reads what is left as one character or a
// key's name. The sizes must exceed the prefix so that something remains: "ctrl++" is ctrl with
// the key "+". On false, stroke is unchanged.
bool ParseKeyName(std::string_view name, KeyStroke& stroke) {
  KeyModifiers modifiers;
  for (;;) {
    if (name.size() > 6 && name.substr(0, 6) == "shift+") {
      modifiers.shift = true;
      name.remove_prefix(6);
    } else if (name.size() > 5 && name.substr(0, 5) == "ctrl+") {
      modifiers.ctrl = true;
      name.remove_prefix(5);
    } else if (name.size() > 4 && name.substr(0, 4) == "alt+") {
      modifiers.alt = true;
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    stroke = StrokeForCharacter(name[0], modifiers);
    return true;
  }
  const auto named = NamedKeyFromName(name);
  if (!named) return false;
  stroke = StrokeFor(*named, modifiers);
  return true;
}

static_assert(sizeof(ScriptEvent) == 16, "a recording of a day and a night is 5 million events");
static_assert(kScriptFrameLimit <= ScriptEvent::kLastFrame, "every frame a script may name fits its event");

// From the low end, head_ holds 48 bits of frame, 2 of kind, 3 of buttons and 6 of signal. Frame 5
// of a mouse event with buttons 3 gives 0x000D000000000005. The masks keep a value from spilling
// into its neighbour, and the accessors in the header use the same shifts.
ScriptEvent::ScriptEvent(std::uint64_t frame, Kind kind, int buttons, int signal, std::uint64_t body)
    : head_(std::min(frame, kLastFrame) | (std::uint64_t{static_cast<std::uint8_t>(kind)} << 48) |
            (std::uint64_t(buttons & 7) << 50) | (std::uint64_t(signal & 63) << 53)),
      body_(body) {}

ScriptEvent ScriptEvent::KeyAt(std::uint64_t frame, KeyStroke stroke) {
  return ScriptEvent(frame, Kind::Key, 0, 0,
                     stroke.makeCode | (std::uint64_t{static_cast<std::uint8_t>(stroke.key.character)} << 8) |
                         (std::uint64_t{stroke.key.scanCode} << 16));
}

ScriptEvent ScriptEvent::MouseAt(std::uint64_t frame, std::int32_t dxMickeys, std::int32_t dyMickeys, int buttons) {
  return ScriptEvent(
      frame, Kind::Mouse, buttons, 0,
      static_cast<std::uint32_t>(dxMickeys) | (std::uint64_t{static_cast<std::uint32_t>(dyMickeys)} << 32));
}

ScriptEvent ScriptEvent::EndAt(std::uint64_t frame, int signal) { return ScriptEvent(frame, Kind::End, 0, signal, 0); }

KeyStroke ScriptEvent::Stroke() const {
  KeyStroke stroke;
  stroke.makeCode = static_cast<std::uint8_t>(body_);
  stroke.key.character = static_cast<char>(static_cast<std::uint8_t>(body_ >> 8));
  stroke.key.scanCode = static_cast<std::uint8_t>(body_ >> 16);
  return stroke;
}

// The cast back to signed restores the sign: 0xFFFFFFFF reads as -1.
std::int32_t ScriptEvent::DxMickeys() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(body_)); }
std::int32_t ScriptEvent::DyMickeys() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(body_ >> 32));
}

void ScriptParser::ExpectBytes(std::size_t bytes) {
  // The shortest event line, "0 key a" and its newline, is 8 bytes. The
  // storage is only set aside: what no event fills is never made present.
  events_.reserve(std::min(bytes / 8 + 1, kScriptEventLimit));
}

void ScriptParser::Take(std::string_view piece) {
  // A line begun in an earlier piece is completed first, so that the loop below starts at the
  // beginning of a line.
  if (!error_ && !openLine_.empty()) {
    const std::size_t newline = piece.find('\n');
    if (newline == std::string_view::npos) {
      openLine_.append(piece);
      return;
    }
    openLine_.append(piece.substr(0, newline));
    ReadLine(openLine_);
    openLine_.clear();
    piece.remove_prefix(newline + 1);
  }
  while (!error_ && !piece.empty()) {
    PlainScriptLine plain;
    const std::size_t plainLength = ReadPlainScriptLine(piece, plain);
    // Text is consumed here only if both accept it; otherwise the same line goes on to ReadLine
    // below.
    if (plainLength != 0 && TakePlainLine(plain)) {
      piece.remove_prefix(plainLength);
      continue;
    }
    const std::size_t newline = piece.find('\n');
    if (newline == std::string_view::npos) {
      openLine_.append(piece);
      return;
    }
    ReadLine(piece.substr(0, newline));
    piece.remove_prefix(newline + 1);
  }
}

bool ScriptParser::TakePlainLine(const PlainScriptLine& plain) {
  // A plain line that breaks a rule of the whole script is the full
  // reader's, which says which.
  if (plain.frame < lastFrame_ || events_.size() == kScriptEventLimit || endLine_ != 0) return false;
  // Nothing has changed before this point, so a line handed back is counted once, by ReadLine.
  ++lineNumber_;
  lastFrame_ = plain.frame;
  events_.push_back(plain.event);
  if (keepLines_) lines_.push_back(lineNumber_);
  return true;
}

std::vector<ScriptEvent> ScriptParser::Finish() {
  if (!error_ && !openLine_.empty()) ReadLine(openLine_);
  openLine_.clear();
  if (error_) throw *error_;
  // Moved out, not copied: the parser's events are gone after this, while Lines can still be read.
  return std::move(events_);
}

void ScriptParser::ReadLine(std::string_view line) {
  // Blank and comment lines count too, so the number matches what an editor shows.
  const int lineNumber = ++lineNumber_;
  // Editors that save UTF-8 with a byte-order mark put it before the first
  // line; it is no part of the script.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (lineNumber == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  auto refuse = [&](const std::string& message) { error_.emplace(lineNumber, message); };
  const Words words(line);
  if (words.count == 0) return;

  std::uint64_t frame = 0;
  if (!ParseNumber(words.word[0], frame)) return refuse("expected a frame number, found " + Quoted(words.word[0]));
  if (frame > kScriptFrameLimit) {
    return refuse("frame " + std::to_string(frame) + " is beyond " + std::to_string(kScriptFrameLimit) +
                  ", the last frame a run can reach");
  }
  // An equal frame passes: several events may share one page copy.
  if (frame < lastFrame_) {
    return refuse("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame_) +
                  "; frames never decrease");
  }
  lastFrame_ = frame;
  // Tested before the kind is known, so an end line needs room like any other event.
  if (events_.size() == kScriptEventLimit) return refuse("more than " + std::to_string(kScriptEventLimit) + " events");
  if (endLine_ != 0) {
    return refuse("nothing may follow the end of the session (line " + std::to_string(endLine_) + ")");
  }
  if (words.count < 2) return refuse("expected \"key\", \"mouse\" or \"end\" after the frame number");

  const std::string_view kind = words.word[1];
  if (kind == "key") {
    if (words.count != 3) return refuse("expected: FRAME key NAME");
    KeyStroke stroke;
    if (!ParseKeyName(words.word[2], stroke)) return refuse("unknown key name " + Quoted(words.word[2]));
    events_.push_back(ScriptEvent::KeyAt(frame, stroke));
  } else if (kind == "mouse") {
    if (words.count != 5) return refuse("expected: FRAME mouse DX DY BUTTONS");
    long long dx = 0, dy = 0;
    // Parsed wider than it is stored, so that 3000000000 is refused by the limit here rather than
    // cut down to 32 bits.
    if (!ParseNumber(words.word[2], dx) || !ParseNumber(words.word[3], dy) || dx < -kMotionLimit || dx > kMotionLimit ||
        dy < -kMotionLimit || dy > kMotionLimit) {
      return refuse("mouse motion must be whole numbers of mickeys within +-1000000000");
    }
    int buttons = 0;
    if (!ParseNumber(words.word[4], buttons) || buttons < 0 || buttons > 7) {
      return refuse("mouse buttons must be a number from 0 to 7");
    }
    events_.push_back(
        ScriptEvent::MouseAt(frame, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), buttons));
  } else if (kind == "end") {
    if (words.count != 3) return refuse("expected: FRAME end HOW");
    const std::optional<int> signal = SessionEndSignal(words.word[2]);
    // Asks whether there is a signal, not whether it is nonzero: 0 stands for a closed window.
    if (!signal) {
      return refuse("unknown end " + Quoted(words.word[2]) +
                    "; expected \"closed\", \"sigint\", \"sigterm\" or \"sighup\"");
    }
    events_.push_back(ScriptEvent::EndAt(frame, *signal));
    // Never 0, as lines count from 1, so it also marks that the end was read. Blank and comment
    // lines may still follow, since they return before the test.
    endLine_ = lineNumber;
  } else {
    return refuse("unknown event " + Quoted(kind) + "; expected \"key\", \"mouse\" or \"end\"");
  }
  // Every refusal has returned by now, so lines_ gains one entry for each event and the two stay
  // in step.
  if (keepLines_) lines_.push_back(lineNumber);
}

std::vector<ScriptEvent> ParseScript(std::string_view text, std::vector<int>* lines) {
  ScriptParser parser(lines != nullptr);
  parser.ExpectBytes(text.size());
  parser.Take(text);
  std::vector<ScriptEvent> events = parser.Finish();
  // Reached only if Finish did not throw, so a bad script leaves the caller's lines as they were.
  if (lines != nullptr) *lines = parser.Lines();
  return events;
}

}  // namespace platform
