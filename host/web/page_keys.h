#pragma once
// The browser's key events as the PC keyboard would have sent them; Alt+Enter
// belongs to the page.

#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace platform::web {

// The browser's key events as the PC keyboard would have sent them. A key
// event names its key by meaning (KeyboardEvent.key): "+", "-" and "=" are
// what the user's layout typed, so they arrive right on every layout; keys
// without a character of their own come by name and become 0 and a scan
// code, as the BIOS buffered them. Alt+Enter belongs to the page.
struct BrowserKeyDown {
  std::string_view key;  // KeyboardEvent.key: "a", "+", "F1", "ArrowUp", "Shift", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool repeat = false;
};

enum class PageCommand {
  None,
  ToggleFullscreen,  // Alt+Enter
};

struct PageKeyAction {
  std::optional<KeyStroke> stroke;  // what goes to the keyboard
  PageCommand command = PageCommand::None;
  // The page keeps the key from the browser (no help page on F1, no focus
  // move on Tab, no scrolling on Space or the arrows).
  bool taken = false;
};

// A key-down, first or repeated; page commands act on the first only.
PageKeyAction TranslateKeyDown(const BrowserKeyDown& event);

}  // namespace platform::web
