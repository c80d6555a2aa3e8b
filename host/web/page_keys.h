#pragma once
// The browser's key events as the PC keyboard would have sent them; Alt+Enter
// belongs to the page, and the browser's own keys stay the browser's.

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
  // The page has the mouse: the visitor is in the program, and the function
  // keys and Tab are the program's too.
  bool captured = false;
  // One of the page's buttons has the focus: the keys that press it and move
  // on from it are the button's.
  bool onButton = false;
};

enum class PageCommand {
  None,
  ToggleFullscreen,  // Alt+Enter
};

struct PageKeyAction {
  std::optional<KeyStroke> stroke;  // what goes to the keyboard
  PageCommand command = PageCommand::None;
  // The page keeps the key from the browser (no help page on F1, no focus
  // move on Tab while the mouse is taken, no scrolling on Space or the
  // arrows).
  bool taken = false;
};

// A key-down, first or repeated; page commands act on the first only.
PageKeyAction TranslateKeyDown(const BrowserKeyDown& event);

}  // namespace platform::web
