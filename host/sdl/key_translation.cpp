/*
 * Sorts SDL's key events into window commands and keystrokes. TranslateKeyDown tries the window's
 * own keys first, then those NamedKeyOf knows, then Ctrl with a letter. A key that matches none of
 * them leaves the action empty, and its character comes through TranslateText instead. A key must
 * give its stroke by one of the two ways only, or it would arrive twice. Nothing is remembered
 * between events.
 */
#include "host/sdl/key_translation.h"

#include "machine/pc_keys.h"

namespace platform::sdl {
namespace {

// Each of these masks holds the bits of the left and the right key, so either one counts.
KeyModifiers ModifiersOf(Uint16 mod) {
  KeyModifiers modifiers;
  modifiers.shift = (mod & KMOD_SHIFT) != 0;
  modifiers.ctrl = (mod & KMOD_CTRL) != 0;
  modifiers.alt = (mod & KMOD_ALT) != 0;
  return modifiers;
}

std::optional<NamedKey> NamedKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_F1:
      return NamedKey::F1;
    case SDLK_F2:
      return NamedKey::F2;
    case SDLK_F3:
      return NamedKey::F3;
    case SDLK_F4:
      return NamedKey::F4;
    case SDLK_F5:
      return NamedKey::F5;
    case SDLK_F6:
      return NamedKey::F6;
    case SDLK_F7:
      return NamedKey::F7;
    case SDLK_F8:
      return NamedKey::F8;
    case SDLK_F9:
      return NamedKey::F9;
    case SDLK_F10:
      return NamedKey::F10;
    case SDLK_F11:
      return NamedKey::F11;
    case SDLK_F12:
      return NamedKey::F12;
    case SDLK_UP:
      return NamedKey::Up;
    case SDLK_DOWN:
      return NamedKey::Down;
    case SDLK_LEFT:
      return NamedKey::Left;
    case SDLK_RIGHT:
      return NamedKey::Right;
    case SDLK_HOME:
      return NamedKey::Home;
    case SDLK_END:
      return NamedKey::End;
    case SDLK_PAGEUP:
      return NamedKey::PageUp;
    case SDLK_PAGEDOWN:
      return NamedKey::PageDown;
    case SDLK_INSERT:
      return NamedKey::Insert;
    case SDLK_DELETE:
      return NamedKey::Delete;
    // Both Enter keys become the same named key, so the program cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return NamedKey::Enter;
    case SDLK_ESCAPE:
      return NamedKey::Escape;
    case SDLK_TAB:
      return NamedKey::Tab;
    case SDLK_BACKSPACE:
      return NamedKey::Backspace;
    default:
      return std::nullopt;
  }
}

}  // namespace

KeyDownAction TranslateKeyDown(const SDL_KeyboardEvent& event) {
  KeyDownAction action;
  const SDL_Keycode key = event.keysym.sym;
  const KeyModifiers modifiers = ModifiersOf(event.keysym.mod);
  // Without this a held Alt+Enter would switch fullscreen back and forth with each repeat.
  const bool first = event.repeat == 0;

  // The window's own keys.
  if (modifiers.alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
    action.swallowed = true;
    if (first) action.command = WindowCommand::ToggleFullscreen;
    return action;
  }
  // Must stand before the NamedKeyOf lookup, which knows F12 too and would lead to a stroke for
  // the program.
  if (key == SDLK_F12) {
    action.swallowed = true;
    if (first) action.command = modifiers.ctrl ? WindowCommand::ToggleVideo : WindowCommand::Screenshot;
    return action;
  }
  if (modifiers.ctrl && key == SDLK_F10) {
    action.swallowed = true;
    if (first) action.command = WindowCommand::ReleaseMouse;
    return action;
  }

  // Repeats are not filtered here: a held arrow key gives a stroke for each one.
  if (const auto named = NamedKeyOf(key)) {
    action.stroke = StrokeFor(*named, modifiers);
    return action;
  }
  // Ctrl with a letter gives no text input; the BIOS buffered its control code.
  if (modifiers.ctrl && !modifiers.alt && key >= SDLK_a && key <= SDLK_z) {
    // SDL's letter codes run in alphabetical order, so SDLK_c lies 2 past SDLK_a and gives 'c'.
    action.stroke = StrokeForCharacter(static_cast<char>('a' + (key - SDLK_a)), modifiers);
  }
  return action;
}

std::vector<KeyStroke> TranslateText(const char* utf8) {
  std::vector<KeyStroke> strokes;
  if (utf8 == nullptr) return strokes;
  for (const char* at = utf8; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    // Bytes of a multi-byte character all have the top bit set: skipped.
    if (byte < 0x20 || byte > 0x7E) continue;
    // The text already has Shift worked in, 'A' rather than 'a', so no modifiers go with it.
    strokes.push_back(StrokeForCharacter(static_cast<char>(byte), KeyModifiers{}));
  }
  return strokes;
}

}  // namespace platform::sdl
