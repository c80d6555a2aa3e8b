#include "host/sdl/window_gamepads.h"

#include <algorithm>

namespace platform::sdl {
namespace {

// SDL's buttons by where they sit, as the browser's standard layout has them.
unsigned PadBitOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return kPadA;
    case SDL_CONTROLLER_BUTTON_B:
      return kPadB;
    case SDL_CONTROLLER_BUTTON_X:
      return kPadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return kPadY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return kPadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kPadRightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK:
      return kPadBack;
    case SDL_CONTROLLER_BUTTON_START:
      return kPadStart;
    default:
      return 0;
  }
}

// An axis of -32768 to 32767 on the travel of -1 to 1.
float TravelOf(Sint16 axis) { return std::max(-1.0f, static_cast<float>(axis / 32767.0)); }

}  // namespace

WindowGamepads::~WindowGamepads() {
  pads_.clear();
  if (running_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<std::string> WindowGamepads::Start() {
  if (asked_) return std::nullopt;
  asked_ = true;
  // Some pads print A on their right button: the buttons go by their places,
  // so that the bottom one is the left mouse button on every pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return std::string("SDL_InitSubSystem: ") + SDL_GetError();
  running_ = true;
  return std::nullopt;
}

// The event's device index may be stale by the time it is read (a device
// pulled out before it renumbers the rest): every game controller not yet
// open is opened, whatever the index said.
void WindowGamepads::Added() {
  const int devices = SDL_NumJoysticks();
  for (int index = 0; index < devices; ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || !SDL_IsGameController(index)) continue;
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; })) continue;
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
      pads_.push_back(Pad{id, decltype(Pad::controller)(controller)});
    }
  }
}

void WindowGamepads::Removed(SDL_JoystickID id) {
  std::erase_if(pads_, [id](const Pad& pad) { return pad.id == id; });
}

bool WindowGamepads::Button(SDL_JoystickID id, Uint8 button, bool down) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (pad == pads_.end()) return false;
  const unsigned bit = PadBitOf(button);
  pad->buttons = down ? pad->buttons | bit : pad->buttons & ~bit;
  return true;
}

GamepadState WindowGamepads::State() const {
  std::vector<GamepadState> states;
  states.reserve(pads_.size());
  for (const Pad& pad : pads_) {
    states.push_back(GamepadState{TravelOf(SDL_GameControllerGetAxis(pad.controller.get(), SDL_CONTROLLER_AXIS_LEFTX)),
                                  TravelOf(SDL_GameControllerGetAxis(pad.controller.get(), SDL_CONTROLLER_AXIS_LEFTY)),
                                  pad.buttons});
  }
  return CombinedPads(states);
}

}  // namespace platform::sdl
