/*
 * Looks up one number in the kernel's text report on the running process.
 */
#include "tests/support/memory_figures.h"

#include <fstream>

namespace testing_support {

long ProcessMemoryKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  // The colon stops a field name from matching a longer one that begins with it.
  const std::string prefix = field + ":";
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

}  // namespace testing_support
