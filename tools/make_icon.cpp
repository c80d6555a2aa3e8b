// Makes the desktop icons at build time, from the program's own first picture
// of the carpet: make_icon SIZE FILE.png [SIZE FILE.png]...

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "frontends/common/scripted_run.h"
#include "host/headless/png_writer.h"
#include "host/headless/script.h"
#include "machine/display.h"
#include "machine/run_end.h"

namespace {

// The program runs on a headless machine of its own, intro skipped, up to the
// page copy that first shows the carpet. The carpet is cut out of that
// picture, its rows stretched as the EGA monitor stretched them, and shrunk
// onto black inside the viewer's light-blue frame. Shrinking counts the lit
// pixels under each icon pixel, so that no line of the mesh falls between two
// samples: the denser the mesh under it, the brighter the icon pixel, which at
// the small sizes, where the mesh is finer than the pixels, still shows the
// ripple's folds.
//
// The key that ends the help screen; with ":" the viewer comes at once, and
// its second page copy is the first with the carpet on it.
constexpr const char* kScript = "0 key space\n";
constexpr std::uint64_t kCarpetPageCopy = 2;
constexpr int kCarpetColour = 15;
constexpr int kFrameColour = 9;  // the viewer's frame box
// The viewer's viewport, inside its frame box, down to the row above the
// logo, which starts at row 323.
constexpr int kViewLeft = 11, kViewTop = 16, kViewRight = 629, kViewBottom = 322;
// 350 rows filled the height that 480 square pixels fill at 4:3.
constexpr double kRowStretch = 480.0 / 350.0;

using Picture = std::vector<std::uint8_t>;  // 640 x 350 colour indices

Picture FirstCarpetPicture() {
  app::ScriptedRun run(platform::ParseScript(kScript), ":", true);
  const app::ScriptedRunResult result = run.Run({.frameLimit = kCarpetPageCopy, .idlePageCopies = std::nullopt});
  if (result.cause != platform::StopCause::FrameLimit) return {};
  const platform::Display& display = run.Machine().display;
  const platform::Display::Page& shown = display.PagePixels(display.DisplayedPage());
  return Picture(shown.begin(), shown.end());
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
};

Box CarpetBox(const Picture& picture) {
  Box box{kViewRight, kViewBottom, kViewLeft, kViewTop};
  for (int y = kViewTop; y <= kViewBottom; ++y) {
    for (int x = kViewLeft; x <= kViewRight; ++x) {
      if (picture[static_cast<std::size_t>(y * platform::Display::kWidth + x)] != kCarpetColour) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

// White, light grey and dark grey of the default palette, by the share of
// the cell's pixels that the mesh lights.
std::uint8_t CellColour(double density) {
  if (density >= 0.3) return 15;
  if (density >= 0.14) return 7;
  return density > 0 ? 8 : 0;
}

std::vector<std::uint8_t> Icon(const Picture& picture, const Box& carpet, int size) {
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size, 0);
  auto at = [&](int x, int y) -> std::uint8_t& { return icon[static_cast<std::size_t>(y) * size + x]; };
  const int border = std::max(1, size / 48);
  const int margin = std::max(1, size / 24);
  for (int i = margin; i < size - margin; ++i) {
    for (int b = 0; b < border; ++b) {
      at(i, margin + b) = at(i, size - 1 - margin - b) = kFrameColour;
      at(margin + b, i) = at(size - 1 - margin - b, i) = kFrameColour;
    }
  }

  const int inset = margin + border + std::max(1, size / 16);
  const int inner = size - 2 * inset;
  const int sourceWidth = carpet.right - carpet.left + 1;
  const int sourceHeight = carpet.bottom - carpet.top + 1;
  // Source pixels an icon pixel covers, across and down, the rows stretched.
  const double step = std::max(sourceWidth, static_cast<int>(sourceHeight * kRowStretch + 0.5)) / double(inner);
  const int shownWidth = static_cast<int>(sourceWidth / step + 0.5);
  const int shownHeight = static_cast<int>(sourceHeight * kRowStretch / step + 0.5);
  const int left = (size - shownWidth) / 2;
  const int top = (size - shownHeight) / 2;
  for (int y = 0; y < shownHeight; ++y) {
    const int y0 = carpet.top + static_cast<int>(y * step / kRowStretch);
    const int y1 = std::min(carpet.bottom + 1, carpet.top + static_cast<int>((y + 1) * step / kRowStretch + 0.999));
    for (int x = 0; x < shownWidth; ++x) {
      const int x0 = carpet.left + static_cast<int>(x * step);
      const int x1 = std::min(carpet.right + 1, carpet.left + static_cast<int>((x + 1) * step + 0.999));
      int lit = 0;
      for (int sy = y0; sy < std::max(y1, y0 + 1); ++sy) {
        for (int sx = x0; sx < std::max(x1, x0 + 1); ++sx) {
          lit += picture[static_cast<std::size_t>(sy * platform::Display::kWidth + sx)] == kCarpetColour;
        }
      }
      const int area = std::max(1, x1 - x0) * std::max(1, y1 - y0);
      at(left + x, top + y) = CellColour(double(lit) / area);
    }
  }
  return icon;
}

bool ParseSize(const std::string& text, int& size) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), size);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && size >= 32 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::cerr << "usage: make_icon SIZE FILE.png [SIZE FILE.png]...\n";
    return 2;
  }
  const Picture picture = FirstCarpetPicture();
  if (picture.empty()) {
    std::cerr << "make_icon: the program never showed the carpet\n";
    return 1;
  }
  const Box carpet = CarpetBox(picture);
  if (carpet.right < carpet.left) {
    std::cerr << "make_icon: the first carpet picture holds no carpet\n";
    return 1;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    int size = 0;
    if (!ParseSize(argv[i], size)) {
      std::cerr << "make_icon: \"" << argv[i] << "\" is not an icon size from 32 to 1024\n";
      return 2;
    }
    const std::vector<std::uint8_t> icon = Icon(picture, carpet, size);
    std::string error;
    if (!platform::WriteIndexedPng(argv[i + 1], icon.data(), size, size, error)) {
      std::cerr << "make_icon: " << error << '\n';
      return 1;
    }
  }
  return 0;
}
