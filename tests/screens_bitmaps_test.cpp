// Drawing the two bitmaps from the image data in their colour bands, and the
// captures that start-up and the intro make of them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/display.h"
#include "machine/image_buffer.h"
#include "screens/bitmaps.h"
#include "screens/image_data.h"
#include "screens/image_table.h"
#include "tests/support/fake_backend.h"

namespace {

using platform::Display;
using screens::ImageReader;

// Every cell on, in a table of the stored layout: each row shows its band.
constexpr auto kFullRow = [] {
  // One array serves both pictures. It has static storage, so the views taken from it below stay
  // valid for the whole run.
  std::array<char, 200> row{};
  row.fill('#');
  return row;
}();
constexpr std::string_view kFullLogoRow(kFullRow.data(), 118);
constexpr std::string_view kFullTitleRow(kFullRow.data(), 200);
constexpr auto kFullLogo = [] {
  screens::Picture<12> picture{};
  picture.fill(kFullLogoRow);
  return picture;
}();
constexpr auto kFullTitle = [] {
  screens::Picture<28> picture{};
  picture.fill(kFullTitleRow);
  return picture;
}();
// Values per record within one row. They have to add up to the row's width: 9 + 7 * 15 + 4 = 118
// here, and 14 + 12 * 15 + 6 = 200 for the title.
constexpr std::array<int, 9> kLogoRecords = {9, 15, 15, 15, 15, 15, 15, 15, 4};
constexpr std::array<int, 14> kTitleRecords = {14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 6};
constexpr std::array<screens::ImageBlock, 2> kFullBlocks = {{
    {kFullLogo, 66, kLogoRecords, 'F', 6, 43},
    {kFullTitle, 504, kTitleRecords, '1'},
}};
constexpr auto kFullTable = screens::BuildImageTable<screens::ImageTableSize(kFullBlocks)>(kFullBlocks);

int PixelAt(const Display& display, int page, int x, int y) {
  return display.PagePixels(page)[static_cast<std::size_t>(y * Display::kWidth + x)];
}

// The page as start-up leaves it for a bitmap: graphics, page 1 drawing and
// cleared, logical coordinates equal to pixels.
struct BitmapPage : testing::Test {
  BitmapPage() {
    display.SetGraphicsMode();
    display.SetLogicalWindow({0, 0}, {639, 349});
    display.SelectPages(1, 0);
    display.Clear();
  }
  // Pixels outside the bitmap's rectangle that are not 0.
  int InkOutside(int width, int height) const {
    int count = 0;
    for (int y = 0; y < Display::kHeight; ++y) {
      for (int x = 0; x < Display::kWidth; ++x) {
        // Past either edge is enough, so the strip to the right and the rows below both count. Ink
        // in colour 0 looks like the cleared page and goes unseen.
        if ((x >= width || y >= height) && PixelAt(display, 1, x, y) != 0) ++count;
      }
    }
    return count;
  }
  // Members are initialised in the order they are declared, so fake has to come before the two
  // references that bind into it.
  testing_support::FakeMachine fake;
  platform::Machine& machine = fake.machine;
  Display& display = machine.display;
};

using TitleBitmap = BitmapPage;
using LogoBitmap = BitmapPage;

TEST_F(TitleBitmap, PaintsEachRowInTheBandChosenAfterTheRowBefore) {
  ImageReader reader(kFullTable);
  screens::DrawTitleBitmap(machine, reader);
  for (int y = 0; y < 28; ++y) {
    // A colour chosen after a row first shows in the next one: row 0 is still drawn in 0, rows 1
    // to 9 in 4, rows 10 to 17 in 6 and the rest in 14.
    const int band = y == 0 ? 0 : y <= 9 ? 4 : y <= 17 ? 6 : 14;
    for (int x = 0; x < 200; ++x) ASSERT_EQ(PixelAt(display, 1, x, y), band) << x << ", " << y;
  }
  EXPECT_EQ(InkOutside(200, 28), 0);
}

TEST_F(LogoBitmap, PaintsEachRowInTheBandChosenAfterTheRowBeforeAndNeverDrawsRowEleven) {
  ImageReader reader(kFullTable);
  screens::DrawLogoBitmap(machine, reader);
  for (int y = 0; y < 11; ++y) {
    const int band = y == 0 ? 0 : y <= 2 ? 4 : y <= 5 ? 6 : y <= 8 ? 14 : 15;
    for (int x = 0; x < 118; ++x) ASSERT_EQ(PixelAt(display, 1, x, y), band) << x << ", " << y;
  }
  // Row 11 of this table is all on, so drawing it in any colour but 0 would be counted here.
  EXPECT_EQ(InkOutside(118, 11), 0);
}

// The values of a block as the reader gives them, row by row.
std::vector<float> BlockValues(std::uint16_t tag, int count) {
  // A separate reader keeps the expected values independent of where the drawing left its own.
  // count may not exceed the values that follow the tag, since a read on the end marker ends the
  // program.
  ImageReader reader;
  screens::SeekImageData(reader, tag);
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(screens::ReadImageValue(reader));
  return values;
}

TEST_F(TitleBitmap, SetsExactlyTheOnPixelsOfTheDataAndEndsOnTheEndMarker) {
  ImageReader reader;
  screens::DrawTitleBitmap(machine, reader);
  // No record has tag 498: it lies between the logo's last, 494, and the title's first, so the
  // seek lands on 504.
  const std::vector<float> values = BlockValues(498, 200 * 28);
  for (int y = 0; y < 28; ++y) {
    const int band = y == 0 ? 0 : y <= 9 ? 4 : y <= 17 ? 6 : 14;
    for (int x = 0; x < 200; ++x) {
      const bool on = values[static_cast<std::size_t>(y * 200 + x)] == 1;
      ASSERT_EQ(PixelAt(display, 1, x, y), on ? band : 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(InkOutside(200, 28), 0);
  EXPECT_EQ(reader.RecordTag(), screens::kEndMarkerTag);
}

TEST_F(LogoBitmap, SetsExactlyTheOnPixelsOfRowsZeroToTenAndStopsARowShortOfTheBlocksEnd) {
  ImageReader reader;
  screens::DrawLogoBitmap(machine, reader);
  const std::vector<float> values = BlockValues(66, 118 * 11);
  for (int y = 0; y < 11; ++y) {
    const int band = y == 0 ? 0 : y <= 2 ? 4 : y <= 5 ? 6 : y <= 8 ? 14 : 15;
    for (int x = 0; x < 118; ++x) {
      const bool on = values[static_cast<std::size_t>(y * 118 + x)] == 15;
      ASSERT_EQ(PixelAt(display, 1, x, y), on ? band : 0) << x << ", " << y;
    }
  }
  // The unread row 11 is the block's last 118 values; then the title block.
  EXPECT_EQ(reader.RecordTag(), 66 + 4 * 99);
  // Eleven rows of nine records put the reader at tag 462. This row's records run up to 494, and
  // taking its last value moves the reader on to 504.
  for (int x = 0; x < 118; ++x) EXPECT_EQ(screens::ReadImageValue(reader), 0.0f);
  EXPECT_EQ(reader.RecordTag(), 504);
}

TEST_F(LogoBitmap, DrawnTwiceGivesTheSamePixelsWhereverTheReaderWas) {
  ImageReader reader;
  screens::DrawLogoBitmap(machine, reader);
  const Display::Page first = display.PagePixels(1);
  display.Clear();
  // Leaves the reader on the end marker, so the second logo can only come out right if its drawing
  // seeks the block again.
  screens::DrawTitleBitmap(machine, reader);
  display.Clear();
  screens::DrawLogoBitmap(machine, reader);
  EXPECT_EQ(display.PagePixels(1), first);
}

// A capture placed back on a cleared page shows what was captured.
TEST_F(BitmapPage, CapturesHaveTheStatedSizesAndAreBlankInTheirExtraColumn) {
  struct Case {
    const char* name;
    bool title;
    platform::LogicalPoint from, to;
    int width, height;
    std::size_t bytes;
  };
  // Both corners belong to the capture, so columns 39 to 118 make 80. The byte counts are 4 +
  // height * 4 * (width / 8 rounded up): 119 columns take 15 bytes in each of four planes, and 4 +
  // 11 * 60 = 664.
  for (const Case c : {Case{"title", true, {0, 0}, {199, 27}, 200, 28, 2804},
                       Case{"whole logo", false, {0, 0}, {118, 10}, 119, 11, 664},
                       Case{"name only", false, {39, 0}, {118, 10}, 80, 11, 444}}) {
    display.Clear();
    ImageReader reader;
    if (c.title) {
      screens::DrawTitleBitmap(machine, reader);
    } else {
      screens::DrawLogoBitmap(machine, reader);
    }
    const Display::Page drawn = display.PagePixels(1);
    platform::ImageBuffer image(c.title ? 8300 : 1300);
    display.Capture(c.from, c.to, image);
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
    EXPECT_EQ(platform::CaptureByteCount(c.width, c.height), c.bytes) << c.name;
    // The buffers are larger than these captures, and the bytes past the count must still be 0: a
    // capture writes no further than its size.
    for (std::size_t i = c.bytes; i < image.ByteCapacity(); ++i) ASSERT_EQ(image.Bytes()[i], 0) << c.name << " " << i;

    display.Clear();
    display.Place({0, 0}, image, platform::PlaceAction::Copy);
    const int left = static_cast<int>(c.from.x);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int expected = drawn[static_cast<std::size_t>(y * Display::kWidth + left + x)];
        ASSERT_EQ(PixelAt(display, 1, x, y), expected) << c.name << " " << x << ", " << y;
      }
    }
    // The logo ends at column 117 but its captures at 118, so their last column is empty: 118 in
    // the whole logo, 118 - 39 = 79 in the name. The title's capture has no such column.
    if (!c.title) {
      for (int y = 0; y < c.height; ++y) EXPECT_EQ(PixelAt(display, 1, c.width - 1, y), 0) << c.name;
    }
  }
}

}  // namespace
