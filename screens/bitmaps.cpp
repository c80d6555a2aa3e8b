#include "screens/bitmaps.h"

#include "machine/numeric.h"
#include "scene/in_range.h"

namespace screens {

using scene::InRange;

void DrawTitleBitmap(platform::Machine& machine, ImageReader& reader) {
  platform::Display& display = machine.display;
  machine.EventCheck();
  float bandColour = 0;
  machine.EventCheck();
  SeekImageData(reader, kTitleBlockSearchTag);
  // Row by row; the colour chosen after a row paints the rows that follow
  // it, so row 0 is drawn in black.
  for (float y = 0; y <= 27; y += 1) {
    machine.EventCheck();
    for (float x = 0; x <= 199; x += 1) {
      machine.EventCheck();
      const float value = ReadImageValue(reader);
      if (value == 1) {
        display.SetPixel({x, y}, platform::RoundToInt32(bandColour));
      } else {
        machine.EventCheck();
      }
    }
    machine.EventCheck();
    if (InRange(y + 7, 7, 8) != 0) bandColour = 4;
    machine.EventCheck();
    if (InRange(y + 7, 16, 23) != 0) bandColour = 6;
    machine.EventCheck();
    if (InRange(y + 7, 24, 28) != 0) bandColour = 14;
  }
}

void DrawLogoBitmap(platform::Machine& machine, ImageReader& reader) {
  platform::Display& display = machine.display;
  machine.EventCheck();
  float bandColour = 0;
  machine.EventCheck();
  SeekImageData(reader, kLogoBlockTag);
  // Row by row, in the band chosen after the row before; row 11 of the
  // block is left unread.
  for (float y = 0; y <= 10; y += 1) {
    machine.EventCheck();
    for (float x = 0; x <= 117; x += 1) {
      machine.EventCheck();
      const float value = ReadImageValue(reader);
      if (value == 15) {
        display.SetPixel({x, y}, platform::RoundToInt32(bandColour));
      } else {
        machine.EventCheck();
      }
    }
    machine.EventCheck();
    if (InRange(y, 0, 1) != 0) bandColour = 4;
    machine.EventCheck();
    if (InRange(y, 2, 4) != 0) bandColour = 6;
    machine.EventCheck();
    if (InRange(y, 5, 7) != 0) bandColour = 14;
    machine.EventCheck();
    if (InRange(y, 8, 10) != 0) bandColour = 15;
  }
}

}  // namespace screens
