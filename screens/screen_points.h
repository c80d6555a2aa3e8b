#pragma once
// Where the intro and the credits place their images: logical points
// of (-160, -100)-(160, 100) over the whole 640 x 350 screen.

#include "machine/display.h"

namespace screens {

// Pixel (280, 157).
inline constexpr platform::LogicalPoint kLogoPoint{-20, -10};
// Pixel (221, 151).
inline constexpr platform::LogicalPoint kTitlePoint{-49.5f, -13.5f};

// Text row and column of the intro's word and of the credit headings; the
// line under a heading goes on the next row.
inline constexpr int kCaptionRow = 12;
inline constexpr int kCaptionColumn = 35;

}  // namespace screens
