#pragma once
// The lines a recorder writes, read in one pass: nearly every line of a long
// recording is one, and the full reader's word split costs more than its text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/headless/script.h"

namespace platform {

// "FRAME mouse DX DY BUTTONS" or "FRAME key NAME" as a recorder spells them:
// one space between the words, no comment, the line's end right after the
// last word (a carriage return may come before it).
struct PlainScriptLine {
  std::uint64_t frame = 0;
  ScriptEvent event;
};

// The length of the plain line at the start of text, with its newline; 0
// when the text does not start with one or its newline has not come yet.
// A plain line reads as the full reader reads it; any other line is left
// to the full reader, which names what is wrong with it.
std::size_t ReadPlainScriptLine(std::string_view text, PlainScriptLine& line);

}  // namespace platform
