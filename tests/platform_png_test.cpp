// Screen pictures as indexed-colour PNG files, and reading them back.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/headless/png_writer.h"
#include "machine/display.h"
#include "machine/palette.h"
#include "machine/screen_picture.h"
#include "tests/support/png_reader.h"

namespace {

using platform::DecodeIndexedPng;
using platform::EncodeIndexedPng;
using platform::IndexedPicture;
using platform::ReadIndexedPng;
using platform::WriteIndexedPng;

std::vector<std::uint8_t> Pattern(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The i / 13 term shifts the sequence as it goes, so it does not simply repeat after 16 pixels.
  // Values stay within 0 to 15, the range the encoder accepts.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % 16);
  return pixels;
}

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::path(testing::TempDir()) / ("kel_png_test_" + name);
}

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // PNG stores its integers high byte first. The caller must make sure that at + 3 is still inside
  // the vector.
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

TEST(PngWriter, WritesAPaletteImageOfTheSixteenDefaultColoursWithIndicesAsPixels) {
  const std::vector<std::uint8_t> pixels = Pattern(640, 350);
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodeIndexedPng(pixels.data(), 640, 350, png, error)) << error;

  // The header chunk: 640 x 350, 4 bits a pixel, colour type 3 (palette).
  ASSERT_GT(png.size(), 33u);
  // An 8-byte signature and a 4-byte length come first, so the chunk's type is at 12 and its 13
  // data bytes begin at 16, with the bit depth at 24 and the colour type at 25. A 4-byte checksum
  // ends the chunk at 33 bytes.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 640u);
  EXPECT_EQ(BigEndian32(png, 20), 350u);
  EXPECT_EQ(png[24], 4);
  EXPECT_EQ(png[25], 3);

  IndexedPicture picture;
  ASSERT_TRUE(DecodeIndexedPng(png.data(), png.size(), picture, error)) << error;
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 350);
  EXPECT_EQ(picture.pixels, pixels);
  ASSERT_EQ(picture.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(picture.palette[i].red, platform::kDefaultPalette[i].red) << i;
    EXPECT_EQ(picture.palette[i].green, platform::kDefaultPalette[i].green) << i;
    EXPECT_EQ(picture.palette[i].blue, platform::kDefaultPalette[i].blue) << i;
  }
}

TEST(PngWriter, KeepsEveryPixelOfOddSizes) {
  // At 4 bits a pixel two pixels share a byte, so an odd width leaves half a byte over at the end
  // of a row: 13 pixels take 7 bytes.
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{13, 3}, std::pair{119, 11}, std::pair{3, 200}}) {
    const std::vector<std::uint8_t> pixels = Pattern(width, height);
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodeIndexedPng(pixels.data(), width, height, png, error)) << error;
    IndexedPicture picture;
    ASSERT_TRUE(DecodeIndexedPng(png.data(), png.size(), picture, error)) << error;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_EQ(picture.pixels, pixels) << width << " x " << height;
  }
}

TEST(PngWriter, SavesTheScreenToAFileThatReadsBackTheSame) {
  platform::Display display;
  display.SetColours(15, 2);
  display.WriteLine("KELMORANDITE  v1.0a");
  const platform::ScreenPicture screen = platform::RenderScreen(display);
  const std::filesystem::path file = TempPath("screen.png");
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(file.string(), screen.data(), 640, 350, error)) << error;
  IndexedPicture picture;
  ASSERT_TRUE(ReadIndexedPng(file.string(), picture, error)) << error;
  // Given both ends of both ranges, std::equal also compares their lengths, so a picture of
  // another size fails here.
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), picture.pixels.begin(), picture.pixels.end()));
  std::filesystem::remove(file);
}

TEST(PngWriter, RefusesPixelsThatAreNoColourIndex) {
  std::vector<std::uint8_t> pixels = Pattern(20, 10);
  // Element 67 is column 7 of row 3, and 16 is the first value that no longer fits in 4 bits.
  pixels[3 * 20 + 7] = 16;
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_FALSE(EncodeIndexedPng(pixels.data(), 20, 10, png, error));
  EXPECT_EQ(error, "pixel (7, 3) holds 16, not a colour index 0 to 15");
  EXPECT_TRUE(png.empty());
}

TEST(PngWriter, RefusesAnEmptyPicture) {
  // One real pixel stands behind the pointer, so the first two calls fail for their size and the
  // third for its null pointer.
  const std::uint8_t pixel = 0;
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_FALSE(EncodeIndexedPng(&pixel, 0, 350, png, error));
  EXPECT_FALSE(EncodeIndexedPng(&pixel, 640, -1, png, error));
  EXPECT_FALSE(EncodeIndexedPng(nullptr, 640, 350, png, error));
  EXPECT_FALSE(error.empty());
}

TEST(PngWriter, ReportsLibpngsOwnErrorsWithoutEndingTheProgram) {
  // Wider than libpng will write.
  const std::vector<std::uint8_t> pixels(1000001, 0);
  std::vector<std::uint8_t> png;
  std::string error;
  // libpng's default width limit is 1000000, and this is one more. Its error has to come back as a
  // false return with a message.
  EXPECT_FALSE(EncodeIndexedPng(pixels.data(), 1000001, 1, png, error));
  // Searching backwards from position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(error.rfind("libpng: ", 0), 0u) << error;
  EXPECT_NE(error.find("width"), std::string::npos) << error;
  EXPECT_TRUE(png.empty());
}

TEST(PngWriter, ReportsAFileThatCannotBeOpenedAndLeavesNothingBehind) {
  const std::vector<std::uint8_t> pixels = Pattern(8, 8);
  const std::filesystem::path file = TempPath("no such folder") / "shot.png";
  std::string error;
  EXPECT_FALSE(WriteIndexedPng(file.string(), pixels.data(), 8, 8, error));
  EXPECT_NE(error.find("cannot write " + file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PngWriter, WritesNoFileForAPictureItRefuses) {
  std::vector<std::uint8_t> pixels = Pattern(8, 8);
  pixels[0] = 200;
  const std::filesystem::path file = TempPath("refused.png");
  // A file left by an earlier run would make the last check fail.
  std::filesystem::remove(file);
  std::string error;
  EXPECT_FALSE(WriteIndexedPng(file.string(), pixels.data(), 8, 8, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Gives each test a valid 40 x 30 PNG to damage. Decode leaves its results in the picture and
// error members, so they must be checked before the next Decode call replaces them.
class PngReaderErrors : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> pixels = Pattern(40, 30);
    ASSERT_TRUE(EncodeIndexedPng(pixels.data(), 40, 30, png, error)) << error;
  }
  bool Decode(const std::vector<std::uint8_t>& bytes) {
    return DecodeIndexedPng(bytes.data(), bytes.size(), picture, error);
  }
  std::vector<std::uint8_t> png;
  IndexedPicture picture;
  std::string error;
};

TEST_F(PngReaderErrors, RefuseWhatIsNoPng) {
  EXPECT_FALSE(Decode({}));
  EXPECT_EQ(error, "not a PNG file");
  // Long enough to hold a signature, so here it is the content that is refused.
  EXPECT_FALSE(Decode(std::vector<std::uint8_t>(100, 'x')));
  EXPECT_EQ(error, "not a PNG file");
}

TEST_F(PngReaderErrors, ReportATruncatedFile) {
  // 12 bytes stop inside the header chunk, and 40 stop shortly after its end at 33. The last case
  // loses just the checksum of the closing IEND chunk, so even a file whose pixel data is whole is
  // refused.
  for (const std::size_t keep : {std::size_t{12}, std::size_t{40}, png.size() / 2, png.size() - 4}) {
    EXPECT_FALSE(Decode(std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(keep))))
        << keep;
    EXPECT_EQ(error.rfind("libpng: ", 0), 0u) << error;
    EXPECT_TRUE(picture.pixels.empty());
  }
}

TEST_F(PngReaderErrors, ReportADamagedChunk) {
  // Bytes 29 to 32 are the stored checksum, so the header's own fields stay valid and the mismatch
  // is what gets reported.
  png[30] ^= 0x01;  // inside the header chunk: its checksum no longer matches
  EXPECT_FALSE(Decode(png));
  EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

TEST_F(PngReaderErrors, RefuseAPictureThatIsNotIndexed) {
  // Make the header say 8-bit RGB, with a checksum to match.
  png[24] = 8;
  png[25] = 2;
  // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from byte 12. crc32 with a
  // null buffer returns the starting value. Left unmatched, the file would be refused as damaged
  // and not for its colour type.
  const uLong crc = crc32(crc32(0, nullptr, 0), png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(Decode(png));
  EXPECT_EQ(error, "not an indexed-colour PNG (colour type 2)");
}

TEST_F(PngReaderErrors, ReportAMissingFile) {
  const std::filesystem::path file = TempPath("missing.png");
  EXPECT_FALSE(ReadIndexedPng(file.string(), picture, error));
  EXPECT_NE(error.find("cannot open " + file.string()), std::string::npos) << error;
}

}  // namespace
