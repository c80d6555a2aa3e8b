#pragma once
// The monitor on the page: the display's picture handed to the page when it
// changed (the page sizes and scales it), its words to the page's
// screen-reader text.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/display.h"
#include "machine/screen_picture.h"

namespace platform::web {

class CanvasView {
 public:
  CanvasView();
  void Show(const Display& display);

 private:
  void Paint(const Display& display);

  ScreenPicture shown_{};
  ScreenPicture scratch_{};
  bool haveShown_ = false;
  std::vector<std::uint8_t> rgba_;
  std::string text_;
};

}  // namespace platform::web
