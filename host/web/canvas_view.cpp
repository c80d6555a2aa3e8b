#include "host/web/canvas_view.h"

#include "host/web/page_bridge.h"
#include "host/web/screen_text.h"

namespace platform::web {

CanvasView::CanvasView() : rgba_(static_cast<std::size_t>(Display::kWidth) * Display::kHeight * 4) {}

void CanvasView::Show(const Display& display) {
  RenderScreen(display, scratch_);
  PictureShown(display.PageCopyCount());
  if (haveShown_ && scratch_ == shown_) return;
  shown_ = scratch_;
  haveShown_ = true;
  Paint(display);
  std::string text = ScreenText(display);
  if (text != text_) {
    text_ = std::move(text);
    ScreenTextChanged(text_.c_str());
  }
}

void CanvasView::Paint(const Display& display) {
  const std::array<Rgb, 16>& palette = display.Palette();
  std::uint8_t* out = rgba_.data();
  for (const std::uint8_t index : shown_) {
    const Rgb colour = palette[index & 15];
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    out[3] = 0xFF;
    out += 4;
  }
  PaintCanvas(rgba_.data(), Display::kWidth, Display::kHeight);
}

}  // namespace platform::web
