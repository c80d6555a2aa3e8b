#pragma once
// The user's own folders as the desktop names them: the home folder, the
// folder for settings, and the pictures and videos folders of user-dirs.dirs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/sdl/text_file_reading.h"

namespace platform::sdl {

// The value of an environment variable, or none.
using EnvironmentLookUp = std::function<std::optional<std::string>(const char*)>;

// The process's own environment; HOME, when it is unset or empty, from the
// user's entry in the system's user database.
EnvironmentLookUp ProcessEnvironment();

// The folder a line XDG_<name>_DIR="..." of a user-dirs.dirs text gives, the
// last such line counting, as the desktop's own lookup reads it: "$HOME" at
// the start stands for home, and any other value must be absolute. Comments,
// other names and lines of another form are passed by. Home is the home
// folder, absolute; none when the text gives no folder.
std::optional<std::string> UserDirIn(std::string_view text, std::string_view name, const std::string& home);

class UserFolders {
 public:
  UserFolders(EnvironmentLookUp lookUp, TextFileReader read) : lookUp_(std::move(lookUp)), read_(std::move(read)) {}

  // $HOME; none when it is not an absolute path.
  std::optional<std::string> Home() const;
  // $XDG_CONFIG_HOME when it is absolute, else ~/.config.
  std::optional<std::string> ConfigHome() const;
  // The folder `xdg-user-dir NAME` names (NAME as PICTURES or VIDEOS):
  // XDG_<NAME>_DIR from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else
  // from the environment, else ~/<fallback>. None without a home folder.
  std::optional<std::string> Folder(std::string_view name, std::string_view fallback) const;

 private:
  EnvironmentLookUp lookUp_;
  TextFileReader read_;
};

// The folders of the user this process runs for, from its environment and
// its files.
UserFolders UserFoldersOfThisProcess();

}  // namespace platform::sdl
