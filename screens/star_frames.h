#pragma once
// The frame loop that the intro and the credits share: stars drawn on the
// hidden page 0, one page copy to show them, then the phase clock and the
// action of the phase. A waiting key ends the loop before a frame's work.

#include <cstdint>
#include <functional>

#include "machine/machine.h"
#include "screens/phase_clock.h"
#include "screens/star_field.h"

namespace screens {

// Does the action of a phase; true ends the loop there, after the frame's
// page copy and before the stars are erased.
using PhaseAction = std::function<bool(std::int32_t phase)>;

// Runs frames until a key is taken or the action ends the loop; phase is the
// rounded clock's remainder by phaseCount.
void RunStarFrames(platform::Machine& machine, StarField& stars, PhaseClock& clock, std::int32_t phaseCount,
                   const PhaseAction& phaseAction);

// The ending of the intro and of the credits, by a key or by the last phase:
// the drawing page cleared and the star field released.
void EndStarFrames(platform::Machine& machine, StarField& stars);

}  // namespace screens
