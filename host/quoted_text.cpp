/*
 * Makes text fit for a one-line message: Quoted shortens it first, then has Escaped replace the
 * control bytes.
 */
#include "host/quoted_text.h"

#include <cstdio>

namespace platform {
namespace {

// Bytes from 0x80 up are not controls, so UTF-8 passes unchanged.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }
bool IsContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

std::string Escaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsControl(byte)) {
      shown.push_back(c);
      continue;
    }
    // Four characters and the terminating null: a newline becomes \x0a.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    shown += escape;
  }
  return shown;
}

std::string Quoted(std::string_view text) {
  std::size_t length = text.size();
  if (length > kQuotedLength) {
    // text[length] is the first byte dropped; while it continues a UTF-8 character, the cut moves
    // back to that character's start. Escapes come later and may lengthen the result.
    length = kQuotedLength;
    while (length > 0 && IsContinuation(static_cast<unsigned char>(text[length]))) --length;
  }
  std::string quoted(1, '"');
  quoted.append(Escaped(text.substr(0, length)));
  quoted.push_back('"');
  if (length < text.size()) quoted.append("...");
  return quoted;
}

}  // namespace platform
