#pragma once
// The program flow's own variables, 0 or empty when a run begins.

#include <string>

namespace app {

struct ProgramState {
  float skipIntro = 0;
  float objectIndex = 0;
  float objectCount = 0;
  std::string objectName;
  std::string keyText;
  std::string modeText;
  std::string titleText;
};

}  // namespace app
