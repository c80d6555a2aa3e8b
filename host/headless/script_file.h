#pragma once
// Reading a script file whole, within bounds far above any real script, so
// that an endless source is refused quickly.

#include <cstddef>
#include <string>

namespace platform {

// Reading a script file whole, within bounds far above any real script (a
// recorded session of a day and a night is some 5 million events, 100 MB), so
// that an endless source such as /dev/zero or a runaway pipe is refused
// quickly instead of filling the memory.
inline constexpr std::size_t kScriptByteLimit = std::size_t{1} << 30;  // 1 GiB
inline constexpr std::size_t kScriptLineLimit = 64 * 1024;             // bytes of one line

// False with the message ("cannot read the script FILE: the system's reason",
// or the bound it passes) when the file cannot be read whole.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace platform
