#pragma once
// The settings file of a run, ~/.config/kelmorandite/settings: read at the
// start, and written again when the window's size or fullscreen changes.

#include <chrono>
#include <optional>
#include <string>

#include "host/sdl/settings_file.h"
#include "host/sdl/text_file_reading.h"
#include "host/sdl/user_folders.h"
#include "host/sdl/window_settings.h"

namespace platform::sdl {

// The settings file of a run. A file that cannot be read, or is not a
// settings file, is never written by the run that found it so: the user's
// lines are worth more than a window size.
class KeptSettings {
 public:
  using Clock = std::chrono::steady_clock;
  // A window's size comes in a stream while the window is dragged; it is
  // written once it has held this long.
  static constexpr std::chrono::milliseconds kSettleTime{500};
  // More than a settings file ever holds.
  static constexpr std::size_t kLimitBytes = 64 * 1024;

  // Keeps nothing: a run without a settings file.
  KeptSettings() = default;

  // The settings at path, read with read. A missing file is a new one,
  // written at the first change. A file that cannot be read or is not a
  // settings file gives one line in problem and keeps nothing; unknown keys
  // give one line in problem and are kept.
  static KeptSettings Load(const std::string& path, const TextFileReader& read, std::string& problem);

  bool Keeps() const { return path_.has_value(); }
  const std::optional<std::string>& Path() const { return path_; }

  // The file's settings over those settings already hold.
  void ApplyTo(WindowSettings& settings) const { text_.ApplyTo(settings); }
  // The size the window had when the file was last written.
  std::optional<WindowSize> LastWindowSize() const { return text_.LastWindowSize(); }

  // Fullscreen was turned on or off: written at once.
  void NoteFullscreen(bool on);
  // The window now has this size: written once it has settled.
  void NoteWindowSize(WindowSize size, Clock::time_point now);
  // Writes a size that has settled by now.
  void WriteIfDue(Clock::time_point now);
  // Writes what is not written yet: the run's end.
  void WriteNow();

  // Why the last write failed; empty when the file holds every change.
  const std::string& Failure() const { return failure_; }
  // The failure of a write since the last call, once: for the title.
  std::optional<std::string> NewFailure();

 private:
  void Write();

  std::optional<std::string> path_;
  SettingsText text_;
  bool pending_ = false;
  Clock::time_point changedAt_{};
  std::string failure_;
  bool failureTold_ = true;
};

// The user's settings file, $XDG_CONFIG_HOME/kelmorandite/settings (or
// ~/.config/...), loaded from the file system; problem as for
// KeptSettings::Load, or that there is no home folder to keep them in.
KeptSettings UsersKeptSettings(const UserFolders& folders, std::string& problem);

}  // namespace platform::sdl
