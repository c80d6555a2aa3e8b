#pragma once
// Whether the program looks for a key rather than steering by the mouse: the
// one rule by which a tap and a pad's Start become a key only where one helps.

#include <cstdint>

#include "machine/mouse_driver.h"

namespace platform {

// A program that shows pictures without reading the mouse in between (the
// intro, the credits, the screens of its start) looks only for a key that
// ends them; one that reads the mouse every picture (the viewer) takes keys
// of its own, and a tap or Start is none of them.
class KeyAwait {
 public:
  // `driver` is the one the program reads.
  explicit KeyAwait(const CountingMouseDriver& driver) : driver_(driver) {}

  // A picture is shown: a key is awaited if the program read no motion since the last.
  void PictureShown();
  // The program waits for a key (the help screen), until the next picture says otherwise.
  void KeyWait() { keyAwaited_ = true; }
  bool KeyAwaited() const { return keyAwaited_; }

 private:
  const CountingMouseDriver& driver_;
  std::uint64_t readsAtLastPicture_ = 0;
  bool keyAwaited_ = false;
};

}  // namespace platform
