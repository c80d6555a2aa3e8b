// Makes the desktop icon from the program's own logo bitmap, at build time:
//   make_icon FILE.png
// The logo is drawn as the program draws it, on a machine of its own, and set
// in the middle of a black square inside the viewer's light-blue frame, its
// rows stretched as the EGA monitor stretched them.

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "platform/display.h"
#include "platform/headless/png_writer.h"
#include "platform/machine.h"
#include "screens/bitmaps.h"
#include "screens/image_data.h"

namespace {

constexpr int kIconSize = 128;
constexpr int kLogoWidth = 118;
constexpr int kLogoHeight = 11;
constexpr int kFrameColour = 9;  // the viewer's frame box

class NoInput final : public platform::Backend {
 public:
  void WaitForKey(platform::Machine&) override { throw std::logic_error("the logo waits for no key"); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon FILE.png\n";
    return 2;
  }
  NoInput backend;
  platform::Machine machine(backend, nullptr, "");
  platform::Display& display = machine.display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({0, 0}, {639, 349});
  screens::ImageReader reader;
  screens::DrawLogoBitmap(machine, reader);
  const platform::Display::Page& page = display.PagePixels(display.DrawingPage());

  std::vector<std::uint8_t> icon(kIconSize * kIconSize, 0);
  for (int i = 2; i < kIconSize - 2; ++i) {
    icon[static_cast<std::size_t>(2 * kIconSize + i)] = kFrameColour;
    icon[static_cast<std::size_t>((kIconSize - 3) * kIconSize + i)] = kFrameColour;
    icon[static_cast<std::size_t>(i * kIconSize + 2)] = kFrameColour;
    icon[static_cast<std::size_t>(i * kIconSize + kIconSize - 3)] = kFrameColour;
  }
  // 11 rows shown 480/350 times as tall: 15 rows.
  const int shownHeight = (kLogoHeight * 480 + 175) / 350;
  const int left = (kIconSize - kLogoWidth) / 2;
  const int top = (kIconSize - shownHeight) / 2;
  for (int y = 0; y < shownHeight; ++y) {
    const int source = (2 * y + 1) * kLogoHeight / (2 * shownHeight);
    for (int x = 0; x < kLogoWidth; ++x) {
      icon[static_cast<std::size_t>((top + y) * kIconSize + left + x)] =
          page[static_cast<std::size_t>(source * platform::Display::kWidth + x)];
    }
  }
  std::string error;
  if (!platform::WriteIndexedPng(argv[1], icon.data(), kIconSize, kIconSize, error)) {
    std::cerr << "make_icon: " << error << '\n';
    return 1;
  }
  return 0;
}
