#pragma once
// The two bitmap routines, which draw the title and the logo from the
// embedded image data for start-up to capture.

#include "machine/machine.h"
#include "screens/image_data.h"

namespace screens {

// The two bitmap routines: each draws its picture from the embedded image
// data, pixel by pixel, onto the drawing page with its top-left pixel at
// logical point (0, 0), its rows painted in horizontal colour bands. The
// caller has cleared the page and set a logical window in which logical
// coordinates are pixels; afterwards it captures the drawn rectangle.
//
// Rows 0 to 27, 200 values each (on is 1): red from row 1, brown from row
// 10, yellow from row 18. Leaves the read position on the end marker.
void DrawTitleBitmap(platform::Machine& machine, ImageReader& reader);

// Rows 0 to 10, 118 values each (on is 15): red from row 1, brown from row
// 3, yellow from row 6, bright white from row 9. The block's row 11 is never
// read.
void DrawLogoBitmap(platform::Machine& machine, ImageReader& reader);

}  // namespace screens
