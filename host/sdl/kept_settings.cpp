#include "host/sdl/kept_settings.h"

#include <filesystem>
#include <system_error>

#include "host/output_file.h"
#include "host/quoted_text.h"
#include "host/sdl/save_folders.h"

namespace platform::sdl {
namespace {

// The settings folder is the user's alone, as the desktop's base folders are.
constexpr mode_t kSettingsFolderMode = 0700;

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : ", ") + Quoted(word);
  return joined;
}

}  // namespace

KeptSettings KeptSettings::Load(const std::string& path, const TextFileReader& read, std::string& problem) {
  problem.clear();
  KeptSettings kept;
  const TextFileRead file = read(path);
  if (file.outcome == TextFileRead::Outcome::Failed) {
    problem = "cannot read the settings " + Escaped(path) + ": " + file.reason +
              "; using the defaults and leaving the file as it is";
    return kept;
  }
  if (file.outcome == TextFileRead::Outcome::Read) {
    std::string why;
    auto text = SettingsText::Parse(file.text, why);
    if (!text) {
      problem = "the settings " + Escaped(path) + " are not used, nor written: " + why;
      return kept;
    }
    kept.text_ = std::move(*text);
    if (const auto unknown = kept.text_.UnknownKeys(); !unknown.empty()) {
      problem = "the settings " + Escaped(path) +
                " have keys this version does not know, kept as they are: " + Joined(unknown);
    }
  }
  kept.path_ = path;
  return kept;
}

void KeptSettings::NoteFullscreen(bool on) {
  if (!Keeps()) return;
  if (text_.Set(kFullscreenKey, NameOfSwitch(on))) pending_ = true;
  if (pending_) Write();
}

void KeptSettings::NoteWindowSize(WindowSize size, Clock::time_point now) {
  // Only a size the file takes back: not the moment a window made too small
  // has before it grows back, nor a window too large to paint.
  if (!Keeps() || !WindowSizeNamed(NameOf(size))) return;
  if (!text_.Set(kWindowSizeKey, NameOf(size))) return;
  pending_ = true;
  changedAt_ = now;
}

void KeptSettings::WriteIfDue(Clock::time_point now) {
  if (pending_ && now - changedAt_ >= kSettleTime) Write();
}

void KeptSettings::WriteNow() {
  if (pending_ || !failure_.empty()) Write();
}

std::optional<std::string> KeptSettings::NewFailure() {
  if (failureTold_ || failure_.empty()) return std::nullopt;
  failureTold_ = true;
  return failure_;
}

// Through a temporary beside the file, which takes its name once whole: a
// run that fails or is killed meanwhile leaves the settings as they were.
// A write that fails is tried again at the next change and at the end.
void KeptSettings::Write() {
  pending_ = false;
  std::string error;
  OutputFile out;
  const std::filesystem::path folder = std::filesystem::path(*path_).parent_path();
  if ((folder.empty() || MakeFolder(folder.string(), kSettingsFolderMode, error)) && out.Open(*path_, error) &&
      out.Write(text_.Text()) && out.Commit(error)) {
    failure_.clear();
    return;
  }
  if (out.Failed() && error.empty()) error = out.Failure();
  const bool firstOfItsKind = failure_ != error;
  failure_ = error;
  if (firstOfItsKind) failureTold_ = false;
}

// The settings folder is made below the home folder, never the home folder
// itself: an account whose home is not there keeps no settings.
KeptSettings UsersKeptSettings(const UserFolders& folders, std::string& problem) {
  const auto configHome = folders.ConfigHome();
  if (!configHome) {
    problem = "no home folder (HOME is not an absolute path): the settings are not kept";
    return {};
  }
  std::error_code error;
  const auto home = folders.Home();
  if (!std::filesystem::is_directory(*configHome, error) && !(home && std::filesystem::is_directory(*home, error))) {
    problem = "the home folder " + Escaped(home.value_or("")) + " is not there: the settings are not kept";
    return {};
  }
  return KeptSettings::Load(
      *configHome + "/kelmorandite/settings",
      [](const std::string& path) { return ReadTextFile(path, KeptSettings::kLimitBytes); }, problem);
}

}  // namespace platform::sdl
