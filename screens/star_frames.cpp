#include "screens/star_frames.h"

namespace screens {

void RunStarFrames(platform::Machine& machine, StarField& stars, PhaseClock& clock, std::int32_t phaseCount,
                   const PhaseAction& phaseAction) {
  platform::Display& display = machine.display;
  for (;;) {
    // A waiting key is taken, thrown away, and ends the loop before the
    // frame's work.
    if (!machine.PollKey().empty()) return;
    machine.EventCheck();
    stars.Move(machine);
    // Changes nothing once the pages are so; the credits come in with the
    // other page drawing.
    display.SelectPages(0, 1);
    // What the last frame's action placed shows now, under the stars.
    machine.EventCheck();
    stars.Draw(machine);
    display.CopyPage(0, 1);
    machine.EventCheck();
    clock.Advance();
    machine.EventCheck();
    const std::int32_t phase = clock.Phase(phaseCount);
    // The action comes after the copy, so what it places shows with the
    // next frame's copy. The last phase ends the loop here.
    machine.EventCheck();
    if (phaseAction(phase)) return;
    // The stars are erased where they were drawn, then renewed and coloured
    // for the next frame.
    machine.EventCheck();
    stars.Erase(machine);
    machine.EventCheck();
    stars.Renew(machine);
    machine.EventCheck();
    stars.Colour(machine);
  }
}

void EndStarFrames(platform::Machine& machine, StarField& stars) {
  machine.display.Clear();
  machine.EventCheck();
  stars.Release(machine);
}

}  // namespace screens
