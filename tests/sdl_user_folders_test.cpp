// The user's folders as the desktop names them: user-dirs.dirs read as the
// desktop's own lookup reads it, with the environment and the files handed in.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <map>
#include <optional>
#include <string>

#include "host/sdl/user_folders.h"

namespace {

using platform::sdl::TextFileRead;
using platform::sdl::UserDirIn;
using platform::sdl::UserFolders;

// Checks how the user's folders are found, first from bare text and then from a whole desktop. The
// table gives UserDirIn one user-dirs.dirs text per row and compares the folder it finds. The
// later tests build a UserFolders over a Desktop, whose maps take the place of the real
// environment and disk. They change those maps between lookups, and as each lookup makes a fresh
// UserFolders, it works from the maps as they then stand.
struct UserDirCase {
  const char* name;
  const char* text;
  // Holds nullopt where the text gives no usable folder, which is not the same as an empty path.
  std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const UserDirCase& c, std::ostream* out) { *out << c.name; }

class UserDirsFile : public testing::TestWithParam<UserDirCase> {};

TEST_P(UserDirsFile, GivesThePicturesFolderAsTheDesktopsLookupDoes) {
  EXPECT_EQ(UserDirIn(GetParam().text, "PICTURES", "/home/ann"), GetParam().expected);
}

// The C++ escapes hide what the lookup sees: the file text $HOME/a \"b\" \\c must come out as
// /home/ann/a "b" \c. Of several lines for one folder the last usable one wins, so /first then
// /second gives /second, but /good then a relative path stays /good.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirsFile,
    testing::Values(
        UserDirCase{"HomeRelative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        UserDirCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
        UserDirCase{"HomeItself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ann"},
        UserDirCase{"BlanksAroundTheEqualsSign", "  XDG_PICTURES_DIR = \"$HOME/Pics\"  \n", "/home/ann/Pics"},
        UserDirCase{"EscapedQuoteAndBackslash", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n",
                    "/home/ann/a \"b\" \\c"},
        UserDirCase{"NoNewlineAtTheEnd", "XDG_PICTURES_DIR=\"/p\"", "/p"},
        UserDirCase{"CarriageReturnAtTheEnd", "XDG_PICTURES_DIR=\"/p\"\r\n", "/p"},
        UserDirCase{"TheLastLineCounts", "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"\n", "/second"},
        UserDirCase{"ABadLineLeavesTheOneBefore", "XDG_PICTURES_DIR=\"/good\"\nXDG_PICTURES_DIR=\"relative\"\n",
                    "/good"},
        UserDirCase{"Missing", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", std::nullopt},
        UserDirCase{"Empty", "", std::nullopt},
        UserDirCase{"Commented", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        UserDirCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
        UserDirCase{"NoClosingQuote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
        UserDirCase{"SomethingAfterTheQuote", "XDG_PICTURES_DIR=\"$HOME/P\" x\n", std::nullopt},
        UserDirCase{"Relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        UserDirCase{"AnotherVariableOfHome", "XDG_PICTURES_DIR=\"$HOMEX/P\"\n", std::nullopt},
        UserDirCase{"ALongerName", "XDG_PICTURES_DIRS=\"/p\"\n", std::nullopt},
        UserDirCase{"NoEqualsSign", "XDG_PICTURES_DIR \"/p\"\n", std::nullopt}),
    [](const testing::TestParamInfo<UserDirCase>& row) { return std::string(row.param.name); });

// A desktop handed in: its environment and the files it holds.
struct Desktop {
  std::map<std::string, std::string> environment;
  std::map<std::string, std::string> files;
  // Serves as a set of the paths asked for; the values stay empty.
  std::map<std::string, std::string> lookedFor;

  // Both lambdas hold this Desktop's address, so the UserFolders must not outlive it. The tests
  // use each one within a single expression.
  UserFolders Folders() {
    return UserFolders(
        [this](const char* name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          // Keeps an unset variable apart from one set to an empty string, which a later test
          // hands in as HOME.
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        [this](const std::string& path) {
          // Noted before the search, so that a file that is not there is recorded too.
          lookedFor[path] = "";
          const auto found = files.find(path);
          if (found == files.end()) return TextFileRead{};
          return TextFileRead{TextFileRead::Outcome::Read, found->second, {}};
        });
  }
};

TEST(UserFolders, ComeFromUserDirsInTheConfigFolderThenTheEnvironmentThenTheHomeFolder) {
  // The slash at the end of HOME must not be doubled: the results below hold /home/ann/Pictures
  // and /home/ann/.config.
  Desktop desktop{{{"HOME", "/home/ann/"}}, {}, {}};
  EXPECT_EQ(desktop.Folders().Folder("PICTURES", "Pictures"), "/home/ann/Pictures");
  EXPECT_EQ(desktop.Folders().ConfigHome(), "/home/ann/.config");
  EXPECT_TRUE(desktop.lookedFor.count("/home/ann/.config/user-dirs.dirs"));

  desktop.environment["XDG_PICTURES_DIR"] = "/from/the/environment";
  EXPECT_EQ(desktop.Folders().Folder("PICTURES", "Pictures"), "/from/the/environment");

  // The variable set above is still there, so this shows that the file goes before the
  // environment.
  desktop.files["/home/ann/.config/user-dirs.dirs"] = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(desktop.Folders().Folder("PICTURES", "Pictures"), "/home/ann/Bilder");
  // Neither the file nor the environment names a videos folder, so the fallback name is put under
  // the home folder.
  EXPECT_EQ(desktop.Folders().Folder("VIDEOS", "Videos"), "/home/ann/Videos");

  // The old file stays in the map, so the videos answer can change from /home/ann/Videos only if
  // the new config folder is read.
  desktop.environment["XDG_CONFIG_HOME"] = "/etc/ann";
  desktop.files["/etc/ann/user-dirs.dirs"] = "XDG_VIDEOS_DIR=\"/srv/films\"\n";
  EXPECT_EQ(desktop.Folders().Folder("VIDEOS", "Videos"), "/srv/films");
  EXPECT_EQ(desktop.Folders().ConfigHome(), "/etc/ann");
}

TEST(UserFolders, IgnoreARelativeConfigFolderAndHaveNoneWithoutAnAbsoluteHome) {
  Desktop relative{{{"HOME", "/home/bo"}, {"XDG_CONFIG_HOME", "config"}}, {}, {}};
  EXPECT_EQ(relative.Folders().ConfigHome(), "/home/bo/.config");

  // An empty HOME and a relative one both count as no home, and everything built on it is then
  // missing too.
  for (const char* home : {"", "home/bo"}) {
    Desktop homeless{{{"HOME", home}}, {}, {}};
    EXPECT_EQ(homeless.Folders().Home(), std::nullopt) << home;
    EXPECT_EQ(homeless.Folders().ConfigHome(), std::nullopt) << home;
    EXPECT_EQ(homeless.Folders().Folder("PICTURES", "Pictures"), std::nullopt) << home;
  }
  // An absolute config folder is enough by itself; HOME is not set here at all.
  Desktop configOnly{{{"XDG_CONFIG_HOME", "/etc/cy"}}, {}, {}};
  EXPECT_EQ(configOnly.Folders().ConfigHome(), "/etc/cy");
}

}  // namespace

#endif  // !KEL_NO_WINDOW
