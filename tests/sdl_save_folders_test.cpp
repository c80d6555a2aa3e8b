// Where the window's files go: the folder chosen or the desktop's, made when
// missing, then the working folder, and a message naming every folder tried.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/sdl/save_folders.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::FoldersToTry;
using platform::sdl::MakeFolder;
using platform::sdl::SaveInFirstFolder;

// Tests on a real disk how a place for a saved file is found: candidate folders are listed from
// the settings and the home folder, with the working folder last, then made and offered in turn
// until one takes the file. A regular file, a-file, serves as the obstacle beneath which no folder
// can be made. Lambdas play the saver and the environment, so neither a read-only disk nor the
// user's own home is needed.
class SaveFolders : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::FreshTestFolder(KEL_BINARY_DIR, "save-folders");
    std::ofstream(folder_ / "a-file") << "mine\n";
  }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(SaveFolders, AreMadeWithTheFoldersAboveThemAndNothingIsEverRemoved) {
  std::string error;
  ASSERT_TRUE(MakeFolder(PathOf("Pictures/Kelmorandite"), 0755, error)) << error;
  EXPECT_TRUE(fs::is_directory(PathOf("Pictures/Kelmorandite")));
  struct stat status {};
  ASSERT_EQ(stat(PathOf("Pictures").c_str(), &status), 0);
  // 0022 picks out the write bits of group and others. The umask can only take bits away from
  // 0755, so 0755 and 0700 both pass; the check is on the parent, which was made only on the way.
  EXPECT_EQ(status.st_mode & 0022, 0u) << "made 0755 at most";
  EXPECT_TRUE(MakeFolder(PathOf("Pictures/Kelmorandite/"), 0755, error)) << "a folder already there is used";

  EXPECT_FALSE(MakeFolder(PathOf("a-file/Kelmorandite"), 0755, error));
  EXPECT_EQ(error, "cannot make " + PathOf("a-file/Kelmorandite") + ": Not a directory");
  fs::create_directories(PathOf("made"));
  std::ofstream(PathOf("made/a-file")) << "also mine\n";
  EXPECT_FALSE(MakeFolder(PathOf("made/a-file/deeper"), 0755, error));
  EXPECT_TRUE(fs::is_regular_file(PathOf("made/a-file")));
  EXPECT_TRUE(fs::is_regular_file(PathOf("a-file")));
}

TEST_F(SaveFolders, TakeTheFileInTheFirstFolderThatHoldsItAndSayWhyNotTheOnesBefore) {
  struct Attempt {
    const char* name;
    std::vector<std::string> folders;
    bool saved;
    std::string savedIn;
    std::string refusals;
  };
  const std::string unmakeable = PathOf("a-file/Kelmorandite");
  const std::string refusing = PathOf("refusing");
  const std::string good = PathOf("good");
  const std::string cannotMake = "cannot make " + unmakeable + ": Not a directory";
  const std::string cannotWrite = "cannot write " + refusing + ": Read-only file system";
  // In the last row the unmakeable folder gives the first reason and the lambda the second, joined
  // in the order tried. In the first row the refusing folder stands after the one that succeeds,
  // so it adds no reason.
  for (const Attempt& attempt : std::vector<Attempt>{
           {"the first", {good, refusing}, true, good, ""},
           {"after one that cannot be made", {unmakeable, good}, true, good, cannotMake},
           {"after one that refuses the file", {refusing, good}, true, good, cannotWrite},
           {"none", {unmakeable, refusing}, false, "", cannotMake + "; " + cannotWrite},
       }) {
    std::string savedIn;
    std::string refusals;
    const bool saved = SaveInFirstFolder(
        attempt.folders,
        [&](const std::string& folder, std::string& error) {
          // An unmakeable folder offered here would be accepted and land in savedIn, so the
          // expected values also show that the saver runs only for folders that could be made.
          if (folder == refusing) {
            error = "cannot write " + folder + ": Read-only file system";
            return false;
          }
          savedIn = folder;
          return true;
        },
        refusals);
    EXPECT_EQ(saved, attempt.saved) << attempt.name;
    EXPECT_EQ(savedIn, attempt.savedIn) << attempt.name;
    EXPECT_EQ(refusals, attempt.refusals) << attempt.name;
  }
  // Nothing in the test makes this folder: SaveInFirstFolder did, before offering it.
  EXPECT_TRUE(fs::is_directory(good));
}

TEST_F(SaveFolders, EndInTheWorkingFolderByItsName) {
  // The working folder belongs to the whole process, so it is put back at the end; a failed EXPECT
  // does not return early and skip that.
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  // Read back from the system, since its spelling can differ from folder_ where a symbolic link is
  // on the way.
  const std::string working = fs::current_path().string();
  EXPECT_EQ(FoldersToTry(std::nullopt), std::vector<std::string>{working});
  EXPECT_EQ(FoldersToTry("/srv/shots"), (std::vector<std::string>{"/srv/shots", working}));
  EXPECT_EQ(FoldersToTry("."), std::vector<std::string>{"."}) << "the working folder is tried once";

  const auto desktopWithHome = [](std::string home) {
    return platform::sdl::UserFolders(
        [home](const char* name) -> std::optional<std::string> {
          if (std::string_view(name) == "HOME") return home;
          return std::nullopt;
        },
        [](const std::string&) { return platform::sdl::TextFileRead{}; });
  };
  platform::sdl::WindowSettings settings;
  settings.videosFolder = "/srv/films";
  const platform::sdl::SaveFolders folders = platform::sdl::SaveFoldersFor(settings, desktopWithHome(working));
  EXPECT_EQ(folders.pictures, (std::vector<std::string>{working + "/Pictures/Kelmorandite", working}));
  EXPECT_EQ(folders.videos, (std::vector<std::string>{"/srv/films", working}));
  // A home folder that is not there is not made.
  const platform::sdl::SaveFolders homeless = platform::sdl::SaveFoldersFor({}, desktopWithHome(working + "/gone"));
  EXPECT_EQ(homeless.pictures, std::vector<std::string>{working});
  EXPECT_EQ(homeless.videos, std::vector<std::string>{working});
  fs::current_path(before);
}

}  // namespace

#endif  // !KEL_NO_WINDOW
