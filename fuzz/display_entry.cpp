// The display services under a stream of calls with arbitrary arguments,
// each checked to change nothing outside the viewport.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/byte_source.h"
#include "fuzz/fuzz_entries.h"
#include "machine/display.h"
#include "machine/run_end.h"

namespace fuzz {
namespace {

using platform::Display;

struct Rect {
  int left, top, right, bottom;
};

constexpr int kMaxCalls = 400;

void Require(bool holds, const std::string& what) {
  if (!holds) throw InvariantBroken("display: " + what);
}

// One display lives through the whole input, so the window, viewport, pages and image left by one
// call shape the next. viewport_ is the harness's own record of the viewport the display accepted,
// and the checks measure against it.
class DisplayHarness {
 public:
  explicit DisplayHarness(ByteSource& bytes) : bytes_(bytes) { display_->SetGraphicsMode(); }

  void Call() {
    // Values 0 to 14 name a service, with 0 and 1 both a line; 15 does nothing. A byte of 18 gives
    // 2, a box.
    const int call = bytes_.Byte() % 16;
    // Snapshot for the drawing calls' invariants.
    const bool drawing = call <= 3 || call == 7 || call == 8;
    // A copy of both pages, since drawing changes the originals. Other calls leave an older copy
    // here, which is not read because the check below hangs on the same flag.
    if (drawing) before_ = std::make_unique<Pages>(Pages{display_->PagePixels(0), display_->PagePixels(1)});
    const int drawingPage = display_->DrawingPage();
    const std::uint64_t stepsBefore = display_->PixelSteps();
    try {
      Dispatch(call);
    } catch (const platform::RunEnd& exit) {
      // A refused argument ends the program the adapter's way; the message
      // is text, not drawing, so no invariant is checked for it.
      Require(exit.status == 255, "a refusal with status " + std::to_string(exit.status));
      return;
    }
    const std::uint64_t steps = display_->PixelSteps() - stepsBefore;
    const Rect area = Area();
    // Width plus height, both edges counted: a viewport from 10,5 to 19,9 allows 10 + 5 = 15
    // steps, and a box, with its four sides, 60. The area is read after the call, so a new
    // viewport is measured by its own size.
    const std::uint64_t lineBound =
        static_cast<std::uint64_t>(area.right - area.left + 1) + static_cast<std::uint64_t>(area.bottom - area.top + 1);
    Require(steps <= (call == 2 ? 4 * lineBound : lineBound),
            "call " + std::to_string(call) + " took " + std::to_string(steps) + " pixel steps in a viewport of " +
                std::to_string(area.right - area.left + 1) + " x " + std::to_string(area.bottom - area.top + 1));
    if (drawing) CheckOutsideUnchanged(drawingPage, area, call);
  }

 private:
  using Pages = std::array<Display::Page, 2>;

  platform::LogicalPoint Point() {
    const float x = bytes_.AnyReal();
    return {x, bytes_.AnyReal()};
  }

  // A quarter of the byte values leave the colour out; the rest ask for one that may be negative
  // or above 15.
  std::optional<int> MaybeColour() {
    const std::uint8_t pick = bytes_.Byte();
    if (pick < 64) return std::nullopt;
    return bytes_.Between(-2, 300);
  }

  Rect Area() const { return viewport_.value_or(Rect{0, 0, Display::kWidth - 1, Display::kHeight - 1}); }

  void Dispatch(int call) {
    switch (call) {
      case 0:
      case 1: {
        const platform::LogicalPoint from = Point(), to = Point();
        display_->Line(from, to, MaybeColour());
        break;
      }
      case 2: {
        const platform::LogicalPoint a = Point(), b = Point();
        display_->Box(a, b, MaybeColour());
        break;
      }
      case 3: {
        const platform::LogicalPoint point = Point();
        display_->SetPixel(point, bytes_.Between(-1, 300));
        break;
      }
      case 4: {
        const platform::LogicalPoint a = Point(), b = Point();
        display_->SetLogicalWindow(a, b);
        break;
      }
      case 5: {
        int left = bytes_.Between(-2, 650), top = bytes_.Between(-2, 360);
        int right = bytes_.Between(-2, 650), bottom = bytes_.Between(-2, 360);
        display_->SetViewport(left, top, right, bottom);
        // The display gets the corners as they came; only the record is put in order. From 300 to
        // 100 becomes 100 to 300, without which the widths used by the checks would turn negative
        // and wrap as sizes.
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        // Reached only when SetViewport returned: a refusal throws past it, so the old viewport
        // stays on record.
        viewport_ = Rect{left, top, right, bottom};
        break;
      }
      case 6: {
        const platform::LogicalPoint a = Point(), b = Point();
        display_->Capture(a, b, image_);
        break;
      }
      case 7: {
        const platform::LogicalPoint at = Point();
        display_->Place(at, image_, bytes_.Byte() & 1 ? platform::PlaceAction::Xor : platform::PlaceAction::Copy);
        break;
      }
      case 8:
        display_->Clear();
        break;
      case 9: {
        // Read in its own statement, because C++ leaves the order of evaluating a call's arguments
        // open, and two reads in one call could give a saved input another meaning under another
        // compiler.
        const int drawingPage = bytes_.Between(-1, 2);
        display_->SelectPages(drawingPage, bytes_.Between(-1, 2));
        break;
      }
      case 10: {
        const int from = bytes_.Between(-1, 2);
        display_->CopyPage(from, bytes_.Between(-1, 2));
        break;
      }
      case 11: {
        const int row = bytes_.Between(0, 26);
        display_->SetCursor(row, bytes_.Between(0, 81));
        break;
      }
      case 12: {
        std::string text(bytes_.Byte() % 100, ' ');
        for (char& c : text) c = static_cast<char>(bytes_.Byte());
        if (bytes_.Byte() & 1)
          display_->WriteLine(text);
        else
          display_->Write(text);
        break;
      }
      case 13:
        display_->SetForeground(bytes_.Between(-1, 16));
        break;
      case 14:
        // Rarely, a new mode: it drops the logical window and the viewport.
        if (bytes_.Byte() < 16) {
          display_->SetTextMode();
          display_->SetGraphicsMode();
          viewport_.reset();
        }
        break;
      default:
        break;
    }
  }

  void CheckOutsideUnchanged(int drawingPage, const Rect& area, int call) {
    auto fail = [&](int page, int row) {
      Require(false, "call " + std::to_string(call) + " changed row " + std::to_string(row) + " of page " +
                         std::to_string(page) + " outside the viewport");
    };
    for (int page = 0; page < 2; ++page) {
      const std::uint8_t* now = display_->PagePixels(page).data();
      const std::uint8_t* was = (*before_)[static_cast<std::size_t>(page)].data();
      for (int y = 0; y < Display::kHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * Display::kWidth;
        // On the page not drawn on, and above or below the viewport, the whole row must be as it
        // was; the rows left over are checked in parts.
        if (page != drawingPage || y < area.top || y > area.bottom) {
          if (std::memcmp(now + row, was + row, Display::kWidth) != 0) fail(page, y);
          continue;
        }
        const auto left = static_cast<std::size_t>(area.left), right = static_cast<std::size_t>(area.right);
        if (std::memcmp(now + row, was + row, left) != 0) fail(page, y);
        // Starts after the inclusive right edge: with left 10 and right 19 the two comparisons
        // cover pixels 0 to 9 and 20 to the row's end. At the screen's edge the length is 0, which
        // memcmp takes as equal. The area must lie within the page, or the unsigned length would
        // wrap.
        if (std::memcmp(now + row + right + 1, was + row + right + 1, Display::kWidth - right - 1) != 0) fail(page, y);
        for (std::size_t x = left; x <= right; ++x) {
          if (now[row + x] > 15) Require(false, "a colour above 15 on the page");
        }
      }
    }
  }

  ByteSource& bytes_;
  std::unique_ptr<Display> display_ = std::make_unique<Display>();
  // Filled by Capture and drawn by a later Place, which gets the buffer as built if it comes
  // first.
  platform::ImageBuffer image_{8300};
  std::optional<Rect> viewport_;
  std::unique_ptr<Pages> before_;
};

}  // namespace

// The display services under a stream of calls with arbitrary arguments.
// After every drawing call: nothing outside the viewport has changed, the
// page that is not drawn on has not changed, and the call took no more
// pixel steps than a straight line can cross of the viewport.
int DisplayInput(const std::uint8_t* data, std::size_t size) {
  ByteSource bytes(data, size);
  DisplayHarness harness(bytes);
  // Stops when the bytes run out or after kMaxCalls; empty input makes no call.
  for (int call = 0; call < kMaxCalls && !bytes.Empty(); ++call) harness.Call();
  return 0;
}

}  // namespace fuzz
