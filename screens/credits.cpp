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

  machine.EventCheck();
  PhaseClock clock;
  // The whole screen as viewport maps the logical window as in the intro.
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(0, 0, 639, 349);
  // Both pages cleared, page 1 drawing: the first frame swaps them.
  display.SelectPages(0, 1);
  display.Clear();
  display.SelectPages(1, 0);
  display.Clear();
  machine.EventCheck();
  StarField stars;
  stars.starCount = 50;
  machine.EventCheck();
  stars.Create(machine);

  // BUGFIX: an image array that F1 left without a capture (zero-filled, with
  // no valid size) was placed all the same, an error of the display that
  // stopped the program; such an image is now left out.
  auto place = [&](const platform::ImageBuffer& image, platform::LogicalPoint point, platform::PlaceAction action) {
    if (image.HoldsCapture()) {
      display.Place(point, image, action);
    } else {
      machine.EventCheck();
    }
  };
  auto writePage = [&](const CreditPage& page) {
    display.SetForeground(4);
    display.SetCursor(kCaptionRow, kCaptionColumn);
    display.WriteLine(page.heading);
    display.SetForeground(12);
    display.SetCursor(kCaptionRow + 1, kCaptionColumn);
    display.WriteLine(page.line);
  };

  float logoErased = 0;
  float titleErased = 0;
  RunStarFrames(machine, stars, clock, 8, [&](std::int32_t phase) {
    switch (phase) {
      case 0:
        display.SetForeground(9);
        place(logoImage, kLogoPoint, platform::PlaceAction::Copy);
        return false;
      case 1:
        display.SetForeground(1);
        machine.EventCheck();
        if (logoErased != 1) {
          place(logoImage, kLogoPoint, platform::PlaceAction::Xor);
          machine.EventCheck();
          logoErased = 1;
        }
        place(titleImage, kTitlePoint, platform::PlaceAction::Copy);
        return false;
      case 2:
        machine.EventCheck();
        if (titleErased == 0) {
          place(titleImage, kTitlePoint, platform::PlaceAction::Xor);
          machine.EventCheck();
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
