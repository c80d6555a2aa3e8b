#pragma once
// An image array as the program declares it: a run of four-byte elements into
// which a capture writes its bytes from element 0 on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class ImageBuffer {
 public:
  ImageBuffer() = default;
  // Elements 0 to lastIndex, zero-filled, as the program's DIM makes them.
  explicit ImageBuffer(std::size_t lastIndex) : bytes_((lastIndex + 1) * 4, 0) {}

  std::size_t ByteCapacity() const { return bytes_.size(); }
  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }

  // The 16-bit width and height at the head of a capture; 0 while the array
  // has never been captured into.
  int Width() const { return Word(0); }
  int Height() const { return Word(2); }
  bool HoldsCapture() const { return bytes_.size() >= 4 && Width() > 0 && Height() > 0; }

 private:
  int Word(std::size_t at) const {
    if (bytes_.size() < at + 2) return 0;
    return bytes_[at] | (bytes_[at + 1] << 8);
  }
  std::vector<std::uint8_t> bytes_;
};

// Bytes a w x h capture needs: the two size words, then per row the four bit
// planes of ceil(w / 8) bytes each.
constexpr std::size_t CaptureByteCount(int width, int height) {
  return 4 + 4 * static_cast<std::size_t>(height) * ((static_cast<std::size_t>(width) + 7) / 8);
}
static_assert(CaptureByteCount(200, 28) == 2804);
static_assert(CaptureByteCount(80, 11) == 444);
static_assert(CaptureByteCount(119, 11) == 664);

}  // namespace platform
