#pragma once
// The whole-run target's input: a compact encoding of a session, so that the
// short inputs the fuzzer favours drive long sessions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/script.h"

namespace fuzz {

// The whole-run target's input: a compact encoding of a session, in which
// each operation of one to four bytes stands for a stretch of use (a drag
// over many frames, a key typed again and again, minutes of looking on), so
// that short inputs, which the fuzzer favours, drive long sessions.
//
// The longest session an input may make, in page copies: the intro, the
// viewer at length with every object and mode, and the credits.
inline constexpr std::uint64_t kSessionFrameLimit = 6000;
// A session goes on this many page copies after its last operation.
inline constexpr std::uint64_t kSessionIdleFrames = 30;
inline constexpr std::size_t kSessionEventLimit = 20000;

struct CompactSession {
  std::string commandTail;
  bool mousePresent = true;
  std::vector<platform::ScriptEvent> events;  // frames never decrease, none beyond kSessionFrameLimit
  std::uint64_t pageCopies = 0;               // how long the session lasts, up to kSessionFrameLimit
};

// Any bytes are a session: past the end every byte reads as 0.
CompactSession DecodeSession(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
