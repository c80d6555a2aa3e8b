#pragma once
// The game controllers plugged into the computer, opened as they come and
// closed as they go: their buttons as their events told them, their left
// sticks as they stand.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gamepad_mapping.h"

namespace platform::sdl {

class WindowGamepads {
 public:
  WindowGamepads() = default;
  ~WindowGamepads();
  WindowGamepads(const WindowGamepads&) = delete;
  WindowGamepads& operator=(const WindowGamepads&) = delete;

  // SDL's game controllers, started once the window shows its first picture:
  // the joystick subsystem looks through the system's input devices, which
  // may take a while. The pads already plugged in come as added events.
  // Gives SDL's reason when the subsystem cannot start (then there are no
  // pads); it is asked once.
  std::optional<std::string> Start();
  bool Asked() const { return asked_; }

  // SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED and the button
  // events (an instance id).
  void Added();
  void Removed(SDL_JoystickID id);
  // True when the button is one of an open pad.
  bool Button(SDL_JoystickID id, Uint8 button, bool down);

  // All pads as one.
  GamepadState State() const;

 private:
  struct ControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };
  struct Pad {
    SDL_JoystickID id;
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    unsigned buttons = 0;
  };

  std::vector<Pad> pads_;
  bool asked_ = false;
  bool running_ = false;  // the subsystem is ours to quit
};

}  // namespace platform::sdl
