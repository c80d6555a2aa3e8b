#include "screens/credits.h"

#include <cstddef>

#include "screens/credit_texts.h"
#include "screens/phase_clock.h"
#include "screens/screen_points.h"
#include "screens/star_field.h"
#include "screens/star_frames.h"

namespace screens {

void ShowCredits(platform::Machine& machine, const platform::ImageBuffer& logoImage,
                 const platform::ImageBuffer& titleImage) {
  platform::Display& display = machine.display;
  auto step = [&machine] { machine.EventCheck(); };

  // Setting up. 1.
  step();
  PhaseClock clock;
  // 2. and 3. The whole screen as viewport maps the window as in the intro.
  step();
  display.SetWindow({-160, -100}, {160, 100});
  step();
  display.SetViewport(0, 0, 639, 349);
  // 4. and 5.
  step();
  display.SelectPages(0, 1);
  step();
  display.Clear();
  step();
  display.SelectPages(1, 0);
  step();
  display.Clear();
  // 6.
  step();
  StarField stars;
  stars.starCount = 50;
  step();
  stars.Create(machine);

  // BUGFIX: an image array that F1 left without a capture (zero-filled, with
  // no valid size) was placed all the same, an error of the display that
  // stopped the program; such an image is now left out.
  auto place = [&](const platform::ImageBuffer& image, platform::WindowPoint point, platform::PlaceAction action) {
    step();
    if (image.HoldsCapture()) display.Place(point, image, action);
  };
  auto writePage = [&](const CreditPage& page) {
    step();
    display.SetForeground(4);
    step();
    display.SetCursor(kCaptionRow, kCaptionColumn);
    step();
    display.WriteLine(page.heading);
    step();
    display.SetForeground(12);
    step();
    display.SetCursor(kCaptionRow + 1, kCaptionColumn);
    step();
    display.WriteLine(page.line);
  };

  float logoErased = 0;
  float titleErased = 0;
  RunStarFrames(machine, stars, clock, 8, [&](std::int32_t phase) {
    switch (phase) {
      case 0:
        step();
        display.SetForeground(9);
        place(logoImage, kLogoPoint, platform::PlaceAction::Copy);
        return false;
      case 1:
        step();
        display.SetForeground(1);
        step();
        if (logoErased != 1) {
          place(logoImage, kLogoPoint, platform::PlaceAction::Xor);
          step();
          logoErased = 1;
        }
        place(titleImage, kTitlePoint, platform::PlaceAction::Copy);
        return false;
      case 2:
        step();
        if (titleErased == 0) {
          place(titleImage, kTitlePoint, platform::PlaceAction::Xor);
          step();
          titleErased = 1;
        }
        writePage(kCreditPages[0]);
        return false;
      case 3:
      case 4:
      case 5:
        writePage(kCreditPages[static_cast<std::size_t>(phase - 2)]);
        return false;
      case 7:
        return true;
      default:
        // Phase 6 writes nothing: the contact page stays as it was written.
        return false;
    }
  });

  // Then back to the quit path.
  EndStarFrames(machine, stars);
}

}  // namespace screens
