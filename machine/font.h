#pragma once
// The 8 x 14 glyphs of the text cells, one byte per pixel row, the leftmost
// pixel in the top bit. The table is made from a free bitmap font at build
// time, so the program needs no font file when it runs.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kGlyphRows = 14;
using Glyph = std::array<std::uint8_t, kGlyphRows>;

// The glyph of a character code; codes without a glyph of their own show blank.
const Glyph& GlyphFor(unsigned char code);

}  // namespace platform
