/*
 * Turns the argument list into a ReplayOptions in one pass from left to right, throwing UsageError
 * at the first argument it cannot take. An option that needs a value takes the next argument as it
 * stands, even one that begins with dashes. When such an option is repeated its last value wins,
 * except for --shot, which adds a picture each time.
 */
#include "tools/replay/replay_options.h"

#include <charconv>

namespace replay {
namespace {

// The whole text must be digits: "12x" stops the parse before the end, a sign or leading space
// stops it at once, and a number beyond 64 bits gives an error code.
std::uint64_t ParseCount(const std::string& text, const std::string& option) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) {
    throw UsageError(option + " needs a whole number, not \"" + text + "\"");
  }
  return value;
}

}  // namespace

ReplayOptions ParseReplayOptions(const std::vector<std::string>& arguments) {
  ReplayOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Moves i onto the value, so the loop's own step then passes it; call it once per option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(option + " needs a value");
      return arguments[++i];
    };
    if (option == "--tail") {
      options.tail = value();
    } else if (option == "--no-mouse") {
      options.noMouse = true;
    } else if (option == "--script") {
      options.scriptFile = value();
    } else if (option == "--frames") {
      options.frameLimit = ParseCount(value(), option);
    } else if (option == "--shot") {
      const std::string& shot = value();
      // The first colon splits, so "12:a:b.png" means frame 12 and file "a:b.png".
      const std::size_t colon = shot.find(':');
      if (colon == std::string::npos || colon + 1 == shot.size()) {
        throw UsageError("--shot needs N:FILE or end:FILE, not \"" + shot + "\"");
      }
      const std::string when = shot.substr(0, colon);
      Shot parsed{std::nullopt, shot.substr(colon + 1)};
      if (when != "end") parsed.frame = ParseCount(when, "--shot");
      options.shots.push_back(parsed);
    } else if (option == "--text") {
      options.textFile = value();
    } else if (option == "--state") {
      options.stateFile = value();
    } else if (option == "--hashes") {
      options.hashFile = value();
    } else {
      throw UsageError("unknown option \"" + option + "\"");
    }
  }
  return options;
}

}  // namespace replay
