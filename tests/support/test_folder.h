#pragma once
// A folder of its own for each test that writes files, emptied when the test
// begins, under the build folder; and a file's whole text, for the checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// buildFolder/group/TestName, made and empty.
inline std::filesystem::path FreshTestFolder(const std::filesystem::path& buildFolder, std::string_view group) {
  const std::filesystem::path folder =
      buildFolder / std::string(group) / testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The file's bytes; empty when it cannot be read.
inline std::string WholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
