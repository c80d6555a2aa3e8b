/*
 * Reads a script file and parses it, turning a failure of either step into false and a message
 * ready to print. When parsing throws, the assignment never happens and events keeps its contents.
 */
#include "frontends/common/script_loading.h"

#include "host/headless/script_file.h"
#include "host/quoted_text.h"

namespace replay {

bool LoadScript(const std::string& file, std::vector<platform::ScriptEvent>& events, std::string& refusal) {
  std::string text;
  std::string error;
  if (!platform::ReadScriptFile(file, text, error)) {
    refusal = "kelmorandite-replay: " + error;
    return false;
  }
  try {
    events = platform::ParseScript(text);
  } catch (const platform::ScriptError& bad) {
    refusal = "kelmorandite-replay: " + platform::Escaped(file) + ", " + bad.what();
    return false;
  }
  return true;
}

}  // namespace replay
