#include "screens/intro.h"

#include <string_view>

#include "screens/bitmaps.h"
#include "screens/phase_clock.h"
#include "screens/screen_points.h"
#include "screens/star_field.h"
#include "screens/star_frames.h"

namespace screens {
namespace {

constexpr std::string_view kPresents = "   PRESENTS   ";
static_assert(kPresents.size() == 14);

}  // namespace

void PlayIntro(platform::Machine& machine, ImageReader& reader, platform::ImageBuffer& logoImage,
               const platform::ImageBuffer& titleImage) {
  platform::Display& display = machine.display;

  // Both pages cleared, page 1 drawing out of sight.
  display.Clear();
  display.SelectPages(1, 0);
  display.Clear();
  // The maker's name without the sign and the digits, and one blank column
  // on the right.
  machine.EventCheck();
  DrawLogoBitmap(machine, reader);
  display.Capture({39, 0}, {118, 10}, logoImage);
  display.Clear();
  display.SelectPages(0, 1);
  machine.EventCheck();
  PhaseClock clock;
  // Without a viewport the logical window covers the whole screen.
  display.SetLogicalWindow({-160, -100}, {160, 100});
  machine.EventCheck();
  StarField stars;
  stars.starCount = 50;
  machine.EventCheck();
  stars.Create(machine);

  float logoErased = 0;
  RunStarFrames(machine, stars, clock, 4, [&](std::int32_t phase) {
    switch (phase) {
      case 0:
        display.SetForeground(9);
        display.Place(kLogoPoint, logoImage, platform::PlaceAction::Copy);
        return false;
      case 1:
        display.SetForeground(1);
        // Exclusive-or over the logo placed in phase 0 takes it away again.
        machine.EventCheck();
        if (logoErased != 1) {
          display.Place(kLogoPoint, logoImage, platform::PlaceAction::Xor);
          machine.EventCheck();
          logoErased = 1;
        }
        display.SetCursor(kCaptionRow, kCaptionColumn);
        display.WriteLine(kPresents);
        return false;
      case 2:
        // The title's rectangle covers the word, which it wipes out.
        display.SetForeground(12);
        display.Place(kTitlePoint, titleImage, platform::PlaceAction::Copy);
        return false;
      case 3:
        return true;
      default:
        return false;
    }
  });

  EndStarFrames(machine, stars);
}

}  // namespace screens
