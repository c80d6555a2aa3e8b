#pragma once
// How the PC keyboard names its keys: make codes, and the code pair that a
// key with Shift, Ctrl or Alt puts into the buffer. Backends turn their own
// key events into these strokes.

#include <cstddef>
#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace platform {

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keys beyond the printable characters, by the names the scripts use.
enum class NamedKey {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Enter,
  Escape,
  Space,
  Tab,
  Backspace,
};

inline constexpr std::size_t kNamedKeyCount = static_cast<std::size_t>(NamedKey::Backspace) + 1;

// The script's name of a key ("f1", "pgup", "backspace"), and the key of a name.
std::string_view NameOf(NamedKey key);
std::optional<NamedKey> NamedKeyFromName(std::string_view name);

// The stroke of a named key with modifiers.
KeyStroke StrokeFor(NamedKey key, KeyModifiers modifiers);
// The stroke of a printable character (32 to 126) with modifiers: Ctrl with
// a letter gives its control code, Alt with a letter or digit gives 0 and a
// scan code, as the PC's BIOS did.
KeyStroke StrokeForCharacter(char character, KeyModifiers modifiers);

}  // namespace platform
