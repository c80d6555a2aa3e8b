#pragma once
// The stored form of the embedded image data, built by the compiler from the
// two pictures: tagged text records, as the original carried them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "screens/picture.h"

namespace screens {

// The stored form of the embedded image data, built by the compiler from the
// two pictures. The table is a run of records, each a 16-bit little-endian
// position tag, a text and a 0 byte; a lone tag 65535 ends it. A text is two
// blanks and then literals "&H" plus one hexadecimal digit, separated by a
// comma and a blank. Every row of a picture starts on a new record, and the
// tags ascend by 4 from record to record.
inline constexpr std::uint16_t kEndMarkerTag = 0xFFFF;

// One picture as a block of records.
struct ImageBlock {
  std::span<const std::string_view> rows;
  std::uint16_t firstTag = 0;
  std::span<const int> valuesPerRecord;  // how one row is cut into records
  char onDigit = '1';                    // the digit of an on-pixel; off is '0'
  int paddedRow = -1;                    // the row whose last record carries blanks
  int paddedBlanks = 0;                  // after its last literal
};

namespace image_table_detail {

// Counts the bytes a table needs.
struct SizeSink {
  std::size_t size = 0;
  constexpr void Put(std::uint8_t) { ++size; }
};

template <std::size_t Size>
struct ArraySink {
  std::array<std::uint8_t, Size> bytes{};
  std::size_t size = 0;
  constexpr void Put(std::uint8_t byte) { bytes[size++] = byte; }
};

template <typename Sink>
constexpr void PutTag(Sink& sink, std::uint16_t tag) {
  sink.Put(static_cast<std::uint8_t>(tag & 0xFF));
  sink.Put(static_cast<std::uint8_t>(tag >> 8));
}

template <typename Sink>
constexpr void PutText(Sink& sink, std::string_view text) {
  for (char c : text) sink.Put(static_cast<std::uint8_t>(c));
}

template <typename Sink>
constexpr void PutBlock(Sink& sink, const ImageBlock& block) {
  std::uint16_t tag = block.firstTag;
  for (std::size_t y = 0; y < block.rows.size(); ++y) {
    const std::string_view row = block.rows[y];
    std::size_t x = 0;
    for (std::size_t record = 0; record < block.valuesPerRecord.size(); ++record) {
      PutTag(sink, tag);
      tag = static_cast<std::uint16_t>(tag + 4);
      PutText(sink, "  ");
      for (int value = 0; value < block.valuesPerRecord[record]; ++value, ++x) {
        if (value > 0) PutText(sink, ", ");
        PutText(sink, "&H");
        // A cell that is neither on nor off, or a row too short, stops the
        // compiler here.
        const char cell = row.at(x);
        if (cell != kOnCell && cell != kOffCell) throw "a picture cell is neither on nor off";
        sink.Put(static_cast<std::uint8_t>(cell == kOnCell ? block.onDigit : '0'));
      }
      if (static_cast<int>(y) == block.paddedRow && record + 1 == block.valuesPerRecord.size()) {
        for (int blank = 0; blank < block.paddedBlanks; ++blank) sink.Put(' ');
      }
      sink.Put(0);
    }
    if (x != row.size()) throw "the records of a row do not cover it exactly";
  }
}

template <typename Sink>
constexpr void PutTable(Sink& sink, std::span<const ImageBlock> blocks) {
  for (const ImageBlock& block : blocks) PutBlock(sink, block);
  PutTag(sink, kEndMarkerTag);
}

}  // namespace image_table_detail

constexpr std::size_t ImageTableSize(std::span<const ImageBlock> blocks) {
  image_table_detail::SizeSink sink;
  image_table_detail::PutTable(sink, blocks);
  return sink.size;
}

template <std::size_t Size>
constexpr std::array<std::uint8_t, Size> BuildImageTable(std::span<const ImageBlock> blocks) {
  image_table_detail::ArraySink<Size> sink;
  image_table_detail::PutTable(sink, blocks);
  if (sink.size != Size) throw "the table size does not match its blocks";
  return sink.bytes;
}

}  // namespace screens
