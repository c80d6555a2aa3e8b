#pragma once
// Where the window's screenshots and videos go: the user's pictures and
// videos folders (or the folders the user chose), else the working folder.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/user_folders.h"
#include "host/sdl/window_settings.h"

namespace platform::sdl {

// Makes folder, and each folder above it that is missing, with mode (less
// the process's umask); a folder already there is used as it is, and
// nothing is ever removed, not even a folder made here when a later one
// fails. False with "cannot make FOLDER: the system's reason".
bool MakeFolder(const std::string& folder, mode_t mode, std::string& error);

// The folders a kind of file is saved in, in the order they are tried.
struct SaveFolders {
  std::vector<std::string> pictures{"."};
  std::vector<std::string> videos{"."};
};

// The folder chosen, when there is one, then the working folder.
std::vector<std::string> FoldersToTry(const std::optional<std::string>& chosen);

// The folders the settings choose, else Kelmorandite/ in the user's
// pictures and videos folders when the home folder is there; each then the
// working folder.
SaveFolders SaveFoldersFor(const WindowSettings& settings, const UserFolders& folders);

// Tries saveIn in each folder in turn, made first when missing (mode 0755),
// until one takes the file. Each folder that did not is told in refusals,
// "cannot make ...: ...; cannot write ...: ...", so that a file saved in the
// working folder says why it is not where it was looked for, and a file not
// saved at all names every folder tried.
bool SaveInFirstFolder(const std::vector<std::string>& folders,
                       const std::function<bool(const std::string& folder, std::string& error)>& saveIn,
                       std::string& refusals);

// " (refusals)" after the message of a file saved, when a folder before refused it.
std::string RefusalsNote(const std::string& refusals);

}  // namespace platform::sdl
