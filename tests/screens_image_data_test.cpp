// The embedded image data: the stored record table, its reader, and the two
// pictures as the reader gives them back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/run_end.h"
#include "screens/image_data.h"

namespace {

using screens::ImageReader;
using screens::ReadImageValue;
using screens::SeekImageData;

// One record as it stands in the table, parsed here without the reader.
struct StoredRecord {
  std::uint16_t tag = 0;
  std::string text;
  std::vector<std::string> literals;
  int trailingBlanks = 0;
};

struct StoredTable {
  std::vector<StoredRecord> records;
  bool endsWithLoneEndMarker = false;
};

// Each record is a two-byte tag, low byte first, then text up to a zero byte; bytes 0x3A 0x01 give
// 58 + 256 = 314. The tag 0xFFFF ends the table. If the bytes run out before it, the records read
// so far are returned with the flag still false.
StoredTable ParseStoredTable(std::span<const std::uint8_t> bytes) {
  StoredTable table;
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    const auto tag = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    if (tag == 0xFFFF) {
      // at is already past the marker here, so equality means that no byte follows it.
      table.endsWithLoneEndMarker = at == bytes.size();
      break;
    }
    StoredRecord record;
    record.tag = tag;
    while (at < bytes.size() && bytes[at] != 0) record.text.push_back(static_cast<char>(bytes[at++]));
    ++at;  // the terminator
    std::string_view rest(record.text);
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0: the whole text
    // counts as trailing and one empty literal is recorded.
    const std::size_t last = rest.find_last_not_of(' ');
    record.trailingBlanks = static_cast<int>(rest.size() - (last + 1));
    rest = rest.substr(0, last + 1);
    if (rest.substr(0, 2) == "  ") rest.remove_prefix(2);
    // Cuts at each comma and blank. The last literal has none after it and is added below the
    // loop.
    for (std::size_t comma; (comma = rest.find(", ")) != std::string_view::npos; rest.remove_prefix(comma + 2)) {
      record.literals.emplace_back(rest.substr(0, comma));
    }
    record.literals.emplace_back(rest);
    table.records.push_back(record);
  }
  return table;
}

TEST(ImageTable, HoldsFiveHundredRecordsWithAscendingTagsInTwoBlocksAndALoneEndMarker) {
  const StoredTable table = ParseStoredTable(screens::ImageData());
  ASSERT_EQ(table.records.size(), 500u);
  EXPECT_TRUE(table.endsWithLoneEndMarker);
  // Twelve rows of 9 records give 108 tags, 66 to 494; 28 rows of 14 give 392, 504 to 2068.
  for (std::size_t i = 0; i < 108; ++i) EXPECT_EQ(table.records[i].tag, 66 + 4 * i) << i;
  for (std::size_t i = 0; i < 392; ++i) EXPECT_EQ(table.records[108 + i].tag, 504 + 4 * i) << i;
}

TEST(ImageTable, CutsEveryRowIntoRecordsOfTheStoredLengths) {
  const StoredTable table = ParseStoredTable(screens::ImageData());
  ASSERT_EQ(table.records.size(), 500u);
  const std::vector<std::size_t> logoRow = {9, 15, 15, 15, 15, 15, 15, 15, 4};
  const std::vector<std::size_t> titleRow = {14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 6};
  for (std::size_t i = 0; i < 500; ++i) {
    const StoredRecord& record = table.records[i];
    const bool logo = i < 108;
    // The place within the row picks the length. The title's count starts afresh at record 108, so
    // record 121 is at place 13 and holds 6 values.
    const std::size_t expected = logo ? logoRow[i % 9] : titleRow[(i - 108) % 14];
    EXPECT_EQ(record.literals.size(), expected) << "tag " << record.tag;
    EXPECT_EQ(record.text.substr(0, 3), "  &") << "tag " << record.tag;
    for (const std::string& literal : record.literals) {
      if (logo) {
        EXPECT_TRUE(literal == "&H0" || literal == "&HF") << "tag " << record.tag << ": " << literal;
      } else {
        EXPECT_TRUE(literal == "&H0" || literal == "&H1") << "tag " << record.tag << ": " << literal;
      }
    }
  }
  EXPECT_EQ(table.records[0].text, "  &H0, &H0, &H0, &H0, &H0, &H0, &H0, &H0, &H0");
}

TEST(ImageTable, CarriesTrailingBlanksOnlyInTheLastRecordOfLogoRowSix) {
  const StoredTable table = ParseStoredTable(screens::ImageData());
  for (const StoredRecord& record : table.records) {
    // Row 6, record 9 of the row: the 63rd record, tag 66 + 4 * 62.
    EXPECT_EQ(record.trailingBlanks, record.tag == 314 ? 43 : 0) << "tag " << record.tag;
  }
}

TEST(ImageReader, SeeksTheFirstRecordWhoseTagIsAtLeastTheOneAsked) {
  struct Case {
    std::uint16_t asked;
    std::uint16_t landsOn;
  };
  // A tag between two records goes to the next one up, across the gap from 494 to 504 too. Past
  // 2068 only the end marker is left, and as 0xFFFF is the largest 16-bit value, no request can go
  // beyond it.
  for (const Case c : {Case{0, 66}, Case{66, 66}, Case{67, 70}, Case{494, 494}, Case{495, 504}, Case{498, 504},
                       Case{504, 504}, Case{2068, 2068}, Case{2069, 0xFFFF}, Case{0xFFFF, 0xFFFF}}) {
    ImageReader reader;
    SeekImageData(reader, c.asked);
    EXPECT_EQ(reader.RecordTag(), c.landsOn) << c.asked;
  }
}

TEST(ImageReader, SkipsTheFortyThreeBlanksAndGoesOnWithTheNextRecord) {
  ImageReader reader;
  SeekImageData(reader, 314);
  // Logo row 6, columns 114 to 117: the name ends at column 116.
  std::vector<float> values;
  // The tag is checked before each read: it stays 314 up to the fourth value, and taking that one
  // already moves the reader past the blanks to the next record.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reader.RecordTag(), 314);
    values.push_back(ReadImageValue(reader));
  }
  EXPECT_EQ(values, (std::vector<float>{0, 15, 15, 0}));
  // The first record of row 7 starts with the nine blank columns 0 to 8.
  EXPECT_EQ(reader.RecordTag(), 318);
  EXPECT_EQ(ReadImageValue(reader), 0.0f);
}

TEST(ImageReader, GivesSevenThousandSixteenValuesAndThenEndsTheProgramAtTheEndMarker) {
  ImageReader reader;
  SeekImageData(reader, 66);
  for (int i = 0; i < 1416 + 5600; ++i) {
    const float value = ReadImageValue(reader);
    // The logo's 118 * 12 = 1416 values come first, with 15 for on, then the title's 200 * 28 =
    // 5600, with 1.
    ASSERT_TRUE(value == 0 || value == (i < 1416 ? 15 : 1)) << i;
  }
  EXPECT_EQ(reader.RecordTag(), 0xFFFF);
  // Caught by hand instead of with EXPECT_THROW so that the status and the message can be checked.
  try {
    ReadImageValue(reader);
    FAIL() << "a read on the end marker returned";
  } catch (const platform::RunEnd& end) {
    EXPECT_EQ(end.status, 255);
    EXPECT_NE(end.message.find("end marker"), std::string::npos) << end.message;
  }
  EXPECT_EQ(reader.RecordTag(), 0xFFFF);
}

TEST(ImageReader, EndsTheProgramOnATableThatIsNotInTheStoredForm) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text running off the end", {4, 0, ' ', ' '}},
      {"no literal", {4, 0, ' ', ' ', 'x', 0, 0xFF, 0xFF}},
      {"not a digit", {4, 0, ' ', ' ', '&', 'H', 'G', 0, 0xFF, 0xFF}},
      {"cut tag", {4}},
  };
  for (const Case& c : cases) {
    // Built outside the expectation: a malformed table has to get through construction, and only
    // the read may end the program.
    ImageReader reader(c.bytes);
    EXPECT_THROW(ReadImageValue(reader), platform::RunEnd) << c.name;
  }
  // Lower-case digits count too, so a gives 10. After this single value the reader is on the end
  // marker and the next read ends the program.
  const std::vector<std::uint8_t> good = {4, 0, ' ', ' ', '&', 'H', 'a', 0, 0xFF, 0xFF};
  ImageReader reader(good);
  EXPECT_EQ(ReadImageValue(reader), 10.0f);
  EXPECT_THROW(ReadImageValue(reader), platform::RunEnd);
}

// A picture as the reader gives it back, from the block's first record.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<float> values;
  // x must stay below width: At(118, 0) on the logo would give the pixel at (0, 1).
  float At(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
  // Both ends are included, so left equal to right measures a single column. Comparing with == is
  // exact because the values are small whole numbers.
  int OnPixels(int left, int top, int right, int bottom, float on) const {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) count += At(x, y) == on ? 1 : 0;
    }
    return count;
  }
};

DecodedPicture Decode(std::uint16_t tag, int width, int height) {
  ImageReader reader;
  SeekImageData(reader, tag);
  DecodedPicture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.values.push_back(ReadImageValue(reader));
  return picture;
}

TEST(Pictures, TheLogoHasItsSignDigitsAndNameInTheirPlacesAndAnEmptyLastRow) {
  const DecodedPicture logo = Decode(66, 118, 12);
  EXPECT_EQ(logo.OnPixels(0, 0, 117, 11, 15), 388);
  // On and off together make 1416, so no third value occurs.
  EXPECT_EQ(logo.OnPixels(0, 0, 117, 11, 0), 118 * 12 - 388);
  // Everything inside columns 2 to 116 and rows 1 to 10, touching all four edges.
  EXPECT_EQ(logo.OnPixels(2, 1, 116, 10, 15), 388);
  // The count above would also hold for a box that is too large; ink on each edge shows that this
  // one is tight.
  EXPECT_GT(logo.OnPixels(2, 1, 2, 10, 15), 0);
  EXPECT_GT(logo.OnPixels(116, 1, 116, 10, 15), 0);
  EXPECT_GT(logo.OnPixels(2, 1, 116, 1, 15), 0);
  EXPECT_GT(logo.OnPixels(2, 10, 116, 10, 15), 0);
  EXPECT_EQ(logo.OnPixels(0, 11, 117, 11, 15), 0);
  // The round sign, the four digits and the maker's name, and nothing between.
  const int sign = logo.OnPixels(2, 3, 9, 10, 15);
  const int digits = logo.OnPixels(16, 3, 35, 9, 15);
  const int name = logo.OnPixels(41, 1, 116, 9, 15);
  EXPECT_GT(sign, 0);
  EXPECT_GT(digits, 0);
  EXPECT_GT(name, 0);
  // The three boxes do not overlap, so a sum equal to the total leaves no ink in the gaps, columns
  // 10 to 15 and 36 to 40. The checks before it rule out an empty box, which the sum alone would
  // not notice.
  EXPECT_EQ(sign + digits + name, 388);
  // The name starts in column 41 and its letters are seven to nine rows high.
  EXPECT_GT(logo.OnPixels(41, 1, 41, 9, 15), 0);
}

TEST(Pictures, TheTitleStandsOnRowsFiveToTwentyOneWithStrokesDownToRowTwentyFour) {
  const DecodedPicture title = Decode(498, 200, 28);
  EXPECT_EQ(title.OnPixels(0, 0, 199, 27, 1), 1462);
  EXPECT_EQ(title.OnPixels(0, 0, 199, 27, 0), 200 * 28 - 1462);
  // The box holds as many on pixels as the whole picture, so nothing lies outside it.
  EXPECT_EQ(title.OnPixels(10, 5, 188, 24, 1), 1462);
  EXPECT_GT(title.OnPixels(10, 5, 10, 24, 1), 0);
  EXPECT_GT(title.OnPixels(188, 5, 188, 24, 1), 0);
  EXPECT_GT(title.OnPixels(10, 5, 188, 5, 1), 0);
  EXPECT_GT(title.OnPixels(10, 21, 188, 21, 1), 0);
  EXPECT_GT(title.OnPixels(10, 24, 188, 24, 1), 0);
  // Below row 21 only a few strokes: most of the lettering is above.
  EXPECT_LT(title.OnPixels(10, 22, 188, 24, 1), title.OnPixels(10, 5, 188, 21, 1) / 10);
}

}  // namespace
