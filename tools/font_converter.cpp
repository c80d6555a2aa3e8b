// Build-time tool: turns a PSF1 or PSF2 console font of 8 x 14 glyphs into the
// program's own glyph table: font_converter INPUT.psf.gz OUTPUT.cpp

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Build-time tool: turns a PSF1 or PSF2 console font of 8 x 14 glyphs into the
// program's own glyph table, indexed by character code. Codes 32 to 126 are
// looked up through the font's Unicode table; every other code is blank.
//
//   font_converter INPUT.psf.gz OUTPUT.cpp
constexpr int kRows = 14;

std::vector<std::uint8_t> ReadGzip(const char* path) {
  std::vector<std::uint8_t> data;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return data;
  std::array<std::uint8_t, 4096> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

struct Font {
  std::size_t glyphCount = 0, glyphBytes = 0, glyphsAt = 0;
  std::map<std::uint32_t, std::size_t> glyphOfCodePoint;
};

bool ParsePsf1(const std::vector<std::uint8_t>& d, Font& font) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
  const std::uint8_t mode = d[2];
  font.glyphBytes = d[3];
  font.glyphCount = (mode & 0x01) ? 512 : 256;
  font.glyphsAt = 4;
  std::size_t at = font.glyphsAt + font.glyphCount * font.glyphBytes;
  if (at > d.size()) return false;
  if (mode & 0x02) {
    for (std::size_t glyph = 0; glyph < font.glyphCount && at + 1 < d.size(); ++glyph) {
      bool inSequence = false;
      while (at + 1 < d.size()) {
        const std::uint32_t unit = d[at] | (d[at + 1] << 8);
        at += 2;
        if (unit == 0xFFFF) break;
        if (unit == 0xFFFE) inSequence = true;
        if (!inSequence) font.glyphOfCodePoint.emplace(unit, glyph);
      }
    }
  }
  return true;
}

bool ParsePsf2(const std::vector<std::uint8_t>& d, Font& font) {
  if (d.size() < 32 || Le32(d, 0) != 0x864AB572) return false;
  const std::uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12);
  font.glyphCount = Le32(d, 16);
  font.glyphBytes = Le32(d, 20);
  font.glyphsAt = headerSize;
  std::size_t at = font.glyphsAt + font.glyphCount * font.glyphBytes;
  if (at > d.size()) return false;
  if (flags & 1) {
    for (std::size_t glyph = 0; glyph < font.glyphCount && at < d.size(); ++glyph) {
      bool inSequence = false;
      while (at < d.size() && d[at] != 0xFF) {
        if (d[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        // Only one-byte (ASCII) code points matter here; skip longer ones whole.
        const std::uint8_t lead = d[at];
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (!inSequence && length == 1) font.glyphOfCodePoint.emplace(lead, glyph);
        at += length;
      }
      ++at;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_converter INPUT.psf.gz OUTPUT.cpp\n");
    return 2;
  }
  const std::vector<std::uint8_t> data = ReadGzip(argv[1]);
  Font font;
  if (data.empty() || !(ParsePsf1(data, font) || ParsePsf2(data, font))) {
    std::fprintf(stderr, "font_converter: %s is not a readable PSF font\n", argv[1]);
    return 1;
  }
  if (font.glyphBytes != kRows) {
    std::fprintf(stderr, "font_converter: %s has %zu-byte glyphs, not 8 x %d\n", argv[1], font.glyphBytes, kRows);
    return 1;
  }

  std::ofstream out(argv[2]);
  out << "// Generated at build time from " << argv[1] << "; do not edit.\n"
      << "#include \"machine/font.h\"\n\nnamespace platform {\nnamespace {\n"
      << "constexpr std::array<Glyph, 256> kGlyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {{";
    const auto found = (code >= 32 && code <= 126) ? font.glyphOfCodePoint.find(static_cast<std::uint32_t>(code))
                                                   : font.glyphOfCodePoint.end();
    for (int row = 0; row < kRows; ++row) {
      unsigned bits = 0;
      if (found != font.glyphOfCodePoint.end())
        bits = data[font.glyphsAt + found->second * font.glyphBytes + static_cast<std::size_t>(row)];
      out << (row ? ", " : "") << bits;
    }
    out << "}},\n";
  }
  out << "}};\n}  // namespace\n\nconst Glyph& GlyphFor(unsigned char code) { return kGlyphs[code]; }\n\n"
      << "}  // namespace platform\n";
  return out ? 0 : 1;
}
