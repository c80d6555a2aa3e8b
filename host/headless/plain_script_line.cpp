#include "host/headless/plain_script_line.h"

#include <cstring>

namespace platform {
namespace {

// Twelve digits stay below the last frame a script may name, nine below the
// largest motion: a plain line never needs the full reader's range checks.
constexpr int kFrameDigits = 12;
constexpr int kMotionDigits = 9;

class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  const char* At() const { return at_; }

  bool Skip(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // One to maxDigits digits, leading zeros allowed as the full reader allows them.
  bool Digits(int maxDigits, std::uint64_t& value) {
    const char* first = at_;
    std::uint64_t number = 0;
    while (at_ < end_ && IsDigit(*at_)) {
      if (at_ - first == maxDigits) return false;
      number = number * 10 + static_cast<std::uint64_t>(*at_ - '0');
      ++at_;
    }
    value = number;
    return at_ != first;
  }

  bool Motion(std::int32_t& value) {
    const bool negative = Skip("-");
    std::uint64_t magnitude = 0;
    if (!Digits(kMotionDigits, magnitude)) return false;
    const auto signedMagnitude = static_cast<std::int32_t>(magnitude);
    value = negative ? -signedMagnitude : signedMagnitude;
    return true;
  }

  // A single digit from 0 to 7.
  bool Buttons(int& value) {
    if (at_ == end_ || *at_ < '0' || *at_ > '7') return false;
    value = *at_++ - '0';
    return true;
  }

  // The printable characters up to the end of the word; a byte at or below
  // the space, or above the printable range, is left to the full reader.
  std::string_view Word() {
    const char* first = at_;
    while (at_<end_&& * at_> ' ' && *at_ < 127) ++at_;
    return {first, static_cast<std::size_t>(at_ - first)};
  }

  // The line's end, after an optional carriage return.
  bool LineEnd() {
    if (at_ < end_ && *at_ == '\r') ++at_;
    return Skip("\n");
  }

 private:
  static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

  const char* at_;
  const char* end_;
};

}  // namespace

std::size_t ReadPlainScriptLine(std::string_view text, PlainScriptLine& line) {
  LineCursor cursor(text);
  std::uint64_t frame = 0;
  if (!cursor.Digits(kFrameDigits, frame) || !cursor.Skip(" ")) return 0;
  if (cursor.Skip("mouse ")) {
    std::int32_t dx = 0, dy = 0;
    int buttons = 0;
    if (!cursor.Motion(dx) || !cursor.Skip(" ") || !cursor.Motion(dy) || !cursor.Skip(" ") ||
        !cursor.Buttons(buttons)) {
      return 0;
    }
    line.event = ScriptEvent::MouseAt(frame, dx, dy, buttons);
  } else if (cursor.Skip("key ")) {
    // A word from # on is a comment but for the key named "#", which is
    // the one key name that starts with it.
    const std::string_view name = cursor.Word();
    KeyStroke stroke;
    if (!ParseKeyName(name, stroke)) return 0;
    line.event = ScriptEvent::KeyAt(frame, stroke);
  } else {
    return 0;
  }
  if (!cursor.LineEnd()) return 0;
  line.frame = frame;
  return static_cast<std::size_t>(cursor.At() - text.data());
}

}  // namespace platform
