#pragma once
// Text from outside the program (a script's word, an argument, a file name)
// as a message shows it, harmless to the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside the program (a script's word, an argument, a file name)
// as a message shows it. Control bytes are written as \xNN, so that a stray
// escape sequence cannot drive the terminal and a NUL cannot cut the message
// short; Quoted also keeps only the start of a long word, so that a
// ten-megabyte word does not flood the terminal.
inline constexpr std::size_t kQuotedLength = 40;

// All of text, control bytes escaped.
std::string Escaped(std::string_view text);
// Text in double quotes: its first kQuotedLength bytes (never half a UTF-8
// character), control bytes escaped, "..." after the quote when cut.
std::string Quoted(std::string_view text);

}  // namespace platform
