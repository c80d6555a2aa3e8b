/*
 * Lays environment variables over a base set of settings, one variable at a time. An unset or
 * empty variable leaves the base value standing, and so does a rate or scaling that cannot be
 * read, which also adds a warning for the caller to show. The lookup is passed in, and the shorter
 * overload supplies the process's own environment.
 */
#include "host/sdl/window_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "host/quoted_text.h"
#include "host/sdl/user_folders.h"

namespace platform::sdl {
namespace {

constexpr double kLowestRateHz = 1.0;
constexpr double kHighestRateHz = 1000.0;

// "0", "false", "no" and "off" (in any case) leave a switch off: the mouse in
// place, SDL's account unsaid.
bool SaysNo(const std::string& value) {
  std::string lower;
  // Without the unsigned char cast, a byte above 127 could reach tolower as a negative value,
  // which is undefined.
  for (const char c : value) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "0" || lower == "false" || lower == "no" || lower == "off";
}

}  // namespace

WindowSettings SettingsFromEnvironment(const std::function<std::optional<std::string>(const char*)>& lookUp,
                                       WindowSettings base) {
  WindowSettings settings = std::move(base);
  if (const auto rate = lookUp("KELMORANDITE_HZ"); rate && !rate->empty()) {
    double value = 0;
    const char* end = rate->data() + rate->size();
    // The whole text must be the number: "59.94" is taken, while "60fps" parses as 60 but stops at
    // the f and is refused, as is "0.5" by the range.
    const auto result = std::from_chars(rate->data(), end, value);
    // Below one picture a second a frame's period in clock ticks overflows,
    // and nobody wants it: 0 (as fast as they can be drawn) or 1 to 1000.
    if (result.ec == std::errc() && result.ptr == end && std::isfinite(value) &&
        (value == 0 || (value >= kLowestRateHz && value <= kHighestRateHz))) {
      settings.frameRateHz = value;
    } else {
      settings.warnings.push_back("KELMORANDITE_HZ=" + Escaped(*rate) +
                                  " is not 0 or a rate from 1 to 1000 pictures a second; using 60");
    }
  }
  // This switch works one way: "off" keeps the base value and does not bring back a mouse that the
  // base left out.
  if (const auto noMouse = lookUp("KELMORANDITE_NO_MOUSE"); noMouse && !noMouse->empty() && !SaysNo(*noMouse)) {
    settings.mousePresent = false;
  }
  if (const auto record = lookUp("KELMORANDITE_RECORD"); record && !record->empty()) {
    settings.recordFile = *record;
  }
  if (const auto debug = lookUp("KELMORANDITE_DEBUG"); debug && !debug->empty() && !SaysNo(*debug)) {
    settings.debug = true;
  }
  if (const auto scaling = lookUp("KELMORANDITE_SCALING"); scaling && !scaling->empty()) {
    if (const auto choice = ScalingChoiceNamed(*scaling)) {
      settings.scaling = *choice;
    } else {
      // The warning names the scaling still in settings, which is the base's.
      settings.warnings.push_back("KELMORANDITE_SCALING=" + Escaped(*scaling) +
                                  " is not sharp, integer or nearest; using " + std::string(NameOf(settings.scaling)));
    }
  }
  // Unlike the mouse and debug switches, this one and the rest switch go both ways: "no" turns off
  // what the base had on, and any other text turns it on.
  if (const auto fullscreen = lookUp("KELMORANDITE_FULLSCREEN"); fullscreen && !fullscreen->empty()) {
    settings.startFullscreen = !SaysNo(*fullscreen);
  }
  if (const auto rest = lookUp("KELMORANDITE_REST"); rest && !rest->empty()) {
    settings.restWhenMinimized = !SaysNo(*rest);
  }
  if (const auto pictures = lookUp("KELMORANDITE_PICTURES"); pictures && !pictures->empty()) {
    settings.picturesFolder = *pictures;
  }
  if (const auto videos = lookUp("KELMORANDITE_VIDEOS"); videos && !videos->empty()) {
    settings.videosFolder = *videos;
  }
  return settings;
}

WindowSettings SettingsFromEnvironment(WindowSettings base) {
  return SettingsFromEnvironment(ProcessEnvironment(), std::move(base));
}

}  // namespace platform::sdl
