/*
 * One table serves both directions, signal to word and word to signal, so the two lookups agree.
 */
#include "host/session_ends.h"

#include <array>
#include <csignal>

namespace platform {
namespace {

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

}  // namespace

const char* SessionEndName(int signal) {
  for (const SessionEnd& end : kSessionEnds) {
    if (end.signal == signal) return end.name;
  }
  // Null, not an empty string: callers must test it before using it as text.
  return nullptr;
}

std::optional<int> SessionEndSignal(std::string_view name) {
  for (const SessionEnd& end : kSessionEnds) {
    if (name == end.name) return end.signal;
  }
  return std::nullopt;
}

}  // namespace platform
