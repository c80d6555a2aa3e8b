#pragma once
// The viewer's objects in the order "+" steps through them, numbered from 1:
// the cycle names them, start-up counts them and the frame loop draws them.

#include <array>
#include <string>

#include "machine/machine.h"
#include "scene/carpet.h"
#include "scene/point_objects.h"
#include "scene/view_parameters.h"

namespace app {

struct ViewerObject {
  const char* name;  // six characters, so that each status line covers the last
  void (*draw)(platform::Machine& machine, scene::ViewParameters& view);
};

inline constexpr std::array<ViewerObject, 3> kViewerObjects{{
    {"sphere", scene::DrawSphere},
    {"flat  ", [](platform::Machine& machine, scene::ViewParameters& view) { scene::DrawFlat(machine, view); }},
    {"carpet", scene::DrawCarpet},
}};

// The name of the object with the given index, or empty for any other value.
inline std::string ObjectNameFor(float index) {
  std::string name;
  for (std::size_t number = 1; number <= kViewerObjects.size(); ++number) {
    if (index == static_cast<float>(number)) name = kViewerObjects[number - 1].name;
  }
  return name;
}

// The object of that name, compared whole, trailing blanks included; none
// for any other name (the empty one of the first pass among them).
inline const ViewerObject* ObjectNamed(const std::string& name) {
  for (const ViewerObject& object : kViewerObjects) {
    if (name == object.name) return &object;
  }
  return nullptr;
}

}  // namespace app
