#pragma once
#include <string>

namespace app {

// The name of the object with the given index, or empty for any other value.
inline std::string ObjectNameFor(float index) {
  std::string name;
  if (index == 1) name = "sphere";
  if (index == 2) name = "flat  ";
  if (index == 3) name = "carpet";
  return name;
}

}  // namespace app
