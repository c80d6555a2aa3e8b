#pragma once
// The embedded image data and its reader.

#include <cstddef>
#include <cstdint>
#include <span>

namespace screens {

// The embedded image data and its reader. The data is a table of 500 tagged
// records and an end marker: the logo block (108 records, tags 66 to 494)
// and then the title block (392 records, tags 504 to 2068). The drawing
// routines read it only through SeekImageData and ReadImageValue.
inline constexpr std::uint16_t kLogoBlockTag = 66;
// No record carries 498: a search from it lands on the title block's 504.
inline constexpr std::uint16_t kTitleBlockSearchTag = 498;

// The table in its stored byte form, built by the compiler from the pictures.
std::span<const std::uint8_t> ImageData();

// The read position: a record of a table and a place in its text.
class ImageReader {
 public:
  // Reads the program's own table, from its first record.
  ImageReader() : ImageReader(ImageData()) {}
  explicit ImageReader(std::span<const std::uint8_t> table) : table_(table) {}

  // The position tag of the record the next value comes from; 65535 once the
  // position is on the end marker.
  std::uint16_t RecordTag() const;

 private:
  friend void SeekImageData(ImageReader& reader, std::uint16_t tag);
  friend float ReadImageValue(ImageReader& reader);

  std::span<const std::uint8_t> table_;
  std::size_t recordStart_ = 0;  // where the record's tag is
  std::size_t offset_ = 2;       // the next byte of its text
};

// Puts the read position on the first literal of the first record whose tag
// is at least the given one (unsigned); the end marker's 65535 ends every
// search.
void SeekImageData(ImageReader& reader, std::uint16_t tag);

// The value of the literal at the read position (0 to 15), moving past it and
// its separator and on into the next record after a record's last literal.
// A read on the end marker has no value: it ends the program with status 255
// (platform::RunEnd), as does a table that is not in the stored form.
float ReadImageValue(ImageReader& reader);

}  // namespace screens
