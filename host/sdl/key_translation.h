#pragma once
// SDL's key events as the PC keyboard would have sent them; a few keys
// belong to the window and never reach the program.

#include <SDL.h>

#include <optional>
#include <vector>

#include "machine/keyboard.h"

namespace platform::sdl {

// SDL's key events as the PC keyboard would have sent them. Characters come
// from text input, so "+", "-" and "=" arrive on every layout; the keys
// without a character of their own come from key-down events as the BIOS
// buffered them: 0 and a scan code, or Enter, Esc, Tab and Backspace as their
// ASCII codes. A few keys belong to the window and never reach the program.
enum class WindowCommand {
  None,
  ToggleFullscreen,  // Alt+Enter
  Screenshot,        // F12
  ToggleVideo,       // Ctrl+F12
  ReleaseMouse,      // Ctrl+F10
};

struct KeyDownAction {
  std::optional<KeyStroke> stroke;  // what goes to the keyboard
  WindowCommand command = WindowCommand::None;
  bool swallowed = false;  // a window key: nothing reaches the program
};

// A key-down event, first or repeated. Window commands act on the first
// key-down only; their repeats are swallowed too.
KeyDownAction TranslateKeyDown(const SDL_KeyboardEvent& event);

// The characters of a text-input event (UTF-8). Only the printable ASCII
// characters exist on the PC's keyboard; anything else is left out.
std::vector<KeyStroke> TranslateText(const char* utf8);

}  // namespace platform::sdl
