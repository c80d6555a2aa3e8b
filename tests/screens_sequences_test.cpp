// The intro and the credits: their frames and phases, the images and texts
// they show, the keys that end them early, and F1 leading from the intro
// into the credits.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/display.h"
#include "machine/image_buffer.h"
#include "machine/observed_backend.h"
#include "machine/pc_keys.h"
#include "screens/bitmaps.h"
#include "screens/credit_texts.h"
#include "screens/credits.h"
#include "screens/image_data.h"
#include "screens/intro.h"
#include "tests/support/fake_backend.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

using platform::Display;
using platform::ImageBuffer;

// Called after every page copy with the number of copies so far.
class CopyWatcher final : public platform::MachineObserver {
 public:
  void PageCopied(platform::Machine& machine, platform::PageCopy) override {
    foregrounds.push_back(machine.display.Foreground());
    if (onCopy) onCopy(machine.display.PageCopyCount());
  }

  std::function<void(std::uint64_t)> onCopy;
  std::vector<int> foregrounds;  // the text colour at each copy
};

// A drawn bitmap as the reference a placed image is compared with.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<int> colours;
  int At(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

// The logo or the title drawn on a display of its own, columns from..from + width - 1.
Bitmap DrawnBitmap(bool title, int from, int width, int height) {
  testing_support::FakeMachine fake;
  Display& display = fake.machine.display;
  display.SetGraphicsMode();
  display.SetLogicalWindow({0, 0}, {639, 349});
  screens::ImageReader reader;
  if (title) {
    screens::DrawTitleBitmap(fake.machine, reader);
  } else {
    screens::DrawLogoBitmap(fake.machine, reader);
  }
  Bitmap bitmap{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.colours.push_back(display.PagePixels(0)[static_cast<std::size_t>(y * Display::kWidth + from + x)]);
    }
  }
  return bitmap;
}

const Bitmap& NameOnlyLogo() {
  static const Bitmap bitmap = DrawnBitmap(false, 39, 80, 11);
  return bitmap;
}
const Bitmap& WholeLogo() {
  static const Bitmap bitmap = DrawnBitmap(false, 0, 119, 11);
  return bitmap;
}
const Bitmap& Title() {
  static const Bitmap bitmap = DrawnBitmap(true, 0, 200, 28);
  return bitmap;
}

// Red, brown and yellow are bitmap colours no star has (stars are 7, 8, 15).
bool IsBitmapOnlyColour(int colour) { return colour == 4 || colour == 6 || colour == 14; }

struct Showing {
  int wrong = 0;  // a bitmap-only colour where the bitmap has another
  int shown = 0;  // bitmap-only colours of the bitmap that are there
};

// How the displayed page shows a bitmap placed at (left, top), stars aside:
// a star may cover a pixel or an erased star leave a hole, nothing else.
Showing Compare(const Display& display, const Bitmap& bitmap, int left, int top) {
  const Display::Page& page = display.PagePixels(display.DisplayedPage());
  Showing showing;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const int actual = page[static_cast<std::size_t>((top + y) * Display::kWidth + left + x)];
      const int expected = bitmap.At(x, y);
      if (IsBitmapOnlyColour(actual) && actual != expected) ++showing.wrong;
      if (IsBitmapOnlyColour(expected) && actual == expected) ++showing.shown;
    }
  }
  return showing;
}

// Bitmap-only colours anywhere in a rectangle of the displayed page.
int BitmapColoursIn(const Display& display, int left, int top, int right, int bottom) {
  const Display::Page& page = display.PagePixels(display.DisplayedPage());
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      count += IsBitmapOnlyColour(page[static_cast<std::size_t>(y * Display::kWidth + x)]) ? 1 : 0;
    }
  }
  return count;
}

int BitmapOnlyPixels(const Bitmap& bitmap) {
  int count = 0;
  for (int colour : bitmap.colours) count += IsBitmapOnlyColour(colour) ? 1 : 0;
  return count;
}

// The text on the displayed page at row, columns 35 on, where a star's hole
// may turn a character into '?'.
::testing::AssertionResult ShowsText(const Display& display, int row, std::string_view expected) {
  std::string read = testing_support::ReadPageRow(display, display.DisplayedPage(), row);
  read.resize(80, ' ');
  const std::string shown = read.substr(34, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (shown[i] != expected[i] && shown[i] != '?') {
      return ::testing::AssertionFailure() << "row " << row << " shows \"" << shown << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

bool PageIsBlank(const Display& display, int page) {
  for (std::uint8_t pixel : display.PagePixels(page)) {
    if (pixel != 0) return false;
  }
  return true;
}

// The text colour copy by copy: 15 up to the given copy, then each colour
// from its copy on.
std::vector<int> ColoursByCopy(std::vector<std::pair<int, int>> fromCopy, int copies) {
  std::vector<int> colours;
  for (int copy = 1; copy <= copies; ++copy) {
    int colour = 15;
    for (const auto& [first, value] : fromCopy) {
      if (copy >= first) colour = value;
    }
    colours.push_back(colour);
  }
  return colours;
}

// A machine as start-up hands it to the intro: graphics, the title drawn and
// captured on page 1, then page 0 drawing and cleared, page 1 displayed.
struct Sequence {
  Sequence() {
    display.SetGraphicsMode();
    logoImage = ImageBuffer(1300);
    titleImage = ImageBuffer(8300);
    display.SetLogicalWindow({0, 0}, {639, 349});
    display.SelectPages(1, 0);
    display.Clear();
    screens::DrawTitleBitmap(machine, reader);
    display.Capture({0, 0}, {199, 27}, titleImage);
    display.Clear();
    display.SelectPages(0, 1);
    display.Clear();
  }
  // The whole logo, as start-up captures it after the intro.
  void CaptureWholeLogo() {
    display.SetLogicalWindow({0, 0}, {639, 349});
    display.SelectPages(1, 0);
    display.Clear();
    screens::DrawLogoBitmap(machine, reader);
    display.Capture({0, 0}, {118, 10}, logoImage);
    display.Clear();
    display.SelectPages(0, 1);
  }
  void TypeKeyAtCopy(std::uint64_t copy) {
    if (copy == 0) {
      machine.KeyDown(testing_support::CharacterStroke('x'));
      return;
    }
    watcher.onCopy = [this, copy](std::uint64_t copies) {
      if (copies == copy) machine.KeyDown(testing_support::CharacterStroke('x'));
    };
  }

  testing_support::FakeBackend backend;
  CopyWatcher watcher;
  platform::ObservedBackend watched{backend, {watcher}};
  platform::AbsentMouseDriver noMouse;
  platform::Machine machine{watched, noMouse, ""};
  Display& display = machine.display;
  screens::ImageReader reader;
  ImageBuffer logoImage;
  ImageBuffer titleImage;
};

TEST(Intro, ShowsTheNameThenPresentsThenTheTitleAndEndsAtFrame219) {
  Sequence sequence;
  Display& display = sequence.display;
  CopyWatcher& watcher = sequence.watcher;
  watcher.onCopy = [&](std::uint64_t copies) {
    // What a phase action places shows from the next copy on.
    if (copies == 32) {
      EXPECT_EQ(BitmapColoursIn(display, 280, 157, 359, 167), 0);
    }
    if (copies == 33 || copies == 94) {
      const Showing name = Compare(display, NameOnlyLogo(), 280, 157);
      EXPECT_EQ(name.wrong, 0) << copies;
      EXPECT_GT(name.shown, BitmapOnlyPixels(NameOnlyLogo()) * 9 / 10) << copies;
    }
    if (copies == 95 || copies == 157) {
      EXPECT_EQ(BitmapColoursIn(display, 280, 157, 359, 167), 0) << copies;
      EXPECT_TRUE(ShowsText(display, 12, "   PRESENTS   ")) << copies;
    }
    if (copies == 158 || copies == 219) {
      const Showing title = Compare(display, Title(), 221, 151);
      EXPECT_EQ(title.wrong, 0) << copies;
      EXPECT_GT(title.shown, BitmapOnlyPixels(Title()) * 9 / 10) << copies;
    }
  };
  screens::PlayIntro(sequence.machine, sequence.reader, sequence.logoImage, sequence.titleImage);

  EXPECT_EQ(display.PageCopyCount(), 219u);
  EXPECT_EQ(watcher.foregrounds, ColoursByCopy({{33, 9}, {95, 1}, {158, 12}}, 219));
  EXPECT_EQ(display.DrawingPage(), 0);
  EXPECT_EQ(display.DisplayedPage(), 1);
  EXPECT_TRUE(PageIsBlank(display, 0));
  EXPECT_EQ(display.Foreground(), 12);
  EXPECT_EQ(sequence.logoImage.Width(), 80);
  EXPECT_EQ(sequence.logoImage.Height(), 11);
}

TEST(Intro, EndsAtOnceWhenAKeyIsWaitingAndTakesIt) {
  for (const std::uint64_t copy : {0, 1, 31, 100, 218}) {
    Sequence sequence;
    sequence.TypeKeyAtCopy(copy);
    screens::PlayIntro(sequence.machine, sequence.reader, sequence.logoImage, sequence.titleImage);
    EXPECT_EQ(sequence.display.PageCopyCount(), copy);
    EXPECT_TRUE(sequence.machine.keyboard.Empty()) << copy;
    EXPECT_EQ(sequence.display.DrawingPage(), 0) << copy;
    EXPECT_TRUE(PageIsBlank(sequence.display, 0)) << copy;
    EXPECT_EQ(sequence.logoImage.Width(), 80) << copy;
    EXPECT_EQ(sequence.logoImage.Height(), 11) << copy;
    const int colour = copy < 32 ? 15 : copy < 94 ? 9 : copy < 157 ? 1 : 12;
    EXPECT_EQ(sequence.display.Foreground(), colour) << copy;
  }
}

TEST(Credits, ShowTheLogoTheTitleAndFourPagesAndEndAtFrame469) {
  Sequence sequence;
  sequence.CaptureWholeLogo();
  Display& display = sequence.display;
  CopyWatcher& watcher = sequence.watcher;
  struct Page {
    std::uint64_t firstCopy, lastCopy;
    std::size_t index;
  };
  const Page pages[] = {{158, 219, 0}, {220, 282, 1}, {283, 344, 2}, {345, 469, 3}};
  watcher.onCopy = [&](std::uint64_t copies) {
    if (copies == 33 || copies == 94) {
      const Showing logo = Compare(display, WholeLogo(), 280, 157);
      EXPECT_EQ(logo.wrong, 0) << copies;
      EXPECT_GT(logo.shown, BitmapOnlyPixels(WholeLogo()) * 9 / 10) << copies;
    }
    if (copies == 95 || copies == 157) {
      const Showing title = Compare(display, Title(), 221, 151);
      EXPECT_EQ(title.wrong, 0) << copies;
      EXPECT_GT(title.shown, BitmapOnlyPixels(Title()) * 9 / 10) << copies;
    }
    for (const Page& page : pages) {
      if (copies != page.firstCopy && copies != page.lastCopy) continue;
      const screens::CreditPage& credit = screens::kCreditPages[page.index];
      EXPECT_TRUE(ShowsText(display, 12, credit.heading)) << copies;
      EXPECT_TRUE(ShowsText(display, 13, credit.line)) << copies;
      EXPECT_EQ(testing_support::CellInk(display, display.DisplayedPage(), 12, 35), 4) << copies;
      EXPECT_EQ(testing_support::CellInk(display, display.DisplayedPage(), 13, 35), 12) << copies;
      // The title is gone: its columns left of the text hold no bitmap colour.
      if (copies == page.firstCopy) {
        EXPECT_EQ(BitmapColoursIn(display, 221, 151, 271, 178), 0) << copies;
      }
    }
  };
  screens::ShowCredits(sequence.machine, sequence.logoImage, sequence.titleImage);

  EXPECT_EQ(display.PageCopyCount(), 469u);
  EXPECT_EQ(watcher.foregrounds, ColoursByCopy({{33, 9}, {95, 1}, {158, 12}}, 469));
  EXPECT_EQ(display.DrawingPage(), 0);
  EXPECT_EQ(display.DisplayedPage(), 1);
  EXPECT_TRUE(PageIsBlank(display, 0));
}

TEST(Credits, EndWhenAKeyIsWaitingAndTakeIt) {
  for (const std::uint64_t copy : {0, 1, 40, 300, 468}) {
    Sequence sequence;
    sequence.CaptureWholeLogo();
    sequence.TypeKeyAtCopy(copy);
    screens::ShowCredits(sequence.machine, sequence.logoImage, sequence.titleImage);
    EXPECT_EQ(sequence.display.PageCopyCount(), copy);
    EXPECT_TRUE(sequence.machine.keyboard.Empty()) << copy;
    // A key waiting on entry leaves page 1, cleared in setting up, drawing.
    EXPECT_EQ(sequence.display.DrawingPage(), copy == 0 ? 1 : 0) << copy;
    EXPECT_TRUE(PageIsBlank(sequence.display, sequence.display.DrawingPage())) << copy;
    if (copy == 0) {
      EXPECT_TRUE(PageIsBlank(sequence.display, 0));
    }
  }
}

TEST(Credits, LeaveOutAnImageThatHoldsNoCaptureAndGoOn) {
  struct Case {
    bool logoCaptured, titleCaptured;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    Sequence sequence;
    if (c.logoCaptured) sequence.CaptureWholeLogo();
    if (!c.titleCaptured) sequence.titleImage = ImageBuffer(8300);
    const Display& shown = sequence.display;
    sequence.watcher.onCopy = [&](std::uint64_t copies) {
      if (copies == 60) {
        EXPECT_EQ(BitmapColoursIn(shown, 280, 157, 398, 167) > 0, c.logoCaptured);
      }
      if (copies == 120) {
        EXPECT_EQ(BitmapColoursIn(shown, 221, 151, 420, 178) > 0, c.titleCaptured);
      }
    };
    screens::ShowCredits(sequence.machine, sequence.logoImage, sequence.titleImage);
    EXPECT_EQ(sequence.display.PageCopyCount(), 469u);
  }
}

TEST(FOneDuringTheIntro, LeadsToTheCreditsWithTheNameOnlyLogo) {
  testing_support::ProgramRun run("0 key a\n50 key f1\n");
  int checks = 0;
  run.onPageCopy = [&](std::uint64_t copies) {
    // Phase 0 of the credits, which started after the intro's 50th copy.
    if (copies != 50 + 60) return;
    ++checks;
    const Display& display = run.Machine().display;
    const Showing name = Compare(display, NameOnlyLogo(), 280, 157);
    EXPECT_EQ(name.wrong, 0);
    EXPECT_GT(name.shown, BitmapOnlyPixels(NameOnlyLogo()) * 9 / 10);
    EXPECT_GT(Compare(display, WholeLogo(), 280, 157).wrong, 0);
    EXPECT_EQ(BitmapColoursIn(display, 360, 157, 398, 167), 0);
  };
  EXPECT_EQ(run.Run(1000), 0);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(run.Frames().size(), 50u + 469u);
}

TEST(FOneBeforeTheCaptures, LeadsToTheCreditsWithoutEitherImage) {
  testing_support::ProgramRun run("0 key a\n");
  platform::Machine& machine = run.Machine();
  // F1 well into the drawing of the title on the hidden page 1.
  int boundaries = 0;
  run.onPump = [&](platform::Machine& pumped) {
    const Display& display = pumped.display;
    if (boundaries == 2000) return;
    if (display.Mode() == platform::ScreenMode::Graphics && display.DrawingPage() == 1 && ++boundaries == 2000) {
      pumped.KeyDown(testing_support::F1Stroke());
      return;
    }
    pumped.keyTrap.RequestPump();
  };
  machine.keyTrap.RequestPump();
  run.onPageCopy = [&](std::uint64_t copies) {
    if (copies == 60) {
      EXPECT_EQ(BitmapColoursIn(machine.display, 280, 157, 398, 167), 0);
    }
    if (copies == 120) {
      EXPECT_EQ(BitmapColoursIn(machine.display, 221, 151, 420, 178), 0);
    }
  };
  EXPECT_EQ(run.Run(1000), 0);
  EXPECT_EQ(run.Frames().size(), 469u);
  EXPECT_EQ(machine.display.Mode(), platform::ScreenMode::Text);
}

}  // namespace
