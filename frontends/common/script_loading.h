#pragma once
// The script that a run of the runner, or of the page's replay hook, follows:
// read whole from its file and parsed, or refused as the runner says it.

#include <string>
#include <vector>

#include "host/headless/script.h"

namespace replay {

// False with the runner's whole message when the file cannot be read whole
// or holds no script.
bool LoadScript(const std::string& file, std::vector<platform::ScriptEvent>& events, std::string& refusal);

}  // namespace replay
