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
  auto step = [&machine] { machine.EventCheck(); };

  // Setting up. 1. to 3.
  step();
  display.Clear();
  step();
  display.SelectPages(1, 0);
  step();
  display.Clear();
  // 4. and 5. The maker's name without the sign and the digits, and one blank
  // column on the right.
  step();
  DrawLogoBitmap(machine, reader);
  step();
  display.Capture({39, 0}, {118, 10}, logoImage);
  // 6. and 7.
  step();
  display.Clear();
  step();
  display.SelectPages(0, 1);
  // 8.
  step();
  PhaseClock clock;
  // 9. Without a viewport the window covers the whole screen.
  step();
  display.SetWindow({-160, -100}, {160, 100});
  // 10.
  step();
  StarField stars;
  stars.starCount = 50;
  step();
  stars.Create(machine);

  float logoErased = 0;
  RunStarFrames(machine, stars, clock, 4, [&](std::int32_t phase) {
    switch (phase) {
      case 0:
        step();
        display.SetForeground(9);
        step();
        display.Place(kLogoPoint, logoImage, platform::PlaceAction::Copy);
        return false;
      case 1:
        step();
        display.SetForeground(1);
        // Exclusive-or over the logo placed in phase 0 takes it away again.
        step();
        if (logoErased != 1) {
          step();
          display.Place(kLogoPoint, logoImage, platform::PlaceAction::Xor);
          step();
          logoErased = 1;
        }
        step();
        display.SetCursor(kCaptionRow, kCaptionColumn);
        step();
        display.WriteLine(kPresents);
        return false;
      case 2:
        // The title's rectangle covers the word, which it wipes out.
        step();
        display.SetForeground(12);
        step();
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
