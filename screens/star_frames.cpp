#include "screens/star_frames.h"

namespace screens {

void RunStarFrames(platform::Machine& machine, StarField& stars, PhaseClock& clock, std::int32_t phaseCount,
                   const PhaseAction& phaseAction) {
  platform::Display& display = machine.display;
  for (;;) {
    // The key is taken and thrown away.
    machine.EventCheck();
    if (!machine.PollKey().empty()) return;
    // 1.
    machine.EventCheck();
    stars.Move(machine);
    // 2. Changes nothing once the pages are so.
    machine.EventCheck();
    display.SelectPages(0, 1);
    // 3. and 4. What the last frame's action placed shows now, under the stars.
    machine.EventCheck();
    stars.Draw(machine);
    machine.EventCheck();
    display.CopyPage(0, 1);
    // 5.
    machine.EventCheck();
    clock.Advance();
    machine.EventCheck();
    const std::int32_t phase = clock.Phase(phaseCount);
    // 6.
    machine.EventCheck();
    if (phaseAction(phase)) return;
    // 7. to 9.
    machine.EventCheck();
    stars.Erase(machine);
    machine.EventCheck();
    stars.Renew(machine);
    machine.EventCheck();
    stars.Colour(machine);
  }
}

void EndStarFrames(platform::Machine& machine, StarField& stars) {
  // 1.
  machine.EventCheck();
  machine.display.Clear();
  // 2.
  machine.EventCheck();
  stars.Release(machine);
}

}  // namespace screens
