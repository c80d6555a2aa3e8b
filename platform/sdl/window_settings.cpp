/*
 * Turns three environment variables into window settings, reading them through a lookup function
 * so that a caller can supply values from elsewhere. An empty variable counts as unset, and a rate
 * that cannot be used leaves a warning and the default in place.
 */
#include "platform/sdl/window_settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform::sdl {
namespace {

constexpr double kHighestRateHz = 1000.0;

}  // namespace

WindowSettings SettingsFromEnvironment(const std::function<std::optional<std::string>(const char*)>& lookUp) {
  WindowSettings settings;
  if (const auto rate = lookUp("KELMORANDITE_HZ"); rate && !rate->empty()) {
    double value = 0;
    const char* end = rate->data() + rate->size();
    const auto result = std::from_chars(rate->data(), end, value);
    // The whole text must be the number: "60Hz" stops the parse before the end and is refused.
    // "inf" and "nan" do parse, hence the finite check; 0 and 1000 are both accepted.
    if (result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0 &&
        value <= kHighestRateHz) {
      settings.frameRateHz = value;
    } else {
      settings.warnings.push_back("KELMORANDITE_HZ=" + *rate +
                                  " is not a rate from 0 to 1000 pictures a second; using 60");
    }
  }
  // Only "0" or an empty value keeps the mouse; "no" removes it too.
  if (const auto noMouse = lookUp("KELMORANDITE_NO_MOUSE"); noMouse && !noMouse->empty() && *noMouse != "0") {
    settings.mousePresent = false;
  }
  if (const auto record = lookUp("KELMORANDITE_RECORD"); record && !record->empty()) {
    settings.recordFile = *record;
  }
  return settings;
}

WindowSettings SettingsFromEnvironment() {
  return SettingsFromEnvironment([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace platform::sdl
