#pragma once
// The credits: over the star field, the logo, the title and four credit
// headings with a line under each, one after the other in the middle of the
// screen; 469 frames, or fewer when a key is typed.

#include "machine/image_buffer.h"
#include "machine/machine.h"

namespace screens {

// Expects the graphics mode; sets its own logical window, viewport and
// pages. An image array that holds no capture yet (F1 came before it was
// captured) is left out. Returns with page 0 drawing and cleared and page 1
// showing the last frame.
void ShowCredits(platform::Machine& machine, const platform::ImageBuffer& logoImage,
                 const platform::ImageBuffer& titleImage);

}  // namespace screens
