/*
 * Joins the program's steps to the backend: keys enter through KeyDown and leave through PollKey
 * and WaitKey, which report each key taken. Reads of keys and mouse begin with EventCheck, so a
 * caught F1 runs its handler before the read goes on.
 */
#include "machine/machine.h"

namespace platform {

Machine::Machine(Backend& backend, MouseDriver& mouseDriver, std::string commandLine)
    : backend_(backend), mouseDriver_(mouseDriver), commandLine_(std::move(commandLine)) {}

void Machine::TakePendingEvents() {
  keyTrap.LowerFlag();
  backend_.Pump(*this);
  keyTrap.RunCaughtHandler();
}

void Machine::KeyDown(KeyStroke stroke) {
  if (keyTrap.KeyDown(stroke.makeCode)) {
    backend_.KeyTrapped(*this, stroke);
    return;
  }
  keyboard.Push(stroke.key);
}

std::string Machine::Take(Key key) {
  backend_.KeyTaken(*this, key);
  return KeyText(key);
}

std::string Machine::PollKey() {
  EventCheck();
  // EventCheck pumps only when the flag is up; this pump gives the backend a chance to deliver a
  // key in time for this poll.
  backend_.Pump(*this);
  const auto key = keyboard.Pop();
  if (!key) return std::string();
  return Take(*key);
}

std::string Machine::WaitKey() {
  EventCheck();
  backend_.Pump(*this);
  while (keyboard.Empty()) {
    // A trapped F1 never enters the buffer, so its handler has to run from inside this loop.
    EventCheck();
    backend_.WaitForKey(*this);
    backend_.Pump(*this);
  }
  return Take(*keyboard.Pop());
}

void Machine::ResetMouse(MouseState& mouse) {
  EventCheck();
  // Qualified because the member of the same name hides the free function.
  platform::ResetMouse(mouseDriver_, mouse);
}

void Machine::ReadMouseMotion(MouseState& mouse) {
  EventCheck();
  platform::ReadMouseMotion(mouseDriver_, mouse);
}

void Machine::ReadMouseButtons(MouseState& mouse) {
  EventCheck();
  platform::ReadMouseButtons(mouseDriver_, mouse);
}

std::string Machine::CommandTail() const {
  std::string tail;
  tail.reserve(commandLine_.size());
  std::size_t start = 0;
  while (start < commandLine_.size() && commandLine_[start] == ' ') ++start;
  // Only a to z change: "/k1" gives "/K1".
  for (std::size_t i = start; i < commandLine_.size(); ++i) {
    const char c = commandLine_[i];
    tail.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return tail;
}

void Machine::ArmKeyTrap(int keyNumber, KeyTrap::Handler handler) {
  if (!keyTrap.Arm(keyNumber, std::move(handler))) display.IllegalFunctionCall();
}

void Machine::EnableKeyTrap(int keyNumber) {
  if (!keyTrap.Enable(keyNumber)) display.IllegalFunctionCall();
}

}  // namespace platform
