#pragma once
// A gamepad as the PC's mouse and keys, frame by frame: the left stick moves
// the mouse, the face buttons are its buttons, the shoulders, Start and Back
// are keys. The window and the page turn their pads into input by it alike.

#include <array>
#include <cstddef>
#include <span>

#include "machine/keyboard.h"

namespace platform {

// The buttons of a pad by where they sit on the common layout: A at the
// bottom of the four face buttons, B at the right, X at the left, Y on top.
inline constexpr unsigned kPadA = 1u << 0;
inline constexpr unsigned kPadB = 1u << 1;
inline constexpr unsigned kPadX = 1u << 2;
inline constexpr unsigned kPadY = 1u << 3;
inline constexpr unsigned kPadLeftShoulder = 1u << 4;
inline constexpr unsigned kPadRightShoulder = 1u << 5;
inline constexpr unsigned kPadBack = 1u << 6;
inline constexpr unsigned kPadStart = 1u << 7;

// A pad as it stands.
struct GamepadState {
  float stickX = 0;      // the left stick, -1 (left) to 1 (right)
  float stickY = 0;      // -1 (up) to 1 (down, towards the player)
  unsigned buttons = 0;  // the kPad bits held

  bool operator==(const GamepadState&) const = default;
};

// Several pads at once act as one: every button held on any of them, and the
// stick of the one deflected furthest, so that a pad lying still adds nothing.
GamepadState CombinedPads(std::span<const GamepadState> pads);

// What a pad gives the machine.
struct GamepadFrame {
  int dxMickeys = 0;  // motion for the mouse driver's counters
  int dyMickeys = 0;
  int mouseButtons = 0;  // the driver's bits held: 1 left, 2 right, 4 middle
  // The keys typed, in this order: at most one each of "-", "+", Enter, F1.
  std::array<KeyStroke, 4> keyStrokes{};
  std::size_t keyCount = 0;

  std::span<const KeyStroke> Keys() const { return {keyStrokes.data(), keyCount}; }
  void Type(KeyStroke key) { keyStrokes[keyCount++] = key; }
};

class GamepadMapping {
 public:
  // Inside this deflection the stick is at rest: no pad's stick centres exactly.
  static constexpr double kDeadZone = 0.125;
  // Mickeys a frame with the stick at its rim: 1.44 radians a second of turn
  // at the EGA's 60 frames, where 1000 mickeys are a radian.
  static constexpr double kFullSpeedMickeys = 24;

  // One frame, at each picture: the stick's motion, the buttons held and the
  // keys of the presses since the call before. Start types Enter only where
  // `keyAwaited`; elsewhere a stray key would end a screen the user meant to
  // keep (the intro), or wait in the buffer.
  GamepadFrame Frame(const GamepadState& pad, bool keyAwaited);
  // Between pictures (a button came, a key wait): the buttons and keys alone;
  // the stick moves only by frames.
  GamepadFrame Buttons(const GamepadState& pad, bool keyAwaited);

 private:
  void Move(const GamepadState& pad, GamepadFrame& frame);

  unsigned held_ = 0;  // the buttons of the call before
  float carryX_ = 0;   // mickeys not yet whole, so that slow motion adds up
  float carryY_ = 0;
};

}  // namespace platform
