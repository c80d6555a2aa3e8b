#include "host/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>

#include "host/quoted_text.h"
#include "machine/pc_keys.h"

namespace platform {
namespace {

constexpr long long kMotionLimit = 1'000'000'000;

struct SessionEnd {
  const char* name;
  int signal;
};
constexpr std::array<SessionEnd, 4> kSessionEnds = {{
    {"closed", 0},
    {"sigint", SIGINT},
    {"sigterm", SIGTERM},
    {"sighup", SIGHUP},
}};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    if (at >= line.size()) break;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

template <typename Number>
bool ParseNumber(std::string_view word, Number& value) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

const char* SessionEndName(int signal) {
  for (const SessionEnd& end : kSessionEnds) {
    if (end.signal == signal) return end.name;
  }
  return nullptr;
}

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

std::vector<ScriptEvent> ParseScript(std::string_view text) {
  // Editors that save UTF-8 with a byte-order mark put it before the first
  // line; it is no part of the script.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptEvent> events;
  std::uint64_t lastFrame = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    std::vector<std::string_view> words = Words(line);
    // A word that begins with # starts a comment, but for the key named "#".
    for (std::size_t i = 0; i < words.size(); ++i) {
      const bool keyNamedHash = i == 2 && words[1] == "key" && words[2] == "#";
      if (words[i].front() == '#' && !keyNamedHash) {
        words.resize(i);
        break;
      }
    }
    if (words.empty()) continue;

    ScriptEvent event;
    event.line = lineNumber;
    if (!ParseNumber(words[0], event.frame)) {
      throw ScriptError(lineNumber, "expected a frame number, found " + Quoted(words[0]));
    }
    if (event.frame > kScriptFrameLimit) {
      throw ScriptError(lineNumber, "frame " + std::to_string(event.frame) + " is beyond " +
                                        std::to_string(kScriptFrameLimit) + ", the last frame a run can reach");
    }
    if (event.frame < lastFrame) {
      throw ScriptError(lineNumber, "frame " + std::to_string(event.frame) + " comes after frame " +
                                        std::to_string(lastFrame) + "; frames never decrease");
    }
    lastFrame = event.frame;
    if (events.size() == kScriptEventLimit) {
      throw ScriptError(lineNumber, "more than " + std::to_string(kScriptEventLimit) + " events");
    }
    if (!events.empty() && events.back().kind == ScriptEvent::Kind::End) {
      throw ScriptError(lineNumber,
                        "nothing may follow the end of the session (line " + std::to_string(events.back().line) + ")");
    }
    if (words.size() < 2) {
      throw ScriptError(lineNumber, "expected \"key\", \"mouse\" or \"end\" after the frame number");
    }

    if (words[1] == "key") {
      if (words.size() != 3) throw ScriptError(lineNumber, "expected: FRAME key NAME");
      event.kind = ScriptEvent::Kind::Key;
      if (!ParseKeyName(words[2], event.stroke)) {
        throw ScriptError(lineNumber, "unknown key name " + Quoted(words[2]));
      }
    } else if (words[1] == "mouse") {
      if (words.size() != 5) throw ScriptError(lineNumber, "expected: FRAME mouse DX DY BUTTONS");
      event.kind = ScriptEvent::Kind::Mouse;
      if (!ParseNumber(words[2], event.dxMickeys) || !ParseNumber(words[3], event.dyMickeys) ||
          event.dxMickeys < -kMotionLimit || event.dxMickeys > kMotionLimit || event.dyMickeys < -kMotionLimit ||
          event.dyMickeys > kMotionLimit) {
        throw ScriptError(lineNumber, "mouse motion must be whole numbers of mickeys within +-1000000000");
      }
      if (!ParseNumber(words[4], event.buttons) || event.buttons < 0 || event.buttons > 7) {
        throw ScriptError(lineNumber, "mouse buttons must be a number from 0 to 7");
      }
    } else if (words[1] == "end") {
      if (words.size() != 3) throw ScriptError(lineNumber, "expected: FRAME end HOW");
      event.kind = ScriptEvent::Kind::End;
      const auto end = std::find_if(kSessionEnds.begin(), kSessionEnds.end(),
                                    [&](const SessionEnd& known) { return words[2] == known.name; });
      if (end == kSessionEnds.end()) {
        throw ScriptError(lineNumber, "unknown end " + Quoted(words[2]) +
                                          "; expected \"closed\", \"sigint\", \"sigterm\" or \"sighup\"");
      }
      event.endSignal = end->signal;
    } else {
      throw ScriptError(lineNumber, "unknown event " + Quoted(words[1]) + "; expected \"key\", \"mouse\" or \"end\"");
    }
    events.push_back(event);
  }
  return events;
}

}  // namespace platform
