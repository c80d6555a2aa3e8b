#pragma once
// The lines of the runner's --hashes output: "FRAME HASH" after every page
// copy, then "run HASH" for the whole run. The runner writes them to a file,
// the page's replay hook hands them to the page.

#include <cstdint>
#include <string>

#include "machine/display.h"

namespace replay {

class HashLog {
 public:
  // The line of this page copy, line end included; the run's hash takes the
  // frame in.
  std::string FrameLine(std::uint64_t pageCopies, const platform::Display& display);
  // The last line, line end included.
  std::string RunLine() const;

 private:
  std::uint64_t runHash_ = 0;
};

}  // namespace replay
