#pragma once
// The field of stars that fly outward from the centre of the screen behind
// the intro and the credits.

#include <vector>

#include "machine/machine.h"

namespace screens {

// The field of stars that fly outward from the centre of the screen behind
// the intro and the credits. Positions are in the logical window (-160, -100)
// to (160, 100), y growing downward. Each operation is one pass over the stars
// 1 to starCount in index order; index 0 of every array is never used.
class StarField {
 public:
  // Reserves the arrays, indices 0 to starCount, all 0, and marks stars 1 to
  // starCount to be placed anew.
  void Create(platform::Machine& machine);
  // Each star moves by its step.
  void Move(platform::Machine& machine);
  // Sets each star's pixel in its colour; stars off the screen are not drawn.
  void Draw(platform::Machine& machine);
  // Sets each star's pixel to 0, where Draw set it.
  void Erase(platform::Machine& machine);
  // Places a star that has left the logical window anew at a random
  // whole-number point, and gives every star the step 0.06 times its position.
  void Renew(platform::Machine& machine);
  // Light grey near the horizontal centre line, dark grey a little below it,
  // bright white elsewhere, by the star's vertical step.
  void Colour(platform::Machine& machine);
  // Gives the arrays back.
  void Release(platform::Machine& machine);

  int starCount = 0;
  std::vector<float> starX;
  std::vector<float> starY;
  std::vector<float> starStepX;
  std::vector<float> starStepY;
  std::vector<float> starRespawn;
  std::vector<float> starColour;
};

}  // namespace screens
