#pragma once
// The monitor on the page: what the display shows, painted onto the canvas
// in the display's colours when it changed, the canvas placed for the page's
// present size and pixel ratio.

#include <cstdint>
#include <vector>

#include "host/web/page_fit.h"
#include "machine/display.h"
#include "machine/screen_picture.h"

namespace platform::web {

class CanvasView {
 public:
  CanvasView();
  void Show(const Display& display);

 private:
  void Place();

  ScreenPicture shown_{};
  ScreenPicture scratch_{};
  bool haveShown_ = false;
  std::vector<std::uint8_t> rgba_;
  PagePlacement placement_;
  double placedRatio_ = 0;
};

}  // namespace platform::web
