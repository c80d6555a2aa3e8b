#pragma once
// The text of the settings file: one key=value a line and # comments, read
// into the window's settings and rewritten with every line it does not own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/window_settings.h"

namespace platform::sdl {

// The keys of the file and what each takes.
inline constexpr std::string_view kScalingKey = "scaling";           // sharp, integer or nearest
inline constexpr std::string_view kFullscreenKey = "fullscreen";     // yes or no: at the start
inline constexpr std::string_view kRestKey = "rest-when-minimized";  // yes or no
inline constexpr std::string_view kWindowSizeKey = "window-size";    // WIDTHxHEIGHT, the last one
inline constexpr std::string_view kPicturesKey = "pictures";         // a folder, or empty
inline constexpr std::string_view kVideosKey = "videos";             // a folder, or empty

// The window's size in the desktop's units, as the window is opened.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// "WIDTHxHEIGHT", each a whole number, at least 640 x 480 (the window's
// least size) and at most 16384 on a side; none for anything else.
std::optional<WindowSize> WindowSizeNamed(std::string_view text);
std::string NameOf(WindowSize size);

// The settings file as lines. A line is blank, a comment (its first
// character that is not a blank is #) or key=value, blanks around the key
// and the value not counting. A key the program does not know is kept with
// its line, as every comment and blank line is, so that a later version's
// settings and the user's notes survive a rewrite; a known key's line is
// replaced by key=value when its value changes, and a key not yet in the
// file is added at its end.
class SettingsText {
 public:
  // The text of a new file: what the file is, and each key the user may
  // set, with its default.
  SettingsText();

  // The file's text; none, with "line N: why" in problem, when a line is
  // neither blank, a comment nor key=value, a known key has a value it does
  // not take, or a known key is given twice.
  static std::optional<SettingsText> Parse(std::string_view text, std::string& problem);

  // The settings the file gives, over those settings already hold.
  void ApplyTo(WindowSettings& settings) const;
  std::optional<WindowSize> LastWindowSize() const;
  // The keys on lines of the form key=value that the program does not know.
  std::vector<std::string> UnknownKeys() const;

  // The key's value from now on; false when it was that already.
  bool Set(std::string_view key, std::string_view value);
  std::optional<std::string> ValueOf(std::string_view key) const;

  // Every line, each ended by a newline.
  std::string Text() const;

 private:
  struct Line {
    std::string text;  // as it stands in the file
    std::string key;   // empty on a blank or comment line
    std::string value;
  };
  const Line* Find(std::string_view key) const;

  std::vector<Line> lines_;
};

// The words the file takes for yes and no: yes, true, on, 1 and no, false,
// off, 0, in any case.
std::optional<bool> SwitchNamed(std::string_view word);
std::string_view NameOfSwitch(bool on);

}  // namespace platform::sdl
