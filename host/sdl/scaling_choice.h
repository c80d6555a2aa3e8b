#pragma once
// How the 640 x 480 picture is brought to the size it is shown at.

#include <optional>
#include <string_view>

namespace platform::sdl {

enum class ScalingChoice {
  // The largest 4:3 rectangle that fits, by a whole-number nearest-neighbour
  // pre-scale and a linear filter to the exact size: every pixel of the
  // picture within one screen pixel of the same width.
  sharp,
  // The largest whole multiple of 640 x 480, with black bars around it.
  integer,
  // The largest 4:3 rectangle that fits, by nearest neighbour alone.
  nearest,
};

// "sharp", "integer" or "nearest"; none for any other word.
std::optional<ScalingChoice> ScalingChoiceNamed(std::string_view name);
std::string_view NameOf(ScalingChoice choice);

}  // namespace platform::sdl
