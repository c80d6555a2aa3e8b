#pragma once
// The command line of the headless runner.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace replay {

struct Shot {
  std::optional<std::uint64_t> frame;  // none: when the run ends
  std::string file;
};

struct ReplayOptions {
  std::string tail;
  bool noMouse = false;
  std::optional<std::string> scriptFile;
  std::optional<std::uint64_t> frameLimit;
  std::vector<Shot> shots;
  std::optional<std::string> textFile;
  std::optional<std::string> stateFile;
  std::optional<std::string> hashFile;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError for anything it cannot take.
ReplayOptions ParseReplayOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: kelmorandite-replay [--tail TEXT] [--no-mouse] [--script FILE] [--frames N]\n"
    "                           [--shot N:FILE | --shot end:FILE]... [--text FILE] [--state FILE]\n"
    "                           [--hashes FILE]\n";

}  // namespace replay
