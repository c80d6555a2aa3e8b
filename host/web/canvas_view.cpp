#include "host/web/canvas_view.h"

#include <array>
#include <cstring>

#include "host/web/page_bridge.h"
#include "host/web/screen_text.h"

namespace platform::web {

CanvasView::CanvasView() : rgba_(static_cast<std::size_t>(Display::kWidth) * Display::kHeight * 4) {}

void CanvasView::Show(const Display& display) {
  // In the graphics mode the displayed page itself, not a copy of it.
  const ScreenPicture& picture = ScreenOf(display, scratch_);
  PictureShown(display.PageCopyCount());
  if (haveShown_ && picture == shown_) return;
  shown_ = picture;
  haveShown_ = true;
  Paint(display);
  std::string text = ScreenText(display);
  if (text != text_) {
    text_ = std::move(text);
    ScreenTextChanged(text_.c_str());
  }
}

void CanvasView::Paint(const Display& display) {
  // Each colour's four bytes once, so that a pixel is one copy of a word.
  std::array<std::array<std::uint8_t, 4>, 16> colours{};
  for (std::size_t index = 0; index < colours.size(); ++index) {
    const Rgb colour = display.Palette()[index];
    colours[index] = {colour.red, colour.green, colour.blue, 0xFF};
  }
  std::uint8_t* out = rgba_.data();
  for (const std::uint8_t index : shown_) {
    std::memcpy(out, colours[index & 15].data(), 4);
    out += 4;
  }
  PaintCanvas(rgba_.data(), Display::kWidth, Display::kHeight);
}

}  // namespace platform::web
