#include "host/sdl/save_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/quoted_text.h"

namespace platform::sdl {
namespace {

constexpr mode_t kSaveFolderMode = 0755;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The working folder by its absolute name, so that a message says which it is.
std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

}  // namespace

bool MakeFolder(const std::string& folder, mode_t mode, std::string& error) {
  if (IsFolder(folder)) return true;
  // From the top down, each missing step made in the one above it.
  std::string step;
  std::size_t at = 0;
  while (at != std::string::npos) {
    const std::size_t next = folder.find('/', at + 1);
    step = folder.substr(0, next);
    at = next;
    if (step.empty() || step.back() == '/' || IsFolder(step)) continue;
    if (mkdir(step.c_str(), mode) != 0 && !(errno == EEXIST && IsFolder(step))) {
      const int reason = errno == EEXIST ? ENOTDIR : errno;
      error = "cannot make " + Escaped(folder) + ": " + std::strerror(reason);
      return false;
    }
  }
  return true;
}

std::vector<std::string> FoldersToTry(const std::optional<std::string>& chosen) {
  const std::string working = WorkingFolder();
  std::vector<std::string> folders;
  if (chosen && !chosen->empty()) {
    folders.push_back(*chosen);
    std::error_code error;
    if (std::filesystem::equivalent(*chosen, working, error)) return folders;
  }
  folders.push_back(working);
  return folders;
}

// The desktop's folders are made below the home folder, never the home
// folder itself: an account whose home is not there (a system user's
// /nonexistent) saves in the working folder.
SaveFolders SaveFoldersFor(const WindowSettings& settings, const UserFolders& folders) {
  const auto home = folders.Home();
  const auto ours = [&](std::optional<std::string> folder) -> std::optional<std::string> {
    if (!folder || !home || !IsFolder(*home)) return std::nullopt;
    return *folder + "/Kelmorandite";
  };
  return SaveFolders{
      FoldersToTry(settings.picturesFolder ? settings.picturesFolder : ours(folders.Folder("PICTURES", "Pictures"))),
      FoldersToTry(settings.videosFolder ? settings.videosFolder : ours(folders.Folder("VIDEOS", "Videos")))};
}

bool SaveInFirstFolder(const std::vector<std::string>& folders,
                       const std::function<bool(const std::string& folder, std::string& error)>& saveIn,
                       std::string& refusals) {
  refusals.clear();
  for (const std::string& folder : folders) {
    std::string error;
    if (MakeFolder(folder, kSaveFolderMode, error) && saveIn(folder, error)) return true;
    if (!refusals.empty()) refusals += "; ";
    refusals += error;
  }
  return false;
}

std::string RefusalsNote(const std::string& refusals) {
  if (refusals.empty()) return {};
  return " (" + refusals + ")";
}

}  // namespace platform::sdl
