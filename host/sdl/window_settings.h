#pragma once
// What the user may change about the window from the environment.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/scaling_choice.h"

namespace platform::sdl {

//   KELMORANDITE_HZ=RATE       pictures a second (default 60; 0: unpaced)
//   KELMORANDITE_NO_MOUSE=1    the mouse reset answers "absent"
//   KELMORANDITE_RECORD=FILE   write the session's input as a runner script
//   KELMORANDITE_DEBUG=1       SDL's own words beside the window's messages
//   KELMORANDITE_SCALING=WORD  sharp (default), integer or nearest
//   KELMORANDITE_FULLSCREEN=1  start in fullscreen
//   KELMORANDITE_REST=0        keep drawing while the window is minimized
//   KELMORANDITE_PICTURES=DIR  where screenshots go
//   KELMORANDITE_VIDEOS=DIR    where videos go
struct WindowSettings {
  double frameRateHz = 60.0;
  bool mousePresent = true;
  std::optional<std::string> recordFile;
  bool debug = false;
  ScalingChoice scaling = ScalingChoice::sharp;
  bool startFullscreen = false;
  // The program's clock stops while the window is minimized or hidden.
  bool restWhenMinimized = true;
  // Folders chosen by the user for screenshots and videos; without them the
  // user's pictures and videos folders are used.
  std::optional<std::string> picturesFolder;
  std::optional<std::string> videosFolder;
  // Values that could not be used, each a line for the user; the default
  // stands in their place.
  std::vector<std::string> warnings;
};

// `lookUp` gives the value of an environment variable, or none. The
// variables override what `base` holds (the settings file's values).
WindowSettings SettingsFromEnvironment(const std::function<std::optional<std::string>(const char*)>& lookUp,
                                       WindowSettings base = {});
// The same from the process's own environment.
WindowSettings SettingsFromEnvironment(WindowSettings base = {});

}  // namespace platform::sdl
