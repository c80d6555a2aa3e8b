#pragma once
// The display services of the machine: an EGA adapter in memory. The graphics
// mode is 640 x 350 in 16 colours with two pages; the text mode is 80 x 25
// cells. Everything the program draws, prints and captures goes through here.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/image_buffer.h"
#include "machine/palette.h"

namespace platform {

class KeyTrap;

enum class ScreenMode { Text, Graphics };
enum class PlaceAction { Copy, Xor };  // the adapter's actions 3 (PSET) and 4 (XOR)

struct LogicalPoint {
  float x = 0;
  float y = 0;
};

// A logical point mapped onto the device: its offsets from the viewport's
// corner (the screen's without one), before they are rounded to pixels.
struct MappedPoint {
  double x = 0;
  double y = 0;
};

struct TextCell {
  char character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
};

class Display {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kPageCount = 2;
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 14;
  static_assert(kTextRows * kCellHeight == kHeight && kTextColumns * kCellWidth == kWidth);

  using Page = std::array<std::uint8_t, kWidth * kHeight>;
  using TextScreen = std::array<TextCell, kTextColumns * kTextRows>;

  // Told of every change that can alter what the monitor shows. The machine
  // is the one listener and passes each change on to its backend.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void PageCopied(int toPage) = 0;
    virtual void ScreenChanged() = 0;
    // A statement boundary found the trap's flag up: pump and act on it.
    virtual void TakePendingEvents() = 0;
  };

  // A display of its own, as the tests make one, tells no one, and its
  // boundaries find no flag up.
  Display();
  // The machine's display: every operation below that changes the adapter
  // first passes the statement boundary of the key trap, so a step of the
  // program that is one display call needs no test of its own. The queries
  // at the end pass none.
  Display(Listener& listener, KeyTrap& statementBoundary);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  // A display of its own may be handed on: what it tells and tests moves with it.
  Display(Display&&);

  // Modes.
  void SetTextMode();
  void SetGraphicsMode();

  // Pages and the whole-page operations.
  void SelectPages(int drawingPage, int displayedPage);
  void CopyPage(int fromPage, int toPage);
  void Clear();

  // Colours and text.
  void SetForeground(int colour);
  void SetColours(int foreground, int background);
  void SetCursor(int row, int column);
  void Write(std::string_view text);
  // The cursor placed and the text written in one step, so with one
  // boundary: the same as SetCursor and then Write.
  void WriteAt(int row, int column, std::string_view text);
  void WriteLine(std::string_view text = {});

  // The logical window, the viewport and drawing.
  void SetLogicalWindow(LogicalPoint corner1, LogicalPoint corner2);
  void SetViewport(int left, int top, int right, int bottom, std::optional<int> borderColour = std::nullopt);
  void SetPixel(LogicalPoint point, int colour);
  void Line(LogicalPoint from, LogicalPoint to, std::optional<int> colour = std::nullopt);
  // The same line in the foreground colour, between points mapped
  // beforehand with MapPoints under the same logical window and viewport: a
  // point that begins several lines is mapped once, and many points in one
  // batch.
  void MappedLine(MappedPoint from, MappedPoint to);
  void Box(LogicalPoint corner1, LogicalPoint corner2, std::optional<int> colour = std::nullopt);

  // Images.
  void Capture(LogicalPoint corner1, LogicalPoint corner2, ImageBuffer& into);
  void Place(LogicalPoint topLeft, const ImageBuffer& image, PlaceAction action);

  void RestorePalette();

  // The one error of the adapter: the message on a new line, status 255.
  [[noreturn]] void IllegalFunctionCall();

  // Each logical point onto the device, exactly as Line maps its ends;
  // `mapped` holds at least as many points as `points`. A query: no boundary.
  void MapPoints(std::span<const LogicalPoint> points, std::span<MappedPoint> mapped) const;

  // What a backend reads back.
  ScreenMode Mode() const { return mode_; }
  int DrawingPage() const { return drawingPage_; }
  int DisplayedPage() const { return displayedPage_; }
  int Foreground() const { return foreground_; }
  // Any number outside 0 and 1 reads page 0.
  const Page& PagePixels(int page) const { return pages_[page == 1 ? 1u : 0u]; }
  const TextScreen& Text() const { return text_; }
  const std::array<Rgb, 16>& Palette() const { return palette_; }
  int CursorRow() const;
  int CursorColumn() const;
  std::uint64_t PageCopyCount() const { return pageCopyCount_; }
  // Pixel steps taken by SetPixel, Line and Box since the display was made:
  // the work of drawing, counted so that its bounds can be checked without
  // a clock.
  std::uint64_t PixelSteps() const { return pixelSteps_; }

 private:
  struct Cursor {
    int row = 1;
    int column = 1;  // 81 after a full line, until the next character wraps
  };
  struct Viewport {
    int left, top, right, bottom;
  };
  struct LogicalWindow {
    double x1, y1, x2, y2;
  };
  using Offset = MappedPoint;

  void PassBoundary();
  Cursor& CurrentCursor();
  void MoveCursor(int row, int column);
  void PutText(std::string_view text);
  void NewLine();
  void ScrollUp();
  void PutCharacter(char c);
  void DrawGlyph(int row, int column, char c);

  Viewport Area() const;  // the viewport, or the whole screen without one
  Offset ToOffset(LogicalPoint point) const;
  bool ToDevice(LogicalPoint point, int& x, int& y) const;
  void PlotClipped(int x, int y, int colour);
  void DrawIntegerLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int colour);
  int BeginLines(std::optional<int> colour);
  void DrawOffsetLine(Offset from, Offset to, int colour);
  int ColourOrForeground(std::optional<int> colour) const;
  static int ClampColour(int colour);
  Page& Drawing() { return pages_[static_cast<std::size_t>(drawingPage_)]; }

  // The two pages, zero-filled, on the heap: 448 KB, which the memory
  // system is asked to make present in one step (see display.cpp). Copied
  // whole with the display.
  class PageMemory {
   public:
    PageMemory();
    PageMemory(const PageMemory& other);
    PageMemory& operator=(const PageMemory& other);
    ~PageMemory();

    Page& operator[](std::size_t page) { return (*pages_)[page]; }
    const Page& operator[](std::size_t page) const { return (*pages_)[page]; }
    Page* begin() { return pages_->begin(); }
    Page* end() { return pages_->end(); }

   private:
    std::unique_ptr<std::array<Page, kPageCount>> pages_;
  };

  // What a display of its own tells and tests: no one, and a trap that is
  // never on.
  struct Unwatched;
  explicit Display(std::unique_ptr<Unwatched> unwatched);

  std::unique_ptr<Unwatched> unwatched_;
  Listener& listener_;
  KeyTrap& statementBoundary_;
  ScreenMode mode_ = ScreenMode::Text;
  PageMemory pages_;
  TextScreen text_{};
  Cursor textCursor_;
  std::array<Cursor, kPageCount> pageCursors_{};
  int drawingPage_ = 0;
  int displayedPage_ = 0;
  int foreground_ = 7;
  int background_ = 0;
  std::optional<Viewport> viewport_;
  std::optional<LogicalWindow> logicalWindow_;
  std::array<Rgb, 16> palette_ = kDefaultPalette;
  std::uint64_t pageCopyCount_ = 0;
  std::uint64_t pixelSteps_ = 0;
};

}  // namespace platform
