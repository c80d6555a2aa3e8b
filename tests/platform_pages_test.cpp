// Modes, pages and page selection, page copy.

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/display.h"
#include "machine/font.h"
#include "tests/support/screen_text.h"

namespace {

using platform::Display;
using platform::ScreenMode;

std::uint8_t PixelOf(const Display& display, int page, int x, int y) {
  // Pixels lie row after row, 640 to a row, so (3, 3) is element 3 * 640 + 3 = 1923. Coordinates
  // are not checked here.
  return display.PagePixels(page)[static_cast<std::size_t>(y * Display::kWidth + x)];
}

TEST(GraphicsMode, ClearsBothPagesShowsPage0AndDropsLogicalWindowAndViewport) {
  Display display;
  display.SetGraphicsMode();
  display.SelectPages(1, 1);
  // Drawn before the window and viewport are set, so it lands on pixel (3, 3) of page 1, which
  // must read 0 again below.
  display.SetPixel({3, 3}, 4);
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334);
  display.SetForeground(2);

  // The mode is already graphics, yet the call must still reset, unlike SetTextMode, which does
  // nothing while its mode is on.
  display.SetGraphicsMode();
  EXPECT_EQ(display.Mode(), ScreenMode::Graphics);
  EXPECT_EQ(display.DrawingPage(), 0);
  EXPECT_EQ(display.DisplayedPage(), 0);
  EXPECT_EQ(display.Foreground(), 15);
  EXPECT_EQ(PixelOf(display, 1, 3, 3), 0);
  display.SetPixel({0, 0}, 9);  // no logical window, no viewport: point (0, 0) is pixel (0, 0)
  EXPECT_EQ(PixelOf(display, 0, 0, 0), 9);
}

TEST(PageSelection, OfTheCurrentPagesChangesNothing) {
  Display display;
  display.SetGraphicsMode();
  display.SelectPages(1, 0);
  display.SetForeground(4);
  display.SetCursor(7, 30);
  display.SelectPages(1, 0);
  EXPECT_EQ(display.Foreground(), 4);
  EXPECT_EQ(display.CursorRow(), 7);
  EXPECT_EQ(display.CursorColumn(), 30);
}

TEST(PageSelection, OfOtherPagesResetsTheForegroundTo15) {
  // Starting from pages 0, 0, the cases change the drawing page alone, the displayed page alone,
  // then both.
  for (const auto& [drawing, displayed] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
    Display display;
    display.SetGraphicsMode();
    display.SetForeground(4);
    display.SelectPages(drawing, displayed);
    EXPECT_EQ(display.Foreground(), 15) << drawing << ", " << displayed;
  }
}

TEST(PageSelection, ReturnsTheCursorToItsLastPlaceOnTheNewDrawingPage) {
  Display display;
  display.SetGraphicsMode();
  display.Write("Loading Graphics...");  // page 0: row 1, column 20
  // Page 1 has not been written on, so its cursor is still at row 1, column 1. The two pages
  // remember separate cursors.
  display.SelectPages(1, 0);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
  display.SetCursor(12, 35);
  display.Write("PRESENTS");  // page 1: row 12, column 43
  display.SelectPages(0, 1);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 20);
  display.SelectPages(0, 0);  // only the displayed page changes: the cursor stays
  EXPECT_EQ(display.CursorColumn(), 20);
  display.SelectPages(1, 0);
  EXPECT_EQ(display.CursorRow(), 12);
  EXPECT_EQ(display.CursorColumn(), 43);
  display.Write("!");
  // 34 blanks put the P in column 35 and the last S in column 42, so the "!" written at the
  // restored cursor joins them in column 43.
  EXPECT_EQ(testing_support::ReadPageRow(display, 1, 12), std::string(34, ' ') + "PRESENTS!");
  EXPECT_EQ(testing_support::ReadPageRow(display, 0, 1), "Loading Graphics...");
}

TEST(PageSelection, KeepsTheLogicalWindowAndTheViewport) {
  Display display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({-160, -100}, {160, 100});
  display.SetViewport(11, 16, 629, 334);
  display.SelectPages(1, 0);
  // The window's 320 units span the viewport's 618 pixels, so x is 11 + 1 / 320 * 618 = 12.93,
  // pixel 13. y grows downward: 16 + 193 / 200 * 318 = 322.87, pixel 323.
  display.SetPixel({-159, 93}, 14);
  EXPECT_EQ(PixelOf(display, 1, 13, 323), 14);
}

TEST(PageCopy, CopiesTheWholePageAndCountsCopies) {
  Display display;
  display.SetGraphicsMode();
  display.SelectPages(1, 0);
  for (int x = 0; x < Display::kWidth; ++x)
    display.SetPixel({static_cast<float>(x), static_cast<float>(x % 350)}, x % 16);
  display.SetPixel({639, 349}, 3);
  const std::uint64_t before = display.PageCopyCount();
  // The source page comes first, then the destination.
  display.CopyPage(1, 0);
  EXPECT_TRUE(display.PagePixels(0) == display.PagePixels(1));
  EXPECT_EQ(PixelOf(display, 0, 639, 349), 3);
  EXPECT_EQ(display.PageCopyCount(), before + 1);
}

TEST(PageCopy, IgnoresTheViewport) {
  Display display;
  display.SetGraphicsMode();
  // Pixel (0, 0) lies outside the viewport set next, which begins at (11, 16), so a clipped copy
  // would leave it behind.
  display.SetPixel({0, 0}, 5);
  display.SetViewport(11, 16, 629, 334);
  display.CopyPage(0, 1);
  EXPECT_EQ(PixelOf(display, 1, 0, 0), 5);
}

TEST(TextMode, IsWhereTheProgramStartsAndComingBackToItClearsTheScreen) {
  Display display;
  EXPECT_EQ(display.Mode(), ScreenMode::Text);
  EXPECT_EQ(display.Foreground(), 7);
  display.SetGraphicsMode();
  display.SetForeground(3);
  display.SetTextMode();
  EXPECT_EQ(display.Mode(), ScreenMode::Text);
  EXPECT_EQ(display.Foreground(), 7);
  EXPECT_EQ(display.CursorRow(), 1);
  EXPECT_EQ(display.CursorColumn(), 1);
}

TEST(TextMode, SelectedWhileInItLeavesTheScreenAlone) {
  Display display;
  display.WriteLine("Inititializing Mouse...");
  // A clear here would blank row 1 and send the cursor back from row 2 to row 1.
  display.SetTextMode();
  EXPECT_EQ(testing_support::ReadTextRow(display, 1), "Inititializing Mouse...");
  EXPECT_EQ(display.CursorRow(), 2);
}

}  // namespace
