#include "machine/display.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "machine/font.h"
#include "machine/key_trap.h"
#include "machine/numeric.h"
#include "machine/run_end.h"

namespace platform {
namespace {

constexpr double kInt16Min = -32768.0;
constexpr double kInt16Max = 32767.0;

bool IsFinite(double value) { return std::isfinite(value); }

// Each bit of a byte of one plane (or of a glyph row) spread into a byte of
// its own, the leftmost pixel (the top bit) first in memory: eight pixels of
// a row at once.
static_assert(std::endian::native == std::endian::little);
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (byte & (0x80u >> bit)) table[byte] |= std::uint64_t{1} << (8 * bit);
    }
  }
  return table;
}();

// The inverse: bit 0 of each of eight bytes (the leftmost pixel's first in
// memory) gathered into one plane byte, the leftmost pixel in the top bit.
// Each byte's bit lands on its own place by the one multiplication; no two
// partial products meet, so nothing carries.
std::uint8_t GatherBits(std::uint64_t lowBits) {
  return static_cast<std::uint8_t>((lowBits * 0x8040201008040201u) >> 56);
}

// The reciprocals of 2 major for the lines of fewer than 1,024 steps, as
// 2^40 / (2 major) rounded down, plus one. With u < 2 major * 1,025 (a run
// is at most major + 1 pixels), u times it shifted down by 40 is u / (2 major)
// rounded down: the reciprocal's excess adds at most u / 2^40 < 2^-19 to the
// quotient, less than the 1 / (2 major) >= 2^-11 by which a quotient that is
// not whole stays below the next whole one; the product stays below 2^51.
constexpr int kReciprocalShift = 40;
constexpr std::size_t kShortLineSteps = 1024;
constexpr std::array<std::uint64_t, kShortLineSteps> kStepReciprocals = [] {
  std::array<std::uint64_t, kShortLineSteps> table{};
  for (std::uint64_t major = 1; major < kShortLineSteps; ++major) {
    table[major] = (std::uint64_t{1} << kReciprocalShift) / (2 * major) + 1;
  }
  return table;
}();

// A device offset (within the 16-bit range, or just outside the viewport
// after clipping) to its pixel.
std::int64_t RoundOffset(double value) { return static_cast<std::int64_t>(RoundToNearestEven(value)); }

// A line end at infinity still has a direction along the other axis; a
// finite stand-in beyond every finite offset (those stay below 1e87, a float
// over the narrowest logical window) keeps the clipping arithmetic finite, products
// included.
double FiniteStandIn(double value) {
  if (std::isinf(value)) return value > 0 ? 1e100 : -1e100;
  return value;
}

// a * b - c * d, rounded once (Kahan's way with fused multiply-adds): for two
// far points on a line through the screen it is the small difference of two
// huge products, which plain doubles would lose entirely.
double DifferenceOfProducts(double a, double b, double c, double d) {
  const double cd = c * d;
  const double cdError = std::fma(-c, d, cd);
  return std::fma(a, b, -cd) + cdError;
}

// Cuts the segment to the box [0, width] x [0, height] grown by one pixel,
// entirely in doubles; false when nothing of it lies in the box. The line is
// taken as x * dy - y * dx = cross, with cross formed from the two ends at
// full precision, so that ends as far out as 1e30 still give cut points on
// the very line they define; an end inside the box stays as it is.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double width, double height) {
  // The box narrowed to the segment's own extent: what of the line can show.
  const double left = std::max(-1.0, std::min(x0, x1)), right = std::min(width + 1, std::max(x0, x1));
  const double top = std::max(-1.0, std::min(y0, y1)), bottom = std::min(height + 1, std::max(y0, y1));
  if (left > right || top > bottom) return false;
  const double dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return true;
  const double cross = DifferenceOfProducts(x0, y1, y0, x1);

  // Walk the major axis; along it the minor coordinate is a function.
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  double& a0 = xMajor ? x0 : y0;
  double& b0 = xMajor ? y0 : x0;
  double& a1 = xMajor ? x1 : y1;
  double& b1 = xMajor ? y1 : x1;
  const double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const double sign = xMajor ? 1 : -1;  // x * dy - y * dx, seen from the y axis
  auto minorAt = [&](double a) { return (a * db - sign * cross) / da; };
  double from = xMajor ? left : top, to = xMajor ? right : bottom;
  if (db != 0) {
    const double bLow = xMajor ? top : left, bHigh = xMajor ? bottom : right;
    const double aAtLow = (sign * cross + bLow * da) / db, aAtHigh = (sign * cross + bHigh * da) / db;
    from = std::max(from, std::min(aAtLow, aAtHigh));
    to = std::min(to, std::max(aAtLow, aAtHigh));
  }
  if (!(from <= to)) return false;
  const bool keep0 = a0 >= from && a0 <= to, keep1 = a1 >= from && a1 <= to;
  const double cut0 = da > 0 ? from : to, cut1 = da > 0 ? to : from;
  if (!keep0) {
    a0 = cut0;
    b0 = minorAt(cut0);
  }
  if (!keep1) {
    a1 = cut1;
    b1 = minorAt(cut1);
  }
  return IsFinite(x0) && IsFinite(y0) && IsFinite(x1) && IsFinite(y1);
}

// Asks the memory system to make the memory present for writing in one step,
// rather than by one page fault at the first write of each of its pages: 110
// faults for the two pages, which took a fifth of a millisecond of every start
// of the runner. Only advice: where the system has no such request the first
// writes bring the pages in, and memory already present costs nearly nothing.
void MakePresent([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t last = (start + size) / pageSize * pageSize;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

Display::PageMemory::PageMemory() : pages_(new std::array<Page, kPageCount>) {
  MakePresent(pages_.get(), sizeof *pages_);
  for (Page& page : *pages_) page.fill(0);
}

Display::PageMemory::PageMemory(const PageMemory& other)
    : pages_(std::make_unique<std::array<Page, kPageCount>>(*other.pages_)) {}

Display::PageMemory& Display::PageMemory::operator=(const PageMemory& other) {
  *pages_ = *other.pages_;
  return *this;
}

Display::PageMemory::~PageMemory() = default;

struct Display::Unwatched final : Listener {
  void PageCopied(int) override {}
  void ScreenChanged() override {}
  void TakePendingEvents() override {}
  KeyTrap trap;
};

Display::Display() : Display(std::make_unique<Unwatched>()) {}

Display::Display(std::unique_ptr<Unwatched> unwatched)
    : unwatched_(std::move(unwatched)), listener_(*unwatched_), statementBoundary_(unwatched_->trap) {}

Display::~Display() = default;
Display::Display(Display&&) = default;

Display::Display(Listener& listener, KeyTrap& statementBoundary)
    : listener_(listener), statementBoundary_(statementBoundary) {}

// First of all: the trap's handler may run here in place of the operation,
// and it draws on this same display. Only this file calls it.
inline void Display::PassBoundary() {
  if (statementBoundary_.PassBoundary()) listener_.TakePendingEvents();
}

// ---------------------------------------------------------------- modes

void Display::SetTextMode() {
  PassBoundary();
  if (mode_ == ScreenMode::Text) return;  // already there: nothing on screen changes
  mode_ = ScreenMode::Text;
  foreground_ = 7;
  background_ = 0;
  for (TextCell& cell : text_) cell = TextCell{' ', 7, 0};
  textCursor_ = Cursor{};
  drawingPage_ = 0;
  displayedPage_ = 0;
  viewport_.reset();
  logicalWindow_.reset();
  listener_.ScreenChanged();
}

void Display::SetGraphicsMode() {
  PassBoundary();
  mode_ = ScreenMode::Graphics;
  // The graphics mode takes the adapter's memory, text screen included.
  for (TextCell& cell : text_) cell = TextCell{};
  for (Page& page : pages_) page.fill(0);
  for (Cursor& cursor : pageCursors_) cursor = Cursor{};
  drawingPage_ = 0;
  displayedPage_ = 0;
  viewport_.reset();
  logicalWindow_.reset();
  foreground_ = 15;
  background_ = 0;
  listener_.ScreenChanged();
}

// ---------------------------------------------------------------- pages

void Display::SelectPages(int drawingPage, int displayedPage) {
  PassBoundary();
  const int pages = mode_ == ScreenMode::Graphics ? kPageCount : 1;
  if (drawingPage < 0 || drawingPage >= pages || displayedPage < 0 || displayedPage >= pages) IllegalFunctionCall();
  if (drawingPage == drawingPage_ && displayedPage == displayedPage_) return;
  drawingPage_ = drawingPage;
  displayedPage_ = displayedPage;
  foreground_ = 15;
  listener_.ScreenChanged();
}

void Display::CopyPage(int fromPage, int toPage) {
  PassBoundary();
  if (fromPage < 0 || fromPage >= kPageCount || toPage < 0 || toPage >= kPageCount) IllegalFunctionCall();
  if (fromPage != toPage) pages_[static_cast<std::size_t>(toPage)] = pages_[static_cast<std::size_t>(fromPage)];
  ++pageCopyCount_;
  listener_.PageCopied(toPage);
}

void Display::Clear() {
  PassBoundary();
  if (mode_ == ScreenMode::Text) {
    for (TextCell& cell : text_) {
      cell = TextCell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    }
    textCursor_ = Cursor{};
    return;
  }
  if (viewport_) {
    Page& page = Drawing();
    for (int y = viewport_->top; y <= viewport_->bottom; ++y) {
      std::uint8_t* row = page.data() + y * kWidth;
      std::fill(row + viewport_->left, row + viewport_->right + 1, std::uint8_t{0});
    }
    return;
  }
  Drawing().fill(0);
  CurrentCursor() = Cursor{};
}

// ---------------------------------------------------------------- colours and text

void Display::SetForeground(int colour) {
  PassBoundary();
  if (colour < 0 || colour > 15) IllegalFunctionCall();
  foreground_ = colour;
}

void Display::SetColours(int foreground, int background) {
  PassBoundary();
  if (foreground < 0 || foreground > 15 || background < 0 || background > 15) IllegalFunctionCall();
  if (mode_ == ScreenMode::Text && background > 7) IllegalFunctionCall();
  foreground_ = foreground;
  background_ = background;
}

Display::Cursor& Display::CurrentCursor() {
  return mode_ == ScreenMode::Text ? textCursor_ : pageCursors_[static_cast<std::size_t>(drawingPage_)];
}

int Display::CursorRow() const {
  return mode_ == ScreenMode::Text ? textCursor_.row : pageCursors_[static_cast<std::size_t>(drawingPage_)].row;
}

int Display::CursorColumn() const {
  const Cursor& cursor = mode_ == ScreenMode::Text ? textCursor_ : pageCursors_[static_cast<std::size_t>(drawingPage_)];
  return std::min(cursor.column, kTextColumns);
}

void Display::SetCursor(int row, int column) {
  PassBoundary();
  MoveCursor(row, column);
}

void Display::MoveCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) IllegalFunctionCall();
  CurrentCursor() = Cursor{row, column};
}

void Display::Write(std::string_view text) {
  PassBoundary();
  PutText(text);
}

void Display::WriteAt(int row, int column, std::string_view text) {
  PassBoundary();
  MoveCursor(row, column);
  PutText(text);
}

void Display::WriteLine(std::string_view text) {
  PassBoundary();
  PutText(text);
  NewLine();
}

void Display::PutText(std::string_view text) {
  for (char c : text) PutCharacter(c);
}

void Display::PutCharacter(char c) {
  Cursor& cursor = CurrentCursor();
  // A full line leaves the cursor past column 80; only the next character
  // moves it on, so 80 characters and a line end make one line, not two.
  if (cursor.column > kTextColumns) NewLine();
  Cursor& at = CurrentCursor();
  if (mode_ == ScreenMode::Text) {
    text_[static_cast<std::size_t>((at.row - 1) * kTextColumns + (at.column - 1))] =
        TextCell{c, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  } else {
    DrawGlyph(at.row, at.column, c);
  }
  ++at.column;
}

void Display::DrawGlyph(int row, int column, char c) {
  const Glyph& glyph = GlyphFor(static_cast<unsigned char>(c));
  Page& page = Drawing();
  const auto ink = static_cast<std::uint8_t>(foreground_);
  static_assert(kCellWidth == 8);
  for (int line = 0; line < kCellHeight; ++line) {
    std::uint8_t* pixel = page.data() + ((row - 1) * kCellHeight + line) * kWidth + (column - 1) * kCellWidth;
    // Ink where the glyph's bit is set, 0 elsewhere: each spread byte is 0 or 1.
    const std::uint64_t cells = kSpreadBits[glyph[static_cast<std::size_t>(line)]] * ink;
    std::memcpy(pixel, &cells, sizeof cells);
  }
}

void Display::NewLine() {
  Cursor& cursor = CurrentCursor();
  cursor.column = 1;
  if (cursor.row < kTextRows) {
    ++cursor.row;
  } else {
    ScrollUp();
  }
}

void Display::ScrollUp() {
  if (mode_ == ScreenMode::Text) {
    std::move(text_.begin() + kTextColumns, text_.end(), text_.begin());
    std::fill(text_.end() - kTextColumns, text_.end(),
              TextCell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
    return;
  }
  Page& page = Drawing();
  std::memmove(page.data(), page.data() + kCellHeight * kWidth, (kHeight - kCellHeight) * kWidth);
  std::fill(page.end() - kCellHeight * kWidth, page.end(), std::uint8_t{0});
}

// ---------------------------------------------------------------- logical window and viewport

void Display::SetLogicalWindow(LogicalPoint corner1, LogicalPoint corner2) {
  PassBoundary();
  const double x1 = std::min(corner1.x, corner2.x), x2 = std::max(corner1.x, corner2.x);
  const double y1 = std::min(corner1.y, corner2.y), y2 = std::max(corner1.y, corner2.y);
  if (!(x1 < x2) || !(y1 < y2) || !IsFinite(x2 - x1) || !IsFinite(y2 - y1)) IllegalFunctionCall();
  logicalWindow_ = LogicalWindow{x1, y1, x2, y2};
}

void Display::SetViewport(int left, int top, int right, int bottom, std::optional<int> borderColour) {
  PassBoundary();
  if (mode_ != ScreenMode::Graphics) IllegalFunctionCall();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < 0 || top < 0 || right >= kWidth || bottom >= kHeight) IllegalFunctionCall();
  if (borderColour && (*borderColour < 0 || *borderColour > 255)) IllegalFunctionCall();
  viewport_ = Viewport{left, top, right, bottom};
  if (!borderColour) return;

  // The border lies one pixel outside the viewport and is not clipped to it.
  const auto ink = static_cast<std::uint8_t>(ClampColour(*borderColour));
  Page& page = Drawing();
  auto plot = [&](int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) page[static_cast<std::size_t>(y * kWidth + x)] = ink;
  };
  for (int x = left - 1; x <= right + 1; ++x) {
    plot(x, top - 1);
    plot(x, bottom + 1);
  }
  for (int y = top - 1; y <= bottom + 1; ++y) {
    plot(left - 1, y);
    plot(right + 1, y);
  }
}

inline Display::Viewport Display::Area() const {
  return viewport_ ? *viewport_ : Viewport{0, 0, kWidth - 1, kHeight - 1};
}

inline Display::Offset Display::ToOffset(LogicalPoint point) const {
  if (!logicalWindow_) return Offset{point.x, point.y};
  const Viewport area = Area();
  const LogicalWindow& w = *logicalWindow_;
  return Offset{(point.x - w.x1) * (area.right - area.left) / (w.x2 - w.x1),
                (point.y - w.y1) * (area.bottom - area.top) / (w.y2 - w.y1)};
}

// Device pixel of a logical point; false when it cannot be a pixel at all.
inline bool Display::ToDevice(LogicalPoint point, int& x, int& y) const {
  const Offset offset = ToOffset(point);
  if (!(offset.x >= kInt16Min && offset.x <= kInt16Max && offset.y >= kInt16Min && offset.y <= kInt16Max)) {
    return false;
  }
  const Viewport area = Area();
  x = area.left + RoundToInt32(offset.x);
  y = area.top + RoundToInt32(offset.y);
  return true;
}

// ---------------------------------------------------------------- drawing

int Display::ClampColour(int colour) { return colour > 15 ? 15 : colour; }

int Display::ColourOrForeground(std::optional<int> colour) const { return colour ? ClampColour(*colour) : foreground_; }

inline void Display::PlotClipped(int x, int y, int colour) {
  ++pixelSteps_;
  const Viewport area = Area();
  if (x < area.left || x > area.right || y < area.top || y > area.bottom) return;
  Drawing()[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour);
}

void Display::SetPixel(LogicalPoint point, int colour) {
  PassBoundary();
  if (mode_ != ScreenMode::Graphics) IllegalFunctionCall();
  if (colour < 0) IllegalFunctionCall();
  int x = 0, y = 0;
  if (!ToDevice(point, x, y)) return;
  PlotClipped(x, y, ClampColour(colour));
}

// The boundary and the checks of every line operation; the colour to draw in.
int Display::BeginLines(std::optional<int> colour) {
  PassBoundary();
  if (mode_ != ScreenMode::Graphics) IllegalFunctionCall();
  if (colour && *colour < 0) IllegalFunctionCall();
  return ColourOrForeground(colour);
}

void Display::Line(LogicalPoint from, LogicalPoint to, std::optional<int> colour) {
  const int ink = BeginLines(colour);
  DrawOffsetLine(ToOffset(from), ToOffset(to), ink);
}

void Display::MappedLine(MappedPoint from, MappedPoint to) {
  const int ink = BeginLines(std::nullopt);
  DrawOffsetLine(from, to, ink);
}

void Display::MapPoints(std::span<const LogicalPoint> points, std::span<MappedPoint> mapped) const {
  for (std::size_t i = 0; i < points.size(); ++i) mapped[i] = ToOffset(points[i]);
}

void Display::Box(LogicalPoint corner1, LogicalPoint corner2, std::optional<int> colour) {
  const int ink = BeginLines(colour);
  const Offset a = ToOffset(corner1), b = ToOffset(corner2);
  DrawOffsetLine(a, Offset{b.x, a.y}, ink);
  DrawOffsetLine(Offset{b.x, a.y}, b, ink);
  DrawOffsetLine(b, Offset{a.x, b.y}, ink);
  DrawOffsetLine(Offset{a.x, b.y}, a, ink);
}

void Display::DrawOffsetLine(Offset from, Offset to, int colour) {
  if (std::isnan(from.x) || std::isnan(from.y) || std::isnan(to.x) || std::isnan(to.y)) return;
  const Viewport area = Area();
  auto inDeviceRange = [](Offset o) {
    return o.x >= kInt16Min && o.x <= kInt16Max && o.y >= kInt16Min && o.y <= kInt16Max;
  };
  if (!inDeviceRange(from) || !inDeviceRange(to)) {
    // Far ends are cut back to the viewport along the same straight line
    // before anything becomes an integer.
    double x0 = FiniteStandIn(from.x), y0 = FiniteStandIn(from.y), x1 = FiniteStandIn(to.x), y1 = FiniteStandIn(to.y);
    if (!ClipToBox(x0, y0, x1, y1, area.right - area.left, area.bottom - area.top)) return;
    from = Offset{x0, y0};
    to = Offset{x1, y1};
  }
  DrawIntegerLine(RoundOffset(from.x), RoundOffset(from.y), RoundOffset(to.x), RoundOffset(to.y), colour);
}

// A line between whole-pixel offsets from the viewport's corner. Pixel i of
// the major axis lies at minor offset round(i * minor / major), ties away
// from the start. Only the steps that fall inside the viewport are walked, so
// the cost never exceeds the viewport's size whatever the ends.
void Display::DrawIntegerLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int colour) {
  const Viewport area = Area();
  const std::int64_t width = area.right - area.left, height = area.bottom - area.top;
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  // Work in (major, minor) coordinates.
  const std::int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const std::int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  const std::int64_t aLimit = xMajor ? width : height, bLimit = xMajor ? height : width;
  const std::int64_t major = std::llabs(a1 - a0), minor = std::llabs(b1 - b0);
  const std::int64_t sa = a1 >= a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;

  auto minorAt = [&](std::int64_t i) {
    const std::int64_t step = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
    return b0 + sb * step;
  };
  // Steps whose major coordinate lies inside: a0 + sa * i in [0, aLimit].
  std::int64_t first = 0, last = major;
  if (sa > 0) {
    first = std::max(first, -a0);
    last = std::min(last, aLimit - a0);
  } else {
    first = std::max(first, a0 - aLimit);
    last = std::min(last, a0);
  }
  if (first > last) return;

  // The minor coordinate moves monotonically with i, so the steps where it
  // lies inside form one run; find it by bisection. Ends inside the viewport
  // need no search: every step lies inside.
  const bool endsInside =
      a0 >= 0 && a0 <= aLimit && a1 >= 0 && a1 <= aLimit && b0 >= 0 && b0 <= bLimit && b1 >= 0 && b1 <= bLimit;
  if (!endsInside) {
    auto towardInside = [&](std::int64_t i) {  // true while i lies before the inside run
      const std::int64_t b = minorAt(i);
      return sb > 0 ? b < 0 : b > bLimit;
    };
    auto pastInside = [&](std::int64_t i) {
      const std::int64_t b = minorAt(i);
      return sb > 0 ? b > bLimit : b < 0;
    };
    std::int64_t lo = first, hi = last + 1;  // first i not before the run
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (towardInside(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    first = lo;
    lo = first;
    hi = last + 1;  // first i past the run
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (pastInside(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    last = lo - 1;
    if (first > last) return;
  }
  pixelSteps_ += static_cast<std::uint64_t>(last - first + 1);

  // Walk the run keeping (2 i minor + major) / (2 major) as a quotient and a
  // remainder: no division per pixel, the same pixels as minorAt gives.
  std::int64_t quotient = 0, remainder = major;  // at i = 0
  if (first > 0) {                               // so major > 0
    const std::int64_t start = 2 * first * minor + major;
    quotient = start / (2 * major);
    remainder = start % (2 * major);
  }
  // The run's two ends lie inside, so every pixel between them does: the
  // major coordinate moves by one a step and the minor one monotonically.
  const std::int64_t aFirst = a0 + sa * first, bFirst = b0 + sb * quotient;
  if (!endsInside) {
    auto inside = [&](std::int64_t a, std::int64_t b) { return a >= 0 && a <= aLimit && b >= 0 && b <= bLimit; };
    if (!inside(aFirst, bFirst) || !inside(a0 + sa * last, minorAt(last))) return;  // never so after the search
  }

  std::uint8_t* const page = Drawing().data();
  const auto ink = static_cast<std::uint8_t>(colour);
  const std::ptrdiff_t majorStride = xMajor ? sa : sa * kWidth, minorStride = xMajor ? sb * kWidth : sb;
  std::ptrdiff_t at = (area.top + (xMajor ? bFirst : aFirst)) * kWidth + area.left + (xMajor ? aFirst : bFirst);
  const std::int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
  const std::int64_t count = last - first + 1;

  // Pixel j of the run lies u / (2 major) minor steps, rounded down, past
  // the first one's, with u = remainder + j * 2 minor. A short line takes
  // that quotient from a fixed-point reciprocal, so that each pixel is placed
  // from j alone, with no branch on the carry of the one before: the carry
  // follows the line's slope, and the processor cannot foresee it.
  if (major > 0 && static_cast<std::size_t>(major) < kShortLineSteps) {
    const std::uint64_t reciprocal = kStepReciprocals[static_cast<std::size_t>(major)];
    auto numerator = static_cast<std::uint64_t>(remainder);
    for (std::int64_t n = count; n > 0; --n) {
      const auto steps = static_cast<std::ptrdiff_t>((numerator * reciprocal) >> kReciprocalShift);
      page[at + steps * minorStride] = ink;
      at += majorStride;
      numerator += static_cast<std::uint64_t>(twoMinor);
    }
    return;
  }
  for (std::int64_t n = count; n > 0; --n) {
    page[at] = ink;
    at += majorStride;
    remainder += twoMinor;
    const bool carry = remainder >= twoMajor;  // minor <= major: at most one carry a step
    remainder -= carry ? twoMajor : 0;
    at += carry ? minorStride : 0;
  }
}

// ---------------------------------------------------------------- images

void Display::Capture(LogicalPoint corner1, LogicalPoint corner2, ImageBuffer& into) {
  PassBoundary();
  if (mode_ != ScreenMode::Graphics) IllegalFunctionCall();
  int xA = 0, yA = 0, xB = 0, yB = 0;
  if (!ToDevice(corner1, xA, yA) || !ToDevice(corner2, xB, yB)) IllegalFunctionCall();
  const int left = std::min(xA, xB), right = std::max(xA, xB);
  const int top = std::min(yA, yB), bottom = std::max(yA, yB);
  const Viewport area = Area();
  if (left < area.left || right > area.right || top < area.top || bottom > area.bottom) IllegalFunctionCall();
  const int width = right - left + 1, height = bottom - top + 1;
  if (CaptureByteCount(width, height) > into.ByteCapacity()) IllegalFunctionCall();

  std::uint8_t* out = into.Bytes();
  out[0] = static_cast<std::uint8_t>(width & 0xFF);
  out[1] = static_cast<std::uint8_t>(width >> 8);
  out[2] = static_cast<std::uint8_t>(height & 0xFF);
  out[3] = static_cast<std::uint8_t>(height >> 8);
  out += 4;
  const int rowBytes = (width + 7) / 8;
  const Page& page = Drawing();
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* row = page.data() + y * kWidth + left;
    // Eight pixels at a time, each plane's bits gathered from them; the bits
    // past the row's last pixel stay 0.
    for (int byte = 0; byte < rowBytes; ++byte) {
      std::uint64_t pixels = 0;
      std::memcpy(&pixels, row + 8 * byte, static_cast<std::size_t>(std::min(8, width - 8 * byte)));
      for (int plane = 0; plane < 4; ++plane) {
        out[plane * rowBytes + byte] = GatherBits((pixels >> plane) & 0x0101010101010101u);
      }
    }
    out += 4 * rowBytes;
  }
}

void Display::Place(LogicalPoint topLeft, const ImageBuffer& image, PlaceAction action) {
  PassBoundary();
  if (mode_ != ScreenMode::Graphics) IllegalFunctionCall();
  const int width = image.Width(), height = image.Height();
  if (width <= 0 || height <= 0 || CaptureByteCount(width, height) > image.ByteCapacity()) IllegalFunctionCall();
  int left = 0, top = 0;
  if (!ToDevice(topLeft, left, top)) IllegalFunctionCall();
  const Viewport area = Area();
  const int right = left + width - 1, bottom = top + height - 1;
  if (left < area.left || top < area.top || right > area.right || bottom > area.bottom) IllegalFunctionCall();

  const std::uint8_t* in = image.Bytes() + 4;
  const int rowBytes = (width + 7) / 8;
  Page& page = Drawing();
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = page.data() + y * kWidth + left;
    // Eight pixels at a time: plane n's bits spread to bytes, shifted to bit n.
    for (int byte = 0; byte < rowBytes; ++byte) {
      const std::uint64_t colours = kSpreadBits[in[byte]] | kSpreadBits[in[rowBytes + byte]] << 1 |
                                    kSpreadBits[in[2 * rowBytes + byte]] << 2 |
                                    kSpreadBits[in[3 * rowBytes + byte]] << 3;
      std::uint8_t* pixels = row + 8 * byte;
      const auto count = static_cast<std::size_t>(std::min(8, width - 8 * byte));
      std::uint64_t combined = colours;
      if (action == PlaceAction::Xor) {
        std::uint64_t under = 0;
        std::memcpy(&under, pixels, count);
        combined ^= under;
      }
      std::memcpy(pixels, &combined, count);
    }
    in += 4 * rowBytes;
  }
}

void Display::RestorePalette() {
  PassBoundary();
  palette_ = kDefaultPalette;
}

void Display::IllegalFunctionCall() {
  static constexpr std::string_view kMessage = "Illegal function call";
  if (CurrentCursor().column != 1) NewLine();
  PutText(kMessage);
  NewLine();
  throw ProgramEnd(255, std::string(kMessage));
}

}  // namespace platform
