#include "host/sdl/message_band.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "machine/font.h"

namespace platform::sdl {
namespace {

constexpr int kGlyphWidth = 8;
// In steps of scale: the band's margin around the text, and what it leaves
// below itself to the picture's foot. The band is 16 steps tall and stands 2
// above the foot: 18 of the 19.2 that the picture's bottom text row (its
// rows 336 to 349, under the viewer's frame box) has at every size.
constexpr int kSidePadding = 4;
constexpr int kEndPadding = 1;
constexpr int kFootMargin = 2;
constexpr int kSideMargin = 4;

int BandHeight(int scale) { return (kGlyphRows + 2 * kEndPadding) * scale; }

// How many characters a band fits across the picture at this scale.
int CharactersAcross(int pictureWidth, int scale) {
  return std::max(0, (pictureWidth - 2 * (kSideMargin + kSidePadding) * scale) / (kGlyphWidth * scale));
}

// Paths and reasons may hold any byte; the picture shows the printable ASCII
// characters and a "?" for each other byte.
std::string Printable(const std::string& message) {
  std::string text = message;
  for (char& c : text) {
    if (c < ' ' || c > '~') c = '?';
  }
  return text;
}

// A line longer than `fits` keeps its start and its end (the file name, the
// reason), the middle given as "...".
std::string Shortened(const std::string& text, int fits) {
  const auto size = static_cast<int>(text.size());
  if (size <= fits) return text;
  constexpr int kEllipsis = 3;
  if (fits <= kEllipsis) return text.substr(0, static_cast<std::size_t>(fits));
  const int head = (fits - kEllipsis) / 2;
  const int tail = fits - kEllipsis - head;
  return text.substr(0, static_cast<std::size_t>(head)) + "..." + text.substr(static_cast<std::size_t>(size - tail));
}

}  // namespace

MessageBand LayOutMessage(const std::string& message, const PictureRect& picture) {
  if (message.empty() || picture.width <= 0 || picture.height <= 0) return {};
  int scale = std::max(1, picture.height / kShownHeight);
  while (scale > 1 && CharactersAcross(picture.width, scale) < static_cast<int>(message.size())) --scale;
  const std::string text = Shortened(Printable(message), CharactersAcross(picture.width, scale));
  if (text.empty()) return {};
  const int width = (static_cast<int>(text.size()) * kGlyphWidth + 2 * kSidePadding) * scale;
  const int height = BandHeight(scale);
  const PictureRect rect{picture.x + (picture.width - width) / 2,
                         picture.y + picture.height - kFootMargin * scale - height, width, height};
  return MessageBand{rect, scale, text};
}

void PaintMessageBand(const MessageBand& band, std::uint32_t background, std::uint32_t ink, void* pixels,
                      int pitchBytes) {
  auto* const base = static_cast<std::uint8_t*>(pixels);
  const auto rowAt = [&](int y) { return reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t{y} * pitchBytes); };
  for (int y = 0; y < band.rect.height; ++y) std::fill_n(rowAt(y), band.rect.width, background);
  const int scale = band.scale;
  for (std::size_t index = 0; index < band.text.size(); ++index) {
    const Glyph& glyph = GlyphFor(static_cast<unsigned char>(band.text[index]));
    const int left = (kSidePadding + static_cast<int>(index) * kGlyphWidth) * scale;
    for (int glyphRow = 0; glyphRow < kGlyphRows; ++glyphRow) {
      const unsigned bits = glyph[static_cast<std::size_t>(glyphRow)];
      if (bits == 0) continue;
      const int top = (kEndPadding + glyphRow) * scale;
      for (int bit = 0; bit < kGlyphWidth; ++bit) {
        if ((bits & (0x80u >> bit)) == 0) continue;
        for (int y = top; y < top + scale; ++y) std::fill_n(rowAt(y) + left + bit * scale, scale, ink);
      }
    }
  }
}

bool Overlap(const PictureRect& a, const PictureRect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
         a.y < b.y + b.height && b.y < a.y + a.height;
}

PictureRect Union(const PictureRect& a, const PictureRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace platform::sdl
