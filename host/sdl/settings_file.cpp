/*
 * Turns the text of a settings file into a list of lines and back, so that comments, blank lines
 * and unknown keys survive a rewrite. Parse checks the values of known keys as it reads and stops
 * at the first bad line with a problem text. ApplyTo and LastWindowSize then convert the stored
 * words again, relying on that check. Set replaces or appends one line, and Text joins the lines.
 * No file is opened here: text comes in and goes out as strings.
 */
#include "host/sdl/settings_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "host/quoted_text.h"

namespace platform::sdl {
namespace {

// The least window size shows every pixel of the picture; above 16384 no
// desktop holds the window.
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;
constexpr int kLargestSide = 16384;

// Keys outside this list pass Parse with their values unchecked and may be repeated; a new setting
// needs its entry here and its check in RefusalOf.
constexpr std::array<std::string_view, 6> kKnownKeys{kScalingKey,    kFullscreenKey, kRestKey,
                                                     kWindowSizeKey, kPicturesKey,   kVideosKey};

constexpr std::string_view kFreshHead =
    "# Kelmorandite's settings, read at every start of the window and written\n"
    "# when the window's size or fullscreen changes. One key=value a line; a\n"
    "# line whose first character is # is a comment. Lines with other keys are\n"
    "# kept as they are. The environment variables (see kelmorandite(6))\n"
    "# override these for one run.\n"
    "#   scaling=sharp|integer|nearest, fullscreen=yes|no (at the start),\n"
    "#   rest-when-minimized=yes|no, window-size=WIDTHxHEIGHT (the last one),\n"
    "#   pictures=FOLDER, videos=FOLDER (absolute; empty: the desktop's own\n"
    "#   pictures and videos folders, under Kelmorandite/)\n";

// The carriage return counts as blank, so a file with CRLF line ends parses like any other. Text
// that is all blank gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsKnown(std::string_view key) { return std::find(kKnownKeys.begin(), kKnownKeys.end(), key) != kKnownKeys.end(); }

bool IsKeyCharacter(char c) {
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end pointer must be checked
  // too: "480x2" reads 480 but is refused. A number too large for int comes back as an error code.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Why a known key's value is refused; empty when it is taken.
std::string RefusalOf(std::string_view key, std::string_view value) {
  if (key == kScalingKey && !ScalingChoiceNamed(value)) return "scaling is sharp, integer or nearest";
  if ((key == kFullscreenKey || key == kRestKey) && !SwitchNamed(value)) return std::string(key) + " is yes or no";
  if (key == kWindowSizeKey && !WindowSizeNamed(value)) {
    // The limits are spelled out by hand here and must follow kLeastWidth, kLeastHeight and
    // kLargestSide when those change.
    return "window-size is WIDTHxHEIGHT, from 640x480 to 16384x16384";
  }
  if ((key == kPicturesKey || key == kVideosKey) && !value.empty() && value.front() != '/') {
    return std::string(key) + " is an absolute folder, or empty";
  }
  return {};
}

}  // namespace

std::optional<WindowSize> WindowSizeNamed(std::string_view text) {
  // Splits at the first small x: "800x600" gives 800 and 600, while "800X600" and "800 x 600" are
  // refused.
  const std::size_t by = text.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const auto width = WholeNumber(text.substr(0, by));
  const auto height = WholeNumber(text.substr(by + 1));
  if (!width || !height || *width < kLeastWidth || *height < kLeastHeight || *width > kLargestSide ||
      *height > kLargestSide) {
    return std::nullopt;
  }
  return WindowSize{*width, *height};
}

std::string NameOf(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::optional<bool> SwitchNamed(std::string_view word) {
  std::string lower;
  for (const char c : word) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

std::string_view NameOfSwitch(bool on) { return on ? "yes" : "no"; }

SettingsText::SettingsText() {
  std::string_view head = kFreshHead;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    lines_.push_back({std::string(head.substr(0, end)), {}, {}});
    // Every line of kFreshHead must end in a newline: without one, end would be npos, end + 1
    // would wrap to 0 and the loop would never finish.
    head.remove_prefix(end + 1);
  }
  // The values come from WindowSettings itself, so a fresh file states the real defaults. No
  // window size is set, so LastWindowSize gives nothing until one is.
  const WindowSettings defaults;
  Set(kScalingKey, NameOf(defaults.scaling));
  Set(kFullscreenKey, NameOfSwitch(defaults.startFullscreen));
  Set(kRestKey, NameOfSwitch(defaults.restWhenMinimized));
  Set(kPicturesKey, "");
  Set(kVideosKey, "");
}

std::optional<SettingsText> SettingsText::Parse(std::string_view text, std::string& problem) {
  SettingsText parsed;
  // The constructor filled in the fresh text; only the lines read may remain, so that a key the
  // file leaves out stays absent.
  parsed.lines_.clear();
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a final newline adds no empty line after
    // it.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.find('\0') != std::string_view::npos) {
      problem = where + "a NUL byte: not a text file";
      return std::nullopt;
    }
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') {
      parsed.lines_.push_back({std::string(line), {}, {}});
      continue;
    }
    const std::size_t equals = content.find('=');
    // Without an equals sign the key is cut to nothing and refused below. The first sign splits
    // the line, so "videos=/a=b" keeps "/a=b" as its value.
    const std::string_view key = Trimmed(content.substr(0, equals == std::string_view::npos ? 0 : equals));
    if (equals == std::string_view::npos || key.empty() || !std::all_of(key.begin(), key.end(), IsKeyCharacter)) {
      problem = where + Quoted(content) + " is not key=value";
      return std::nullopt;
    }
    const std::string_view value = Trimmed(content.substr(equals + 1));
    if (IsKnown(key)) {
      if (const std::string refusal = RefusalOf(key, value); !refusal.empty()) {
        problem = where + Quoted(value) + ": " + refusal;
        return std::nullopt;
      }
      if (parsed.Find(key) != nullptr) {
        problem = where + std::string(key) + " is given a second time";
        return std::nullopt;
      }
    }
    // The line is stored untrimmed beside its key and value, so the user's spacing stays until Set
    // changes the value.
    parsed.lines_.push_back({std::string(line), std::string(key), std::string(value)});
  }
  return parsed;
}

void SettingsText::ApplyTo(WindowSettings& settings) const {
  // The optionals are dereferenced unchecked because Parse let only valid words in; whoever calls
  // Set must give valid words too. Absent keys leave the settings as they were.
  if (const auto scaling = ValueOf(kScalingKey)) settings.scaling = *ScalingChoiceNamed(*scaling);
  if (const auto fullscreen = ValueOf(kFullscreenKey)) settings.startFullscreen = *SwitchNamed(*fullscreen);
  if (const auto rest = ValueOf(kRestKey)) settings.restWhenMinimized = *SwitchNamed(*rest);
  if (const auto pictures = ValueOf(kPicturesKey); pictures && !pictures->empty()) settings.picturesFolder = *pictures;
  if (const auto videos = ValueOf(kVideosKey); videos && !videos->empty()) settings.videosFolder = *videos;
}

std::optional<WindowSize> SettingsText::LastWindowSize() const {
  const auto size = ValueOf(kWindowSizeKey);
  if (!size) return std::nullopt;
  return WindowSizeNamed(*size);
}

std::vector<std::string> SettingsText::UnknownKeys() const {
  std::vector<std::string> unknown;
  for (const Line& line : lines_) {
    if (!line.key.empty() && !IsKnown(line.key)) unknown.push_back(line.key);
  }
  return unknown;
}

bool SettingsText::Set(std::string_view key, std::string_view value) {
  const std::string text = std::string(key) + "=" + std::string(value);
  for (Line& line : lines_) {
    if (line.key != key) continue;
    // An equal value leaves the line's own spelling alone, and false tells the caller that the
    // text has not changed.
    if (line.value == value) return false;
    line = {text, std::string(key), std::string(value)};
    return true;
  }
  lines_.push_back({text, std::string(key), std::string(value)});
  return true;
}

std::optional<std::string> SettingsText::ValueOf(std::string_view key) const {
  const Line* line = Find(key);
  if (line == nullptr) return std::nullopt;
  return line->value;
}

const SettingsText::Line* SettingsText::Find(std::string_view key) const {
  for (const Line& line : lines_) {
    if (line.key == key) return &line;
  }
  return nullptr;
}

std::string SettingsText::Text() const {
  std::string text;
  // Each line gets a newline, so parsed text that lacked a final one gains it.
  for (const Line& line : lines_) text += line.text + "\n";
  return text;
}

}  // namespace platform::sdl
