#pragma once
// The pads the browser knows, through the Gamepad API: it has no events for
// buttons and sticks, so the page looks at them with each picture.

#include <optional>

#include "host/gamepad_mapping.h"

namespace platform::web {

// Every pad of the standard layout as one, or none when no pad is there (the
// browser shows a pad to a page only after one of its buttons was pressed).
std::optional<GamepadState> ReadPagePads();

}  // namespace platform::web
