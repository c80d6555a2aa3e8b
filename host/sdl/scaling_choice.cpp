/*
 * One table serves both directions, so the name NameOf gives for a listed choice is read back as
 * that choice.
 */
#include "host/sdl/scaling_choice.h"

#include <array>
#include <utility>

namespace platform::sdl {
namespace {

constexpr std::array<std::pair<ScalingChoice, std::string_view>, 3> kNames{{
    {ScalingChoice::sharp, "sharp"},
    {ScalingChoice::integer, "integer"},
    {ScalingChoice::nearest, "nearest"},
}};

}  // namespace

std::optional<ScalingChoice> ScalingChoiceNamed(std::string_view name) {
  for (const auto& [choice, choiceName] : kNames) {
    // The match is exact: "Sharp" or an empty name finds nothing.
    if (choiceName == name) return choice;
  }
  return std::nullopt;
}

std::string_view NameOf(ScalingChoice choice) {
  for (const auto& [known, name] : kNames) {
    if (known == choice) return name;
  }
  // Reached only by a value that is not in the table.
  return "sharp";
}

}  // namespace platform::sdl
