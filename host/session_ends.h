#pragma once
// The words a runner script uses for how a recorded session ended: written
// by the recorders, read by the script's parser.

#include <optional>
#include <string_view>

namespace platform {

// The script's word for how a session ended: "closed" for 0, "sigint",
// "sigterm", "sighup" for those signals; none for another signal.
const char* SessionEndName(int signal);
// The signal of such a word (0: closed); none for another word.
std::optional<int> SessionEndSignal(std::string_view name);

}  // namespace platform
