/*
 * Connects the host's input to the program. KeyDown offers a key to the trap first and buffers it
 * only if the trap declines; PollKey and WaitKey let the host deliver its events, then take keys
 * from that buffer and tell the observer. The host is held by reference and must outlive the
 * machine.
 */
#include "platform/machine.h"

namespace platform {

Machine::Machine(Host& host, MouseDriver* mouseDriver, std::string commandLine)
    : host_(host), mouseDriver_(mouseDriver), commandLine_(std::move(commandLine)) {}

void Machine::KeyDown(KeyStroke stroke) {
  // A trapped key never enters the buffer, so neither PollKey nor WaitKey returns it.
  if (keyTrap.KeyDown(stroke.makeCode)) {
    if (keyObserver_ != nullptr) keyObserver_->KeyTrapped(stroke);
    return;
  }
  keyboard.Push(stroke.key);
}

// Events are pumped first, so a key delivered in this very call can be returned by it.
std::string Machine::PollKey() {
  host_.PumpEvents();
  const auto key = keyboard.Pop();
  if (!key) return std::string();
  if (keyObserver_ != nullptr) keyObserver_->KeyTaken(*key);
  return KeyText(*key);
}

std::string Machine::WaitKey() {
  host_.PumpEvents();
  // Input may have been only mouse motion or a trapped key, which leaves the buffer empty, so the
  // wait goes round again. The event check on each pass keeps the trap served while the program
  // waits.
  while (keyboard.Empty()) {
    EventCheck();
    host_.WaitForInput();
    host_.PumpEvents();
  }
  // The loop ends only with a key buffered, so Pop has one to give.
  const Key key = *keyboard.Pop();
  if (keyObserver_ != nullptr) keyObserver_->KeyTaken(key);
  return KeyText(key);
}

// Only a to z are changed, and blanks after the first character stay: "  play Fast" gives "PLAY
// FAST".
std::string Machine::CommandTail() const {
  std::string tail;
  tail.reserve(commandLine_.size());
  std::size_t start = 0;
  while (start < commandLine_.size() && commandLine_[start] == ' ') ++start;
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
