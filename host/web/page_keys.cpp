#include "host/web/page_keys.h"

#include <array>
#include <utility>

#include "machine/pc_keys.h"

namespace platform::web {
namespace {

constexpr std::array<std::pair<std::string_view, NamedKey>, 26> kNamedKeys{{
    {"F1", NamedKey::F1},          {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},          {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},          {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},          {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},          {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},        {"F12", NamedKey::F12},
    {"ArrowUp", NamedKey::Up},     {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left}, {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},      {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},  {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},  {"Delete", NamedKey::Delete},
    {"Enter", NamedKey::Enter},    {"Escape", NamedKey::Escape},
    {"Tab", NamedKey::Tab},        {"Backspace", NamedKey::Backspace},
}};

std::optional<NamedKey> NamedKeyOf(std::string_view key) {
  for (const auto& [name, named] : kNamedKeys) {
    if (name == key) return named;
  }
  return std::nullopt;
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Reload, fullscreen and the developer tools: a visitor must always reach
// them, mouse taken or not.
bool IsBrowsersFunctionKey(NamedKey key) { return key == NamedKey::F5 || key == NamedKey::F11 || key == NamedKey::F12; }

// The keys the viewer, the help screen and the quit path read, which the
// page takes whether it has the mouse or not.
bool IsAlwaysThePages(NamedKey key) {
  switch (key) {
    case NamedKey::F1:
    case NamedKey::Up:
    case NamedKey::Down:
    case NamedKey::Left:
    case NamedKey::Right:
    case NamedKey::Home:
    case NamedKey::End:
    case NamedKey::PageUp:
    case NamedKey::PageDown:
    case NamedKey::Insert:
    case NamedKey::Delete:
    case NamedKey::Enter:
    case NamedKey::Escape:
    case NamedKey::Backspace:
      return true;
    default:
      return false;
  }
}

bool IsBrowsersNamedChord(NamedKey key, const BrowserKeyDown& event) {
  // Alt with the arrows: back and forward.
  return event.alt && !event.ctrl && (key == NamedKey::Left || key == NamedKey::Right);
}

// Ctrl with "=", "+", "-", "_" or "0": the browser's zoom on every layout.
bool IsBrowsersZoom(char c, const BrowserKeyDown& event) {
  return event.ctrl && !event.alt && (c == '=' || c == '+' || c == '-' || c == '_' || c == '0');
}

PageKeyAction NamedKeyAction(NamedKey key, const BrowserKeyDown& event) {
  PageKeyAction action;
  if (IsBrowsersFunctionKey(key) || IsBrowsersNamedChord(key, event)) return action;
  if (!IsAlwaysThePages(key) && !event.captured) return action;
  action.stroke = StrokeFor(key, KeyModifiers{event.shift, event.ctrl, event.alt});
  action.taken = true;
  return action;
}

}  // namespace

PageKeyAction TranslateKeyDown(const BrowserKeyDown& event) {
  PageKeyAction action;
  // The system's and the browser's own shortcuts (Cmd+Q, Cmd+R) stay theirs.
  if (event.meta) return action;
  if (event.onButton && (event.key == "Enter" || event.key == " " || event.key == "Tab")) return action;

  if (event.alt && !event.ctrl && event.key == "Enter") {
    action.taken = true;
    if (!event.repeat) action.command = PageCommand::ToggleFullscreen;
    return action;
  }
  if (const auto named = NamedKeyOf(event.key)) return NamedKeyAction(*named, event);
  // One printable character: what the layout typed, Shift already in it.
  if (event.key.size() != 1) return action;  // "Shift", "Dead", "Unidentified", other scripts
  const char c = event.key[0];
  if (c < 0x20 || c > 0x7E) return action;
  if (IsBrowsersZoom(c, event)) return action;
  // Ctrl or Alt with a letter or digit make the BIOS's control codes and
  // Alt codes. Both at once with anything else is AltGr typing a character.
  const bool chord = (event.ctrl || event.alt) && IsLetterOrDigit(c) && !(event.ctrl && event.alt);
  action.stroke =
      chord ? StrokeForCharacter(c, KeyModifiers{false, event.ctrl, event.alt}) : StrokeForCharacter(c, KeyModifiers{});
  // Ctrl or Alt with a letter is the browser's too (copy, find, reload, its
  // address bar and menus): the program gets the key and the browser keeps
  // its action.
  action.taken = !chord;
  return action;
}

}  // namespace platform::web
