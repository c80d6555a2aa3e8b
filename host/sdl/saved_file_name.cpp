/*
 * Both functions only build text: neither creates the file nor checks that it exists.
 */
#include "host/sdl/saved_file_name.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::sdl {

std::string NumberedFileName(int number, std::string_view extension) {
  char digits[16];
  // Four digits is the least width: 7 gives 0007, while 12345 keeps all five.
  std::snprintf(digits, sizeof digits, "%04d", number);
  return "kelmorandite-" + std::string(digits) + "." + std::string(extension);
}

std::string WhereIs(const std::string& file) {
  std::error_code error;
  const std::filesystem::path where = std::filesystem::absolute(file, error);
  return error ? file : where.string();
}

}  // namespace platform::sdl
