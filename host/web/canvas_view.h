#pragma once
// The monitor on the page: the display's picture painted onto the canvas when
// it changed, its words handed to the page's screen-reader text, the canvas
// placed for the page's size and pixel ratio.

#include <cstdint>
#include <string>
#include <vector>

#include "host/web/page_fit.h"
#include "machine/display.h"
#include "machine/screen_picture.h"

namespace platform::web {

class CanvasView {
 public:
  CanvasView();
  void Show(const Display& display);
  // Follows a resize or a new pixel ratio with the picture as it is.
  void Place();

 private:
  void Paint(const Display& display);

  ScreenPicture shown_{};
  ScreenPicture scratch_{};
  bool haveShown_ = false;
  std::vector<std::uint8_t> rgba_;
  PagePlacement placement_;
  double placedRatio_ = 0;
  std::string text_;
};

}  // namespace platform::web
