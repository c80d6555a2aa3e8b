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

}  // namespace

PageKeyAction TranslateKeyDown(const BrowserKeyDown& event) {
  PageKeyAction action;
  // The system's and the browser's own shortcuts (Cmd+Q, Cmd+R) stay theirs.
  if (event.meta) return action;
  const KeyModifiers modifiers{event.shift, event.ctrl, event.alt};

  if (event.alt && !event.ctrl && event.key == "Enter") {
    action.taken = true;
    if (!event.repeat) action.command = PageCommand::ToggleFullscreen;
    return action;
  }
  if (const auto named = NamedKeyOf(event.key)) {
    action.stroke = StrokeFor(*named, modifiers);
    action.taken = true;
    return action;
  }
  // One printable character: what the layout typed, Shift already in it.
  if (event.key.size() != 1) return action;  // "Shift", "Dead", "Unidentified", other scripts
  const char c = event.key[0];
  if (c < 0x20 || c > 0x7E) return action;
  // Ctrl or Alt with a letter or digit make the BIOS's control codes and
  // Alt codes. Both at once with anything else is AltGr typing a character.
  const bool chord = (event.ctrl || event.alt) && IsLetterOrDigit(c) && !(event.ctrl && event.alt);
  action.stroke =
      chord ? StrokeForCharacter(c, KeyModifiers{false, event.ctrl, event.alt}) : StrokeForCharacter(c, KeyModifiers{});
  // Ctrl with a letter is the browser's (copy, find, reload) as well as the
  // program's: the program gets the key and the browser keeps its action.
  action.taken = !(chord && event.ctrl);
  return action;
}

}  // namespace platform::web
