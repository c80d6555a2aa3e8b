#pragma once
// The PC's keyboard buffer: room for 15 keys, each an ASCII code and a scan
// code; a key typed into a full buffer is dropped (the PC beeped), never
// written over an older one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Key {
  char character = 0;  // 0 for an extended key
  std::uint8_t scanCode = 0;
};

// PC scan codes of the extended keys that the program and its backends use.
namespace scan {
inline constexpr std::uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41,
                              kF8 = 0x42, kF9 = 0x43, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
inline constexpr std::uint8_t kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                              kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace scan

// One key going down: the make code the keyboard sends and the key that the
// BIOS would put into the buffer for it.
struct KeyStroke {
  std::uint8_t makeCode = 0;
  Key key;
};

// An extended key as the program sees it: code 0, then the scan code.
inline Key ExtendedKey(std::uint8_t scanCode) { return Key{0, scanCode}; }

// The text a key read gives: one character, or for an extended key the
// two characters 0 and the scan code.
inline std::string KeyText(Key key) {
  if (key.character != 0) return std::string(1, key.character);
  return std::string{'\0', static_cast<char>(key.scanCode)};
}

class KeyboardBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the buffer was full and the key was dropped.
  bool Push(Key key) {
    if (count_ == kCapacity) return false;
    slots_[(head_ + count_) % kCapacity] = key;
    ++count_;
    return true;
  }

  std::optional<Key> Pop() {
    if (count_ == 0) return std::nullopt;
    const Key key = slots_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
  }

  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }

 private:
  std::array<Key, kCapacity> slots_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace platform
