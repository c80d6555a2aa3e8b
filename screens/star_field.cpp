/*
 * Keeps each star as one index across six parallel arrays of singles and advances the field one
 * pass at a time. Create has to run first: it sizes the arrays and marks the stars so that the
 * first Renew places them. In a frame Move applies the steps, Draw and Erase use the same
 * positions, Renew derives new steps from them and Colour reads those steps. As a step grows with
 * the distance from the centre, stars speed up on their way out.
 */
#include "screens/star_field.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "machine/numeric.h"

namespace screens {
namespace {

// A random whole number from -half to span - half - 1: floor(r * span) - half,
// formed exactly.
float RandomCoordinate(platform::Machine& machine, double span, double half) {
  // With span 320 and half 160, r = 0.5 gives floor(160) - 160 = 0 and r = 0.999 gives
  // floor(319.68) - 160 = 159.
  const double r = machine.random.Next();
  return static_cast<float>(std::floor(r * span) - half);
}

// A step is 6 hundredths of the position, multiplied first, then divided.
float StepFor(float position) { return static_cast<float>(static_cast<double>(position) * 6 / 100); }

}  // namespace

void StarField::Create(platform::Machine& machine) {
  machine.EventCheck();
  // One element more than the count, so that a star's number is its index: 50 stars take 51. A
  // negative count is sized as 0.
  const std::size_t size = static_cast<std::size_t>(starCount < 0 ? 0 : starCount) + 1;
  for (std::vector<float>* array : {&starX, &starY, &starStepX, &starStepY, &starRespawn, &starColour}) {
    machine.EventCheck();
    array->assign(size, 0.0f);
  }
  for (int i = 1; i <= starCount; ++i) {
    machine.EventCheck();
    starRespawn[static_cast<std::size_t>(i)] = 1;
  }
}

void StarField::Move(platform::Machine& machine) {
  for (int i = 1; i <= starCount; ++i) {
    machine.EventCheck();
    const auto s = static_cast<std::size_t>(i);
    starX[s] = static_cast<float>(static_cast<double>(starX[s]) + static_cast<double>(starStepX[s]));
    machine.EventCheck();
    starY[s] = static_cast<float>(static_cast<double>(starY[s]) + static_cast<double>(starStepY[s]));
  }
}

void StarField::Draw(platform::Machine& machine) {
  for (int i = 1; i <= starCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    machine.display.SetPixel({starX[s], starY[s]}, platform::RoundToInt32(starColour[s]));
  }
}

// No old position is kept, so a Move or Renew between Draw and this pass would leave the drawn
// pixels lit.
void StarField::Erase(platform::Machine& machine) {
  for (int i = 1; i <= starCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    machine.display.SetPixel({starX[s], starY[s]}, 0);
  }
}

void StarField::Renew(platform::Machine& machine) {
  for (int i = 1; i <= starCount; ++i) {
    machine.EventCheck();
    const auto s = static_cast<std::size_t>(i);
    // Only a star beyond an edge is renewed; one exactly on it stays.
    if (starX[s] > 160) starRespawn[s] = 1;
    machine.EventCheck();
    if (starY[s] > 100) starRespawn[s] = 1;
    machine.EventCheck();
    if (starX[s] < -160) starRespawn[s] = 1;
    machine.EventCheck();
    if (starY[s] < -100) starRespawn[s] = 1;
    // A star placed anew takes its random x before its random y.
    machine.EventCheck();
    if (starRespawn[s] == 1) {
      machine.EventCheck();
      starX[s] = RandomCoordinate(machine, 320, 160);
      machine.EventCheck();
      starY[s] = RandomCoordinate(machine, 200, 100);
      machine.EventCheck();
      starRespawn[s] = 0;
    }
    // Every star, renewed or not, moves on by 0.06 times its position.
    machine.EventCheck();
    // x = 100 gives 6, and at 106 the next step is 6.36; a coordinate of exactly 0 gets step 0 and
    // stays 0.
    starStepX[s] = StepFor(starX[s]);
    machine.EventCheck();
    starStepY[s] = StepFor(starY[s]);
  }
}

void StarField::Colour(platform::Machine& machine) {
  for (int i = 1; i <= starCount; ++i) {
    machine.EventCheck();
    const auto s = static_cast<std::size_t>(i);
    // y = 5 has step 0.3, rounded to 0; y = 10 has 0.6, rounded to 1; y = -10 gives -1 and so
    // falls to the last case with the larger steps.
    const std::int32_t starClass = platform::RemainderOf(platform::RoundToInt32(starStepY[s]), 100);
    machine.EventCheck();
    if (starClass == 0) {
      starColour[s] = 7;
    } else if (starClass == 1) {
      starColour[s] = 8;
    } else {
      starColour[s] = 15;
    }
  }
}

void StarField::Release(platform::Machine& machine) {
  machine.EventCheck();
  for (std::vector<float>* array : {&starX, &starY, &starStepX, &starStepY, &starRespawn, &starColour}) {
    machine.EventCheck();
    // clear alone keeps the capacity. starCount is untouched, so another pass needs a new Create
    // first.
    array->clear();
    array->shrink_to_fit();
  }
}

}  // namespace screens
