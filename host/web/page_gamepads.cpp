#include "host/web/page_gamepads.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <array>

namespace platform::web {
namespace {

// Every pad of the standard layout as one, as CombinedPads has it: the
// buttons held on any, the stick of the one deflected furthest. Its buttons
// 0 to 3 (the faces), 4 and 5 (the shoulders), 8 (Back) and 9 (Start) are
// the kPad bits, in their order. A frame that the gamepad policy leaves out
// has no pads rather than an error.
// clang-format off
EM_JS(int, kel_read_gamepads, (float* values), {
  let count = 0, held = 0, x = 0, y = 0;
  try {
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected || pad.mapping != 'standard') continue;
      count++;
      [0, 1, 2, 3, 4, 5, 8, 9].forEach((index, bit) => held |= (pad.buttons[index] || {}).pressed << bit);
      const [padX, padY] = pad.axes;
      if (Math.hypot(padX, padY) > Math.hypot(x, y)) [x, y] = [padX, padY];
    }
  } catch (error) {
  }
  HEAPF32.set([x, y, held], values >> 2);
  return count;
});
// clang-format on

}  // namespace

std::optional<GamepadState> ReadPagePads() {
  std::array<float, 3> values{};
  if (kel_read_gamepads(values.data()) <= 0) return std::nullopt;
  return GamepadState{values[0], values[1], static_cast<unsigned>(values[2])};
}

}  // namespace platform::web
