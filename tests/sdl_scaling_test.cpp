// The picture in the window at every size, by each scaling choice: how wide
// each of the page's columns and rows comes out on the screen, measured from
// the painted pixels, on both paint paths; and sharp painting, whole or only
// what changed, to the bit of its filter.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/picture_fit.h"
#include "host/sdl/picture_painter.h"
#include "host/sdl/renderer_probe.h"
#include "host/sdl/scaled_copy.h"
#include "host/sdl/scaling_choice.h"
#include "host/sdl/sdl_handles.h"
#include "host/sdl/sharp_axis.h"
#include "host/sdl/window_presenter.h"
#include "machine/display.h"
#include "machine/palette.h"

namespace {

using platform::Display;
using platform::PictureRect;
using platform::ScreenPicture;
using platform::sdl::ScalingChoice;

// Columns (or rows) in red, green and blue by turns: each shown pixel's
// three channels are the shares of the three page pixels it can take.
constexpr std::array<platform::Rgb, 16> kStripes = {{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};

ScreenPicture Stripes(bool acrossColumns) {
  ScreenPicture picture{};
  for (int y = 0; y < Display::kHeight; ++y) {
    for (int x = 0; x < Display::kWidth; ++x) {
      picture[static_cast<std::size_t>(y * Display::kWidth + x)] =
          static_cast<std::uint8_t>(1 + (acrossColumns ? x : y) % 3);
    }
  }
  return picture;
}

struct Widths {
  std::vector<double> width;      // screen pixels each page column (row) takes, blended ones in part
  std::vector<double> mostShare;  // its largest share of one screen pixel
  double Narrowest() const { return *std::min_element(width.begin(), width.end()); }
  double Widest() const { return *std::max_element(width.begin(), width.end()); }
};

// Walks a line of shown pixels (as red, green, blue) over `count` stripes:
// a pixel belongs to the stripe in hand and the next, in the shares of their
// channels; the stripe in hand moves on once a pixel holds none of it.
Widths Measure(const std::vector<std::array<int, 3>>& line, int count) {
  Widths widths{std::vector<double>(static_cast<std::size_t>(count)),
                std::vector<double>(static_cast<std::size_t>(count))};
  int stripe = 0;
  const auto share = [&](const std::array<int, 3>& pixel, int which) {
    return which < count ? pixel[static_cast<std::size_t>(which % 3)] / 255.0 : 0.0;
  };
  for (const auto& pixel : line) {
    while (stripe + 1 < count && share(pixel, stripe) == 0) ++stripe;
    for (int which = stripe; which < std::min(stripe + 2, count); ++which) {
      widths.width[static_cast<std::size_t>(which)] += share(pixel, which);
      widths.mostShare[static_cast<std::size_t>(which)] =
          std::max(widths.mostShare[static_cast<std::size_t>(which)], share(pixel, which));
    }
  }
  return widths;
}

// A surface's pixels, read back as red, green, blue.
struct Shot {
  const SDL_Surface* surface;
  std::array<int, 3> At(int x, int y) const {
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Uint8 red = 0, green = 0, blue = 0;
    SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
    return {red, green, blue};
  }
  std::vector<std::array<int, 3>> Row(int y, int x, int width) const {
    std::vector<std::array<int, 3>> line;
    for (int i = 0; i < width; ++i) line.push_back(At(x + i, y));
    return line;
  }
  std::vector<std::array<int, 3>> Column(int x, int y, int height) const {
    std::vector<std::array<int, 3>> line;
    for (int i = 0; i < height; ++i) line.push_back(At(x, y + i));
    return line;
  }
};

struct Size {
  int width, height;
};
const Size kOutputs[] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 960}, {1366, 768},  {1600, 900},
                         {1920, 1080}, {2560, 1440}, {3840, 2160}, {1001, 777}, {1283, 1719}, {2047, 1151}};

std::string Name(ScalingChoice choice, Size output) {
  return std::string(platform::sdl::NameOf(choice)) + " in " + std::to_string(output.width) + " x " +
         std::to_string(output.height);
}

// What the rules of each choice say of the page's columns and rows as shown.
void ExpectWidthsOf(ScalingChoice choice, const PictureRect& shown, const Widths& columns, const Widths& rows) {
  switch (choice) {
    case ScalingChoice::sharp: {
      // Within one screen pixel of each other (the channels' rounding
      // aside), and each column and row the most of some pixel: none lost.
      EXPECT_LE(columns.Widest() - columns.Narrowest(), 1.02);
      EXPECT_LE(rows.Widest() - rows.Narrowest(), 1.02);
      // Where a side is filtered, much closer than nearest neighbour's
      // steps of one whole pixel.
      if (platform::sdl::PrescaledLength(Display::kWidth, platform::kShownWidth, shown.width) != shown.width) {
        EXPECT_LE(columns.Widest() - columns.Narrowest(), 0.5);
      }
      if (platform::sdl::PrescaledLength(Display::kHeight, platform::kShownHeight, shown.height) != shown.height) {
        EXPECT_LE(rows.Widest() - rows.Narrowest(), 0.5);
      }
      EXPECT_GT(*std::min_element(columns.mostShare.begin(), columns.mostShare.end()), 0.5);
      EXPECT_GT(*std::min_element(rows.mostShare.begin(), rows.mostShare.end()), 0.5);
      break;
    }
    case ScalingChoice::integer: {
      const int scale = shown.width / platform::kShownWidth;
      EXPECT_EQ(shown.width, platform::kShownWidth * scale);
      EXPECT_EQ(shown.height, platform::kShownHeight * scale);
      EXPECT_EQ(columns.Narrowest(), scale);
      EXPECT_EQ(columns.Widest(), scale);
      // The page's 350 rows go into 480 * scale by nearest neighbour.
      EXPECT_EQ(rows.Narrowest(), shown.height / Display::kHeight);
      EXPECT_LE(rows.Widest(), shown.height / Display::kHeight + 1);
      break;
    }
    case ScalingChoice::nearest:
      EXPECT_GE(columns.Narrowest(), 1);
      EXPECT_GE(rows.Narrowest(), 1);
      EXPECT_LE(columns.Widest() - columns.Narrowest(), 1);
      break;
  }
}

class ScalingTable : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    video = std::make_unique<platform::sdl::VideoSubsystem>();
  }
  void TearDown() override {
    video.reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  }
  std::unique_ptr<platform::sdl::VideoSubsystem> video;
};

// The processor's path as the window takes it: a window of each size, the
// presenter painting into its surface.
TEST_F(ScalingTable, EveryColumnAndRowOfThePageComesOutAsTheChoiceSays) {
  for (const ScalingChoice choice : {ScalingChoice::sharp, ScalingChoice::integer, ScalingChoice::nearest}) {
    for (const Size output : kOutputs) {
      SCOPED_TRACE(Name(choice, output));
      platform::sdl::WindowPtr window(
          SDL_CreateWindow("scaling", 0, 0, output.width, output.height, SDL_WINDOW_HIDDEN));
      ASSERT_TRUE(window) << SDL_GetError();
      platform::sdl::WindowPresenter presenter(
          window.get(), platform::sdl::RendererKind::Processor, false, [](const std::string&) {}, choice);
      ASSERT_TRUE(presenter.PaintsOnTheProcessor());
      const PictureRect shown = presenter.ShownRect();
      EXPECT_EQ(shown, platform::sdl::ShownPicture(output.width, output.height, choice));
      // Screenshots and videos are sized by the largest 4:3 rectangle, whatever the choice.
      EXPECT_EQ(presenter.LargestRect(), platform::sdl::FitPicture(output.width, output.height));
      const SDL_Surface* const surface = SDL_GetWindowSurface(window.get());
      ASSERT_NE(surface, nullptr);
      const Shot shot{surface};

      presenter.Paint(Stripes(true), kStripes);
      const Widths columns = Measure(shot.Row(shown.y + shown.height / 2, shown.x, shown.width), Display::kWidth);
      // Black all around the picture.
      for (const int y : {0, shown.y + shown.height / 2, output.height - 1}) {
        for (int x = 0; x < output.width; ++x) {
          if (x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height) continue;
          ASSERT_EQ(shot.At(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
        }
      }
      presenter.Paint(Stripes(false), kStripes);
      const Widths rows = Measure(shot.Column(shown.x + shown.width / 3, shown.y, shown.height), Display::kHeight);
      for (int y = 0; y < output.height; ++y) {
        if (y >= shown.y && y < shown.y + shown.height) continue;
        ASSERT_EQ(shot.At(shown.x + shown.width / 3, y), (std::array<int, 3>{0, 0, 0})) << y;
      }
      ExpectWidthsOf(choice, shown, columns, rows);
    }
  }
}

// The graphics card's path on SDL's software renderer: the render target
// at whole multiples, filtered to the shown size. Its filter is SDL's own,
// so only the widths are held to the rule, not the bits.
TEST(ScaledCopy, ShowsEveryColumnAndRowSharpThroughARenderTarget) {
  for (const Size output : {Size{1366, 768}, Size{1920, 1080}, Size{1001, 777}, Size{1280, 960}}) {
    SCOPED_TRACE(Name(ScalingChoice::sharp, output));
    platform::sdl::SurfacePtr screen(
        SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(screen) << SDL_GetError();
    platform::sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    platform::sdl::TexturePtr texture(SDL_CreateTexture(
        renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Display::kWidth, Display::kHeight));
    ASSERT_TRUE(texture) << SDL_GetError();
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    const PictureRect shown = platform::sdl::ShownPicture(output.width, output.height, ScalingChoice::sharp);
    const auto draw = [&](const ScreenPicture& picture) {
      std::vector<std::uint32_t> pixels(picture.size());
      for (std::size_t i = 0; i < picture.size(); ++i) {
        const platform::Rgb colour = kStripes[picture[i]];
        pixels[i] =
            static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
      }
      ASSERT_EQ(SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), Display::kWidth * 4), 0) << SDL_GetError();
      platform::sdl::ScaledCopy copy;
      EXPECT_EQ(copy.Draw(renderer.get(), texture.get(), shown, ScalingChoice::sharp), std::nullopt);
      SDL_RenderPresent(renderer.get());
    };
    const Shot shot{screen.get()};
    draw(Stripes(true));
    const Widths columns = Measure(shot.Row(shown.y + shown.height / 2, shown.x, shown.width), Display::kWidth);
    draw(Stripes(false));
    const Widths rows = Measure(shot.Column(shown.x + shown.width / 3, shown.y, shown.height), Display::kHeight);
    // SDL's filter weighs in steps of 1/256 or so: a little more slack.
    EXPECT_LE(columns.Widest() - columns.Narrowest(), 1.05);
    EXPECT_LE(rows.Widest() - rows.Narrowest(), 1.05);
    EXPECT_GT(*std::min_element(columns.mostShare.begin(), columns.mostShare.end()), 0.5);
    EXPECT_GT(*std::min_element(rows.mostShare.begin(), rows.mostShare.end()), 0.5);
  }
}

// ---------------------------------------------------------------- the painter, to the bit

platform::sdl::PicturePainter::Colours TestColours() {
  platform::sdl::PicturePainter::Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const platform::Rgb rgb = platform::kDefaultPalette[i];
    colours[i] = static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
  }
  return colours;
}

// Each shown pixel straight from the rule: its column's and row's samples
// and the filter between the four page pixels they name.
std::vector<std::uint32_t> SharpReference(const ScreenPicture& picture, int width, int height) {
  const auto columns = platform::sdl::SharpSamples(Display::kWidth, platform::kShownWidth, width);
  const auto rows = platform::sdl::SharpSamples(Display::kHeight, platform::kShownHeight, height);
  const auto colours = TestColours();
  const auto at = [&](int row, int column) {
    return colours[picture[static_cast<std::size_t>(row * Display::kWidth + column)]];
  };
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const auto& column = columns[static_cast<std::size_t>(x)];
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          platform::sdl::FilteredPixel(at(row.source, column.source), at(row.source, column.neighbour),
                                       at(row.neighbour, column.source), at(row.neighbour, column.neighbour),
                                       column.weight, row.weight);
    }
  }
  return pixels;
}

// Lines, dots and blocks in every colour, like the carpet's, and a second
// picture with some of them moved.
ScreenPicture Scene(int shift) {
  ScreenPicture picture{};
  for (int i = 0; i < 4000; ++i) {
    const int x = (i * 37 + shift * 5) % Display::kWidth;
    const int y = (i * 13 + shift) % Display::kHeight;
    picture[static_cast<std::size_t>(y * Display::kWidth + x)] = static_cast<std::uint8_t>(i % 16);
  }
  for (int y = 100; y < 140; ++y) {
    for (int x = 200 + shift; x < 260 + shift; ++x) picture[static_cast<std::size_t>(y * Display::kWidth + x)] = 14;
  }
  for (int x = 0; x < Display::kWidth; ++x) picture[static_cast<std::size_t>((20 + shift) * Display::kWidth + x)] = 9;
  for (int y = 0; y < Display::kHeight; ++y) picture[static_cast<std::size_t>(y * Display::kWidth + 639 - shift)] = 12;
  return picture;
}

TEST(SharpPainting, PaintsEveryPixelAsTheFilterSaysWholeAndByChanges) {
  for (const Size size :
       {Size{1440, 1080}, Size{1024, 768}, Size{1001, 751}, Size{800, 600}, Size{2720, 2040}, Size{640, 351}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    const ScreenPicture before = Scene(0);
    const ScreenPicture after = Scene(3);
    const int pitchWords = size.width + 3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitchWords) * static_cast<std::size_t>(size.height),
                                      0xDEADBEEFu);
    platform::sdl::PicturePainter painter;
    painter.SetSharp(true);
    ScreenPicture painted{};
    const auto expectPixels = [&](const ScreenPicture& picture) {
      const std::vector<std::uint32_t> expected = SharpReference(picture, size.width, size.height);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitchWords + x)],
                    expected[static_cast<std::size_t>(y * size.width + x)])
              << "at " << x << "," << y;
        }
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitchWords + size.width)], 0xDEADBEEFu);
      }
    };
    painter.PaintChanges(before, painted, TestColours(), pixels.data(), pitchWords * 4, size.width, size.height);
    expectPixels(before);
    const PictureRect changed =
        painter.PaintChanges(after, painted, TestColours(), pixels.data(), pitchWords * 4, size.width, size.height);
    EXPECT_GT(changed.width, 0);
    EXPECT_EQ(painted, after);
    expectPixels(after);
    // And back, which changes the same places again.
    painter.PaintChanges(before, painted, TestColours(), pixels.data(), pitchWords * 4, size.width, size.height);
    expectPixels(before);
  }
}

// At whole multiples of 640 x 480 sharp has nothing to filter: it is nearest
// neighbour, to the bit.
TEST(SharpPainting, IsNearestNeighbourAtWholeMultiplesOf640x480) {
  const ScreenPicture picture = Scene(1);
  for (const int scale : {1, 2, 3}) {
    const int width = platform::kShownWidth * scale;
    const int height = platform::kShownHeight * scale;
    std::vector<std::uint32_t> sharp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<std::uint32_t> nearest(sharp.size());
    platform::sdl::PicturePainter sharpPainter;
    sharpPainter.SetSharp(true);
    sharpPainter.Paint(picture, TestColours(), sharp.data(), width * 4, width, height);
    platform::sdl::PicturePainter().Paint(picture, TestColours(), nearest.data(), width * 4, width, height);
    EXPECT_EQ(sharp, nearest) << "scale " << scale;
    EXPECT_EQ(SharpReference(picture, width, height), nearest) << "scale " << scale;
  }
}

TEST(SharpAxis, PrescalesByTheLargestWholeFactorUnlessAWholeMultipleOfThePicture) {
  struct Case {
    int page, picture, shown, prescaled;
  };
  for (const Case c :
       {Case{640, 640, 1440, 1280}, Case{640, 640, 1280, 1280}, Case{640, 640, 1001, 640}, Case{350, 480, 1080, 1050},
        Case{350, 480, 960, 960}, Case{350, 480, 768, 700}, Case{350, 480, 480, 480}, Case{350, 480, 300, 300}}) {
    EXPECT_EQ(platform::sdl::PrescaledLength(c.page, c.picture, c.shown), c.prescaled) << c.page << " into " << c.shown;
  }
  // The filter's corner cases: a share of 0 or alike pixels give the pixel.
  EXPECT_EQ(platform::sdl::FilteredPixel(0x00AA5500u, 0x00FFFFFFu, 0x00123456u, 0x0u, 0.0f, 0.0f), 0x00AA5500u);
  EXPECT_EQ(platform::sdl::FilteredPixel(0x00AA5500u, 0x00AA5500u, 0x00AA5500u, 0x00AA5500u, 0.3f, 0.7f), 0x00AA5500u);
  // Halfway between 0 and 255 is 127.5: to the even 128; a quarter of 2, 0.5: to 0.
  EXPECT_EQ(platform::sdl::FilteredPixel(0x0u, 0xFFu, 0x0u, 0xFFu, 0.5f, 0.0f), 0x80u);
  EXPECT_EQ(platform::sdl::FilteredPixel(0x0u, 0x2u, 0x0u, 0x0u, 0.5f, 0.5f), 0x0u);
}

}  // namespace

#endif
