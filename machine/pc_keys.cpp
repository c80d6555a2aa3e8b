#include "machine/pc_keys.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

struct NamedKeyCodes {
  std::string_view name;
  std::uint8_t makeCode;
  char character;                        // 0 for a key that buffers as 0 and a scan code
  std::uint8_t plain, shift, ctrl, alt;  // buffered scan codes of the extended keys
};

// Indexed by NamedKey.
constexpr std::array<NamedKeyCodes, kNamedKeyCount> kNamedKeys = {{
    {"f1", 0x3B, 0, 0x3B, 0x54, 0x5E, 0x68},   {"f2", 0x3C, 0, 0x3C, 0x55, 0x5F, 0x69},
    {"f3", 0x3D, 0, 0x3D, 0x56, 0x60, 0x6A},   {"f4", 0x3E, 0, 0x3E, 0x57, 0x61, 0x6B},
    {"f5", 0x3F, 0, 0x3F, 0x58, 0x62, 0x6C},   {"f6", 0x40, 0, 0x40, 0x59, 0x63, 0x6D},
    {"f7", 0x41, 0, 0x41, 0x5A, 0x64, 0x6E},   {"f8", 0x42, 0, 0x42, 0x5B, 0x65, 0x6F},
    {"f9", 0x43, 0, 0x43, 0x5C, 0x66, 0x70},   {"f10", 0x44, 0, 0x44, 0x5D, 0x67, 0x71},
    {"f11", 0x57, 0, 0x85, 0x87, 0x89, 0x8B},  {"f12", 0x58, 0, 0x86, 0x88, 0x8A, 0x8C},
    {"up", 0x48, 0, 0x48, 0x48, 0x8D, 0x98},   {"down", 0x50, 0, 0x50, 0x50, 0x91, 0xA0},
    {"left", 0x4B, 0, 0x4B, 0x4B, 0x73, 0x9B}, {"right", 0x4D, 0, 0x4D, 0x4D, 0x74, 0x9D},
    {"home", 0x47, 0, 0x47, 0x47, 0x77, 0x97}, {"end", 0x4F, 0, 0x4F, 0x4F, 0x75, 0x9F},
    {"pgup", 0x49, 0, 0x49, 0x49, 0x84, 0x99}, {"pgdn", 0x51, 0, 0x51, 0x51, 0x76, 0xA1},
    {"ins", 0x52, 0, 0x52, 0x52, 0x92, 0xA2},  {"del", 0x53, 0, 0x53, 0x53, 0x93, 0xA3},
    {"enter", 0x1C, 13, 0, 0, 0, 0x1C},        {"esc", 0x01, 27, 0, 0, 0, 0x01},
    {"space", 0x39, ' ', 0, 0, 0, 0},          {"tab", 0x0F, 9, 0, 0x0F, 0x94, 0xA5},
    {"backspace", 0x0E, 8, 0, 0, 0, 0x0E},
}};

// Make codes of the main block of a US keyboard, by unshifted character.
constexpr std::string_view kRow1 = "1234567890-=";  // make codes 02h to 0Dh
constexpr std::string_view kRow2 = "qwertyuiop[]";  // 10h to 1Bh
constexpr std::string_view kRow3 = "asdfghjkl;'`";  // 1Eh to 29h
constexpr std::string_view kRow4 = "\\zxcvbnm,./";  // 2Bh to 35h
constexpr std::string_view kShifted = "!@#$%^&*()_+";
constexpr std::string_view kShiftedOthers = "{}:\"~|<>?";
constexpr std::string_view kUnshiftedOthers = "[];'`\\,./";

std::uint8_t MakeCodeOf(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (const auto at = kShifted.find(c); at != std::string_view::npos) c = kRow1[at];
  if (const auto at = kShiftedOthers.find(c); at != std::string_view::npos) c = kUnshiftedOthers[at];
  if (c == ' ') return 0x39;
  if (const auto at = kRow1.find(c); at != std::string_view::npos) return static_cast<std::uint8_t>(0x02 + at);
  if (const auto at = kRow2.find(c); at != std::string_view::npos) return static_cast<std::uint8_t>(0x10 + at);
  if (const auto at = kRow3.find(c); at != std::string_view::npos) return static_cast<std::uint8_t>(0x1E + at);
  if (const auto at = kRow4.find(c); at != std::string_view::npos) return static_cast<std::uint8_t>(0x2B + at);
  return 0;
}

}  // namespace

// Every NamedKey has its row: a row left out would leave the last ones empty.
static_assert(kNamedKeys.back().name == "backspace");

std::string_view NameOf(NamedKey key) { return kNamedKeys[static_cast<std::size_t>(key)].name; }

std::optional<NamedKey> NamedKeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
    if (kNamedKeys[i].name == name) return static_cast<NamedKey>(i);
  }
  return std::nullopt;
}

KeyStroke StrokeFor(NamedKey key, KeyModifiers modifiers) {
  const NamedKeyCodes& codes = kNamedKeys[static_cast<std::size_t>(key)];
  const std::uint8_t extended = modifiers.alt     ? codes.alt
                                : modifiers.ctrl  ? codes.ctrl
                                : modifiers.shift ? codes.shift
                                                  : codes.plain;
  if (codes.character == 0) return {codes.makeCode, ExtendedKey(extended)};
  // Keys with a character of their own buffer it, unless the modifier turns
  // them into an extended code (Shift+Tab, Alt+Enter and the like).
  if (extended != 0) return {codes.makeCode, ExtendedKey(extended)};
  char character = codes.character;
  if (modifiers.ctrl && key == NamedKey::Enter) character = 10;
  if (modifiers.ctrl && key == NamedKey::Backspace) character = 127;
  return {codes.makeCode, Key{character, codes.makeCode}};
}

KeyStroke StrokeForCharacter(char character, KeyModifiers modifiers) {
  const std::uint8_t makeCode = MakeCodeOf(character);
  const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  const bool digit = character >= '0' && character <= '9';
  if (modifiers.alt && letter) return {makeCode, ExtendedKey(makeCode)};
  if (modifiers.alt && digit) {
    // Alt with 1 to 9 and 0 buffers 78h to 81h.
    const int index = character == '0' ? 9 : character - '1';
    return {makeCode, ExtendedKey(static_cast<std::uint8_t>(0x78 + index))};
  }
  if (modifiers.ctrl && letter) {
    const char lower = static_cast<char>(character | 0x20);
    return {makeCode, Key{static_cast<char>(lower - 'a' + 1), makeCode}};
  }
  if (modifiers.shift && character >= 'a' && character <= 'z') {
    character = static_cast<char>(character - 'a' + 'A');
  }
  return {makeCode, Key{character, makeCode}};
}

}  // namespace platform
