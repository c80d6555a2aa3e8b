/*
 * Finds a user's folder by going through its sources from the most specific to the plainest: the
 * user-dirs.dirs text, the environment, then a fallback under the home folder. UserFolders reaches
 * the environment and the files only through the two functions it is given, and UserDirIn works on
 * text alone. A value from the text or the environment passes through FolderOfValue, which expands
 * $HOME or refuses it, and a refused value lets the next source decide.
 */
#include "host/sdl/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform::sdl {
namespace {

// user-dirs.dirs is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kUserDirsLimitBytes = 64 * 1024;

// An empty path is not absolute, so a variable that is set but empty counts like an unset one
// wherever this is asked.
bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// "/home/ann/" and "/home/ann" are one folder; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> UserDatabaseHome() {
  // sysconf gives -1 when the system names no size. An entry too long for the buffer makes
  // getpwuid_r fail, which ends as none.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return std::nullopt;
  }
  // pw_dir points into buffer, which goes when this returns: hence the copy.
  return std::string(found->pw_dir);
}

// One line NAME="VALUE" as the shell reads it, the value's backslashes
// escaping the character after them; none for a line of another form.
std::optional<std::string> QuotedValueOf(std::string_view line, std::string_view variable) {
  std::size_t at = line.find_first_not_of(" \t");
  // Only the start of the name is compared here. A longer name, as XDG_VIDEOS_DIR_OLD for
  // XDG_VIDEOS_DIR, falls out at the next step, where _ stands instead of =.
  if (at == std::string_view::npos || line.compare(at, variable.size(), variable) != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + variable.size());
  if (at == std::string_view::npos || line[at] != '=') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string_view::npos || line[at] != '"') return std::nullopt;
  std::string value;
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    // The escaped character is taken unseen by the loop's test, so \" adds a quote to the value
    // instead of ending it.
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    value.push_back(line[at]);
  }
  if (at >= line.size()) return std::nullopt;  // no closing quote
  // Blanks and the carriage return of a CRLF line may follow the closing quote; anything else,
  // even a comment, refuses the line.
  if (line.find_first_not_of(" \t\r", at + 1) != std::string_view::npos) return std::nullopt;
  return value;
}

// "$HOME" alone or followed by "/..." is the home folder; anything else
// must be absolute.
std::optional<std::string> FolderOfValue(const std::string& value, const std::string& home) {
  constexpr std::string_view kHome = "$HOME";
  // The character after $HOME must end the name: with home /home/ann, "$HOME/Videos" gives
  // /home/ann/Videos, while "$HOMES/Videos" is no absolute path and gives none.
  if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    return WithoutTrailingSlashes(home + value.substr(kHome.size()));
  }
  if (!IsAbsolute(value)) return std::nullopt;
  return WithoutTrailingSlashes(value);
}

}  // namespace

EnvironmentLookUp ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string(value);
    if (std::string_view(name) == "HOME") return UserDatabaseHome();
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> UserDirIn(std::string_view text, std::string_view name, const std::string& home) {
  const std::string variable = "XDG_" + std::string(name) + "_DIR";
  std::optional<std::string> folder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read; the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (const auto value = QuotedValueOf(line, variable)) {
      // A later line replaces the folder only when its own value is accepted; a relative one
      // leaves the earlier folder standing.
      if (auto found = FolderOfValue(*value, home)) folder = std::move(found);
    }
  }
  return folder;
}

std::optional<std::string> UserFolders::Home() const {
  const auto home = lookUp_("HOME");
  if (!home || !IsAbsolute(*home)) return std::nullopt;
  return WithoutTrailingSlashes(*home);
}

std::optional<std::string> UserFolders::ConfigHome() const {
  if (const auto configHome = lookUp_("XDG_CONFIG_HOME"); configHome && IsAbsolute(*configHome)) {
    return WithoutTrailingSlashes(*configHome);
  }
  const auto home = Home();
  if (!home) return std::nullopt;
  return WithoutTrailingSlashes(*home + "/.config");
}

std::optional<std::string> UserFolders::Folder(std::string_view name, std::string_view fallback) const {
  const auto home = Home();
  // Asked first, so without a home folder even an absolute path in the environment is not used.
  if (!home) return std::nullopt;
  if (const auto configHome = ConfigHome()) {
    const TextFileRead dirs = read_(*configHome + "/user-dirs.dirs");
    if (dirs.outcome == TextFileRead::Outcome::Read) {
      // A file that is missing, unreadable or silent about this name is no error: the search goes
      // on below.
      if (auto folder = UserDirIn(dirs.text, name, *home)) return folder;
    }
  }
  // The desktop's lookup reads the file into the shell's own variables, so a
  // value the file does not set comes from the environment.
  const std::string variable = "XDG_" + std::string(name) + "_DIR";
  if (const auto value = lookUp_(variable.c_str())) {
    if (auto folder = FolderOfValue(*value, *home)) return folder;
  }
  return WithoutTrailingSlashes(*home + "/" + std::string(fallback));
}

UserFolders UserFoldersOfThisProcess() {
  return UserFolders(ProcessEnvironment(),
                     [](const std::string& path) { return ReadTextFile(path, kUserDirsLimitBytes); });
}

}  // namespace platform::sdl
