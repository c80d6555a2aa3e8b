// The settings file: its lines read into the window's settings, rewritten
// with every line it does not own, never written when it could not be read,
// and under the environment's variables.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/sdl/kept_settings.h"
#include "host/sdl/settings_file.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::KeptSettings;
using platform::sdl::ScalingChoice;
using platform::sdl::SettingsText;
using platform::sdl::TextFileRead;
using platform::sdl::WindowSettings;
using platform::sdl::WindowSize;
using Clock = KeptSettings::Clock;

// Follows the window's settings from text to disk and back: parsing gives lines that are applied
// over the defaults, edits change single lines, and KeptSettings loads a file, notes changes and
// writes them out. A file that is missing may be made later, while one that is unreadable or wrong
// is left untouched for the whole run. The last test lays environment variables over the file's
// values. Times, file readers and environments are handed in where a case needs them, so nothing
// sleeps or depends on the user's own setup.
WindowSettings Applied(const SettingsText& text) {
  WindowSettings settings;
  text.ApplyTo(settings);
  return settings;
}

TEST(SettingsText, GivesEachKnownKeyOverTheDefaults) {
  std::string problem;
  // One text mixes the spellings the parser takes: blanks around the equals sign, a capital
  // letter, a carriage return before the newline, and off for no.
  const auto text = SettingsText::Parse(
      "# mine\n"
      "scaling = integer\n"
      "fullscreen=Yes\r\n"
      "rest-when-minimized=off\n"
      "\n"
      "window-size=1000x750\n"
      "pictures=/srv/shots\n"
      "videos=\n",
      problem);
  ASSERT_TRUE(text) << problem;
  const WindowSettings settings = Applied(*text);
  EXPECT_EQ(settings.scaling, ScalingChoice::integer);
  EXPECT_TRUE(settings.startFullscreen);
  EXPECT_FALSE(settings.restWhenMinimized);
  EXPECT_EQ(settings.picturesFolder, "/srv/shots");
  EXPECT_EQ(settings.videosFolder, std::nullopt);  // empty: the desktop's own folder
  // The window size is asked of the text itself; ApplyTo has no part in this check.
  EXPECT_EQ(text->LastWindowSize(), (WindowSize{1000, 750}));
  EXPECT_TRUE(text->UnknownKeys().empty());

  // An empty text is a valid file with no keys, so it parses and leaves the defaults standing.
  const auto empty = SettingsText::Parse("", problem);
  ASSERT_TRUE(empty);
  EXPECT_EQ(Applied(*empty).scaling, ScalingChoice::sharp);
  EXPECT_EQ(empty->LastWindowSize(), std::nullopt);
}

struct BadFileCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* text;
  const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFileCase. Failures then show the case's name in place of its raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class BadSettingsText : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadSettingsText, IsRefusedWithTheLineAndWhy) {
  std::string problem;
  EXPECT_FALSE(SettingsText::Parse(GetParam().text, problem));
  EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadSettingsText,
    testing::Values(
        BadFileCase{"NotKeyEqualsValue", "# fine\nfullscreen\n", "line 2: \"fullscreen\" is not key=value"},
        BadFileCase{"NoKey", "=yes\n", "line 1: \"=yes\" is not key=value"},
        BadFileCase{"ABlankInTheKey", "full screen=yes\n", "line 1: \"full screen=yes\" is not key=value"},
        BadFileCase{"UnknownScaling", "scaling=smooth\n", "line 1: \"smooth\": scaling is sharp, integer or nearest"},
        BadFileCase{"NotASwitch", "fullscreen=maybe\n", "line 1: \"maybe\": fullscreen is yes or no"},
        BadFileCase{"WindowTooSmall", "window-size=400x300\n",
                    "line 1: \"400x300\": window-size is WIDTHxHEIGHT, from 640x480 to 16384x16384"},
        BadFileCase{"WindowTooLarge", "window-size=20000x480\n",
                    "line 1: \"20000x480\": window-size is WIDTHxHEIGHT, from 640x480 to 16384x16384"},
        BadFileCase{"WindowNotANumber", "window-size=wide\n",
                    "line 1: \"wide\": window-size is WIDTHxHEIGHT, from 640x480 to 16384x16384"},
        BadFileCase{"RelativeFolder", "videos=Videos\n", "line 1: \"Videos\": videos is an absolute folder, or empty"},
        BadFileCase{"GivenTwice", "scaling=sharp\nscaling=nearest\n", "line 2: scaling is given a second time"}),
    [](const testing::TestParamInfo<BadFileCase>& row) { return std::string(row.param.name); });

TEST(SettingsText, RefusesANulByte) {
  std::string problem;
  EXPECT_FALSE(SettingsText::Parse(std::string_view("scaling=sharp\n\0x\n", 17), problem));
  EXPECT_EQ(problem, "line 2: a NUL byte: not a text file");
}

TEST(SettingsText, RewritesOnlyTheLinesOfTheKeysThatChange) {
  const std::string mine =
      "# my settings\n"
      "  scaling = nearest   \n"
      "colour-scheme=amber\n"
      "\n"
      "window-size=800x600";
  std::string problem;
  auto text = SettingsText::Parse(mine, problem);
  ASSERT_TRUE(text) << problem;
  EXPECT_EQ(text->UnknownKeys(), std::vector<std::string>{"colour-scheme"});
  EXPECT_EQ(text->Text(), mine + "\n");  // as it was, now ended by a newline

  // Set compares values, not spelling: nearest is already the value, so it returns false and the
  // blanks around it survive. A changed key is rewritten where it stands, and a key not yet
  // present goes at the end.
  EXPECT_FALSE(text->Set("scaling", "nearest"));  // its line stays as the user wrote it
  EXPECT_TRUE(text->Set("window-size", "1024x768"));
  EXPECT_TRUE(text->Set("fullscreen", "yes"));
  EXPECT_EQ(text->Text(),
            "# my settings\n"
            "  scaling = nearest   \n"
            "colour-scheme=amber\n"
            "\n"
            "window-size=1024x768\n"
            "fullscreen=yes\n");
}

TEST(SettingsText, OfANewFileReadsBackAsTheDefaults) {
  // The text a new file starts from has to agree with the defaults of WindowSettings, or the first
  // run and the next would behave differently.
  const SettingsText fresh;
  std::string problem;
  const auto again = SettingsText::Parse(fresh.Text(), problem);
  ASSERT_TRUE(again) << problem;
  const WindowSettings defaults;
  const WindowSettings read = Applied(*again);
  EXPECT_EQ(read.scaling, defaults.scaling);
  EXPECT_EQ(read.startFullscreen, defaults.startFullscreen);
  EXPECT_EQ(read.restWhenMinimized, defaults.restWhenMinimized);
  EXPECT_EQ(read.picturesFolder, std::nullopt);
  EXPECT_EQ(again->Text(), fresh.Text());
  // The newlines on both sides ask for a line of its own, so a mention inside a comment would not
  // count.
  EXPECT_NE(fresh.Text().find("\nscaling=sharp\n"), std::string::npos) << fresh.Text();
}

// Each case in a folder of its own.
class KeptSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::path(KEL_BINARY_DIR) / "kept-settings" / testing::UnitTest::GetInstance()->current_test_info()->name();
    // A settings file left by an earlier run would be loaded as if the user had written it, so the
    // folder is emptied first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Contents(const std::string& path) { return testing_support::WholeFile(path); }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so a Load on
  // the next line finds the whole text.
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static KeptSettings Load(const std::string& path, std::string& problem) {
    return KeptSettings::Load(
        path, [](const std::string& file) { return platform::sdl::ReadTextFile(file, KeptSettings::kLimitBytes); },
        problem);
  }

  fs::path folder_;
};

TEST_F(KeptSettingsFile, IsMadeWithItsPrivateFolderAtTheFirstChange) {
  const std::string path = PathOf("config/kelmorandite/settings");
  std::string problem;
  KeptSettings kept = Load(path, problem);
  EXPECT_EQ(problem, "");
  // A missing file is no problem: the settings are kept, and the file waits for something to
  // write.
  ASSERT_TRUE(kept.Keeps());
  EXPECT_EQ(kept.LastWindowSize(), std::nullopt);
  kept.WriteNow();
  EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";

  // A fullscreen change is written at once, with no call to WriteIfDue or WriteNow.
  kept.NoteFullscreen(true);
  ASSERT_TRUE(fs::exists(path));
  struct stat status {};
  ASSERT_EQ(stat(PathOf("config/kelmorandite").c_str(), &status), 0);
  // 0077 covers every permission of group and others: 0700 leaves 0 and passes, 0755 would leave
  // 055 and fail.
  EXPECT_EQ(status.st_mode & 0077, 0u) << "the settings folder is the user's alone";

  std::string again;
  // A second object reads the file, so the value checked comes from the disk and not from the
  // memory of the first.
  KeptSettings read = Load(path, again);
  EXPECT_EQ(again, "");
  WindowSettings settings;
  read.ApplyTo(settings);
  EXPECT_TRUE(settings.startFullscreen);
  EXPECT_EQ(settings.scaling, ScalingChoice::sharp);
}

TEST_F(KeptSettingsFile, WritesTheWindowSizeOnceItHasSettledAndAtTheEnd) {
  const std::string path = PathOf("settings");
  std::string problem;
  KeptSettings kept = Load(path, problem);
  const Clock::time_point start = Clock::now();
  kept.NoteWindowSize({700, 500}, start);
  kept.NoteWindowSize({800, 600}, start + std::chrono::milliseconds(100));
  // The latest size was noted at 100 ms. At 400 ms it has rested for 300 ms and is not yet
  // written; at 600 ms it has rested for 500 ms and is.
  kept.WriteIfDue(start + std::chrono::milliseconds(400));
  EXPECT_FALSE(fs::exists(path)) << "the size is still being dragged";
  kept.WriteIfDue(start + std::chrono::milliseconds(600));
  EXPECT_NE(Contents(path).find("\nwindow-size=800x600\n"), std::string::npos) << Contents(path);

  kept.NoteWindowSize({400, 300}, start);      // a window made too small, before it grows back
  kept.NoteWindowSize({23200, 23200}, start);  // and one too large to paint
  kept.NoteWindowSize({1024, 768}, start + std::chrono::seconds(1));
  // WriteNow does not wait for the size to settle, so the last one noted before closing is not
  // lost.
  kept.WriteNow();
  EXPECT_EQ(Load(path, problem).LastWindowSize(), (WindowSize{1024, 768}));
  EXPECT_EQ(kept.Failure(), "");
}

TEST_F(KeptSettingsFile, KeepsTheUsersOwnLinesAndSaysWhichKeysItDoesNotKnow) {
  const std::string path = PathOf("settings");
  const std::string mine = "# mine\nscaling=nearest\nfuture-key = 3\n";
  Put(path, mine);
  std::string problem;
  KeptSettings kept = Load(path, problem);
  // Here problem carries a notice, not a refusal: the file stays in use, and the change below is
  // still written to it.
  EXPECT_NE(problem.find("keys this version does not know, kept as they are: \"future-key\""), std::string::npos)
      << problem;
  kept.NoteFullscreen(true);
  EXPECT_EQ(Contents(path), mine + "fullscreen=yes\n");
}

TEST_F(KeptSettingsFile, ThatIsBadIsReportedInOneLineAndNeverWritten) {
  const std::string path = PathOf("settings");
  const std::string bad = "scaling=sharp\nwindow-size=huge\n# mine\n";
  Put(path, bad);
  std::string problem;
  KeptSettings kept = Load(path, problem);
  EXPECT_EQ(problem, "the settings " + path +
                         " are not used, nor written: line 2: \"huge\": window-size is WIDTHxHEIGHT, from 640x480 to "
                         "16384x16384");
  EXPECT_EQ(problem.find('\n'), std::string::npos);
  EXPECT_FALSE(kept.Keeps());
  // Each way to cause a write is tried in turn, and the file must still hold the same bytes
  // afterwards.
  kept.NoteFullscreen(true);
  kept.NoteWindowSize({800, 600}, Clock::now());
  kept.WriteNow();
  EXPECT_EQ(Contents(path), bad);
  WindowSettings settings;
  kept.ApplyTo(settings);
  EXPECT_EQ(settings.scaling, ScalingChoice::sharp);
}

TEST_F(KeptSettingsFile, ThatCannotBeReadIsReportedAndNeverWritten) {
  // A folder where the file should be, and a file the system will not read
  // (handed in: a run as root reads any file).
  fs::create_directories(PathOf("settings"));
  std::string problem;
  KeptSettings folder = Load(PathOf("settings"), problem);
  EXPECT_EQ(problem, "cannot read the settings " + PathOf("settings") +
                         ": Is a directory; using the defaults and leaving the file as it is");
  EXPECT_FALSE(folder.Keeps());
  folder.NoteFullscreen(true);
  // The folder must not have been replaced by a settings file.
  EXPECT_TRUE(fs::is_directory(PathOf("settings")));

  Put(PathOf("locked"), "fullscreen=yes\n");
  KeptSettings locked = KeptSettings::Load(
      PathOf("locked"),
      [](const std::string&) {
        return TextFileRead{TextFileRead::Outcome::Failed, {}, "Permission denied"};
      },
      problem);
  EXPECT_EQ(problem, "cannot read the settings " + PathOf("locked") +
                         ": Permission denied; using the defaults and leaving the file as it is");
  // The file says yes and this notes no, so a write would show in the contents.
  locked.NoteFullscreen(false);
  EXPECT_EQ(Contents(PathOf("locked")), "fullscreen=yes\n");

  // A FIFO would hold the start until someone wrote into it.
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(Load(PathOf("fifo"), problem).Keeps());
  EXPECT_EQ(problem, "cannot read the settings " + PathOf("fifo") +
                         ": not a regular file; using the defaults and leaving the file as it is");

  // One byte past the limit. The text is a single long comment, which would parse well, so its
  // size is the only ground for refusing it.
  Put(PathOf("large"), std::string(KeptSettings::kLimitBytes + 1, '#'));
  EXPECT_FALSE(Load(PathOf("large"), problem).Keeps());
  EXPECT_NE(problem.find("larger than 65536 bytes"), std::string::npos) << problem;
}

TEST_F(KeptSettingsFile, ThatCannotBeWrittenSaysSoOnceAndTriesAgainAtTheEnd) {
  Put(PathOf("not-a-folder"), "");
  std::string problem;
  KeptSettings kept = Load(PathOf("not-a-folder/kelmorandite/settings"), problem);
  // A parent that is a regular file counts at loading like a file not yet made; the trouble
  // appears only when the folder has to be created.
  ASSERT_TRUE(kept.Keeps()) << problem;
  kept.NoteFullscreen(true);
  const auto failure = kept.NewFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "cannot make " + PathOf("not-a-folder/kelmorandite") + ": Not a directory");
  // NewFailure hands out a message once, so that the same trouble is not reported over and over.
  // WriteNow then tries again and fails alike: Failure still tells the reason, while NewFailure
  // stays silent.
  EXPECT_EQ(kept.NewFailure(), std::nullopt);
  kept.WriteNow();
  EXPECT_EQ(kept.Failure(), *failure);
  EXPECT_EQ(kept.NewFailure(), std::nullopt);
}

TEST_F(KeptSettingsFile, OfTheUserAreInTheConfigFolderAndNeverMakeTheHomeFolder) {
  const auto desktop = [](std::map<std::string, std::string> environment) {
    return platform::sdl::UserFolders(
        [environment](const char* name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        [](const std::string&) { return TextFileRead{}; });
  };
  std::string problem;
  const KeptSettings kept = platform::sdl::UsersKeptSettings(desktop({{"HOME", folder_.string()}}), problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(kept.Path(), PathOf(".config/kelmorandite/settings"));
  // XDG_CONFIG_HOME takes the place of .config under the home folder, and then a home folder that
  // is not there does no harm.
  const KeptSettings elsewhere = platform::sdl::UsersKeptSettings(
      desktop({{"HOME", PathOf("gone")}, {"XDG_CONFIG_HOME", folder_.string()}}), problem);
  EXPECT_EQ(elsewhere.Path(), PathOf("kelmorandite/settings"));

  const KeptSettings homeless = platform::sdl::UsersKeptSettings(desktop({{"HOME", PathOf("gone")}}), problem);
  EXPECT_FALSE(homeless.Keeps());
  EXPECT_EQ(problem, "the home folder " + PathOf("gone") + " is not there: the settings are not kept");
  // With HOME unset the reason differs from that for a home folder which is named but missing.
  EXPECT_FALSE(platform::sdl::UsersKeptSettings(desktop({}), problem).Keeps());
  EXPECT_EQ(problem, "no home folder (HOME is not an absolute path): the settings are not kept");
}

TEST(KeptSettings, AreOverriddenByTheEnvironment) {
  std::string problem;
  auto text = SettingsText::Parse("scaling=nearest\nfullscreen=yes\nrest-when-minimized=no\npictures=/a\n", problem);
  ASSERT_TRUE(text) << problem;
  WindowSettings fromFile;
  text->ApplyTo(fromFile);
  const std::map<std::string, std::string> environment{{"KELMORANDITE_SCALING", "integer"},
                                                       {"KELMORANDITE_FULLSCREEN", "0"},
                                                       {"KELMORANDITE_PICTURES", "/b"},
                                                       {"KELMORANDITE_VIDEOS", ""}};
  const auto lookUp = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  // The file's settings go in as the base and each variable replaces one value: 0 turns fullscreen
  // off over the file's yes, while an empty videos variable leaves no folder set.
  const WindowSettings settings = platform::sdl::SettingsFromEnvironment(lookUp, fromFile);
  EXPECT_EQ(settings.scaling, ScalingChoice::integer);
  EXPECT_FALSE(settings.startFullscreen);
  EXPECT_FALSE(settings.restWhenMinimized);  // the file's, no variable set
  EXPECT_EQ(settings.picturesFolder, "/b");
  EXPECT_EQ(settings.videosFolder, std::nullopt);

  const WindowSettings badVariable = platform::sdl::SettingsFromEnvironment(
      [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "KELMORANDITE_SCALING") return "smooth";
        return std::nullopt;
      },
      fromFile);
  // A bad variable falls back to the file's nearest, not to the default sharp, and the warning
  // names the value really used.
  EXPECT_EQ(badVariable.scaling, ScalingChoice::nearest);
  ASSERT_EQ(badVariable.warnings.size(), 1u);
  EXPECT_EQ(badVariable.warnings[0], "KELMORANDITE_SCALING=smooth is not sharp, integer or nearest; using nearest");
}

}  // namespace

#endif  // !KEL_NO_WINDOW
