#include "screens/image_data.h"

#include <array>
#include <string>

#include "machine/run_end.h"
#include "screens/image_table.h"
#include "screens/logo_picture.h"
#include "screens/title_picture.h"

namespace screens {
namespace {

// A logo row is cut into records of 9, 15 (seven times) and 4 values; a title
// row into 14, 15 (twelve times) and 6. The last record of logo row 6 was
// stored with 43 blanks after its last literal, and the reader must skip them.
constexpr std::array<int, 9> kLogoRecordValues = {9, 15, 15, 15, 15, 15, 15, 15, 4};
constexpr std::array<int, 14> kTitleRecordValues = {14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 6};

constexpr std::array<ImageBlock, 2> kBlocks = {{
    {kLogoPicture, kLogoBlockTag, kLogoRecordValues, 'F', 6, 43},
    {kTitlePicture, 504, kTitleRecordValues, '1'},
}};

constexpr std::size_t kImageDataSize = ImageTableSize(kBlocks);
constexpr std::array<std::uint8_t, kImageDataSize> kImageData = BuildImageTable<kImageDataSize>(kBlocks);

// 108 logo records and 392 title records, a record of n values taking
// 2 + 5n + 1 bytes, the 43 blanks and the 2 bytes of the end marker.
static_assert(kImageDataSize == 12 * (9 * 3 + 5 * 118) + 43 + 28 * (14 * 3 + 5 * 200) + 2);
static_assert(kImageData[0] == 66 && kImageData[1] == 0);
static_assert(kImageData[kImageDataSize - 2] == 0xFF && kImageData[kImageDataSize - 1] == 0xFF);

[[noreturn]] void FatalRead(const char* what, std::size_t offset) {
  throw platform::ProgramEnd(255, std::string("Image data: ") + what + " at byte " + std::to_string(offset));
}

int HexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint16_t TagAt(std::span<const std::uint8_t> table, std::size_t offset) {
  if (offset + 2 > table.size()) FatalRead("a record runs past the end of the table", offset);
  return static_cast<std::uint16_t>(table[offset] | (table[offset + 1] << 8));
}

// The offset just past the 0 that ends the text starting at offset.
std::size_t PastTerminator(std::span<const std::uint8_t> table, std::size_t offset) {
  while (offset < table.size() && table[offset] != 0) ++offset;
  if (offset == table.size()) FatalRead("a record has no terminator", offset);
  return offset + 1;
}

// Moves over blanks, and over the end of a record into the next, until the
// position is on a literal or on the end marker.
void Settle(std::span<const std::uint8_t> table, std::size_t& recordStart, std::size_t& offset) {
  // The tag is looked at once a record: it changes only with the record.
  while (TagAt(table, recordStart) != kEndMarkerTag) {
    while (offset < table.size() && table[offset] == ' ') ++offset;
    if (offset >= table.size()) FatalRead("a record runs past the end of the table", offset);
    if (table[offset] != 0) return;
    recordStart = offset + 1;
    offset = recordStart + 2;
  }
}

}  // namespace

std::span<const std::uint8_t> ImageData() { return kImageData; }

std::uint16_t ImageReader::RecordTag() const { return TagAt(table_, recordStart_); }

void SeekImageData(ImageReader& reader, std::uint16_t tag) {
  std::size_t record = 0;
  for (;;) {
    const std::uint16_t recordTag = TagAt(reader.table_, record);
    if (recordTag >= tag || recordTag == kEndMarkerTag) break;
    record = PastTerminator(reader.table_, record + 2);
  }
  reader.recordStart_ = record;
  reader.offset_ = record + 2;
  Settle(reader.table_, reader.recordStart_, reader.offset_);
}

float ReadImageValue(ImageReader& reader) {
  const std::span<const std::uint8_t> table = reader.table_;
  std::size_t& at = reader.offset_;
  Settle(table, reader.recordStart_, at);
  if (TagAt(table, reader.recordStart_) == kEndMarkerTag) FatalRead("read on the end marker", reader.recordStart_);
  if (at + 2 >= table.size() || table[at] != '&' || table[at + 1] != 'H' || HexDigitValue(table[at + 2]) < 0) {
    FatalRead("no literal", at);
  }
  const int value = HexDigitValue(table[at + 2]);
  at += 3;
  if (at + 1 < table.size() && table[at] == ',' && table[at + 1] == ' ') at += 2;
  Settle(table, reader.recordStart_, at);
  return static_cast<float>(value);
}

}  // namespace screens
