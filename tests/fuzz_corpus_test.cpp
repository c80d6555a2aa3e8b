// The saved fuzzing corpus, replayed through the fuzz targets' own entry
// functions in the ordinary build: every input that once found new paths
// still runs clean.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

// The target name does double duty: it picks the subdirectory of fuzz/corpus and becomes the
// test's name suffix, so it has to stay within letters, digits and underscores.
struct CorpusCase {
  const char* target;
  Entry entry;
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.target; }

std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::filesystem::path(KEL_SOURCE_DIR) / "fuzz" / "corpus" / target;
  // A directory_iterator on a missing directory throws, so that case returns an empty list, which
  // the test then reports as a missing corpus.
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes the replay order repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

class SavedCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(SavedCorpus, RunsCleanThroughTheTargetsEntry) {
  const std::vector<std::filesystem::path> files = CorpusFiles(GetParam().target);
  ASSERT_FALSE(files.empty()) << "no saved corpus in fuzz/corpus/" << GetParam().target;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An entry signals a broken invariant by throwing. Catching it inside the loop ties the
    // failure to its file and lets the remaining inputs run.
    try {
      EXPECT_EQ(GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
          << file.filename();
    } catch (const fuzz::InvariantBroken& broken) {
      ADD_FAILURE() << file.filename() << ": " << broken.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, SavedCorpus,
                         testing::Values(CorpusCase{"script_reader", fuzz::ScriptReaderInput},
                                         CorpusCase{"display", fuzz::DisplayInput},
                                         CorpusCase{"whole_run", fuzz::WholeRunInput}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.target); });

}  // namespace
