#pragma once
// The one seam between the machine and the world outside it: what the
// program does that the outside can see, and the input the outside gives.

#include "machine/keyboard.h"

namespace platform {

// Each call is handed the machine, so no backend keeps one. The window, the
// page, the headless runner and the tests' fakes each implement
// Backend; a recorder that only watches implements MachineObserver and rides
// along through ObservedBackend.
//
// The calls come on the program's own thread, in the program's order. A
// backend posts input by calling machine.KeyDown (and by feeding the mouse
// driver it was built with); the program pulls it from the keyboard buffer.
class Machine;

// Where a page copy went: onto the displayed page it is a new picture on the
// monitor, onto the hidden one it is not seen yet.
enum class PageCopy { OntoHiddenPage, OntoShownPage };

// What the machine tells: everything a watcher of the run can see.
class MachineObserver {
 public:
  virtual ~MachineObserver() = default;

  // A page was copied (the page-copy count has moved on). The program shows
  // its frames this way: a copy onto the shown page is a new picture.
  virtual void PageCopied(Machine& /*machine*/, PageCopy /*copy*/) {}
  // The mode or the displayed page changed: a new picture on the monitor.
  virtual void ScreenChanged(Machine& /*machine*/) {}
  // The program took a key from the buffer.
  virtual void KeyTaken(Machine& /*machine*/, Key /*key*/) {}
  // The key trap caught a stroke before it reached the buffer.
  virtual void KeyTrapped(Machine& /*machine*/, KeyStroke /*stroke*/) {}
  // Input is due: at a key poll, a key wait, and at a statement boundary when
  // the trap's flag is up. A backend delivers what arrived since the last
  // call; an observer may look at the machine.
  virtual void Pump(Machine& /*machine*/) {}
};

class Backend : public MachineObserver {
 public:
  // The program waits for a key and none is buffered: return once input may
  // have arrived (the machine pumps and looks again). A backend that can
  // never deliver another key throws RunEnd.
  virtual void WaitForKey(Machine& machine) = 0;
};

}  // namespace platform
