#pragma once
// The intro: over the star field, the maker's name, "PRESENTS" and the title,
// one after the other in the middle of the screen; 219 frames, or fewer when
// a key is typed.

#include "machine/image_buffer.h"
#include "machine/machine.h"
#include "screens/image_data.h"

namespace screens {

// Expects the graphics mode, page 0 drawing and page 1 displayed, no viewport
// and the logical window (0, 0)-(639, 349) of pixels; titleImage holds the
// title capture. Draws the logo and captures its name part (80 x 11) into
// logoImage. Returns with page 0 drawing and cleared, page 1 showing the last
// frame, and the logical window (-160, -100)-(160, 100) in force.
void PlayIntro(platform::Machine& machine, ImageReader& reader, platform::ImageBuffer& logoImage,
               const platform::ImageBuffer& titleImage);

}  // namespace screens
