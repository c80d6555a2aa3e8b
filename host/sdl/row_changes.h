#pragma once
// Where two rows of the picture's colour indices differ, eight bytes at a
// time: what the painter compares before it paints again, and the
// rectangle of what it painted.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/picture_geometry.h"
#include "machine/display.h"

namespace platform::sdl {

// Picture columns [first, end) of one row.
struct ColumnRun {
  int first;
  int end;
};

// The rectangle that holds the pixels painted.
struct PaintedArea {
  int left = INT_MAX, right = 0, top = INT_MAX, bottom = 0;

  void Add(int firstX, int endX, int firstRow, int endRow) {
    if (firstRow == endRow || firstX == endX) return;
    left = std::min(left, firstX);
    right = std::max(right, endX);
    top = std::min(top, firstRow);
    bottom = std::max(bottom, endRow);
  }
  PictureRect Rect() const {
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
  }
};

inline constexpr int kWord = sizeof(std::uint64_t);
static_assert(Display::kWidth % kWord == 0);
inline constexpr int kRowWords = Display::kWidth / kWord;

inline std::uint64_t Word(const std::uint8_t* bytes, int at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// Which eight-byte words of two picture rows differ: bit w % 64 of element
// w / 64 for word w. Lines change words here and there at random, so each
// word is compared without a branch.
using ChangedWords = std::array<std::uint64_t, (kRowWords + 63) / 64>;

inline ChangedWords CompareRow(const std::uint8_t* before, const std::uint8_t* now) {
  ChangedWords changed{};
  for (std::size_t element = 0; element < changed.size(); ++element) {
    const int firstWord = static_cast<int>(element) * 64;
    const int words = std::min(64, kRowWords - firstWord);
    // Gathered in a register of its own, not in the array: one dependent
    // store a word would cost more than the comparisons.
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    // Two words at a time: a word is unchanged where both its halves are.
    static_assert(kRowWords % 2 == 0);
    for (int word = 0; word < words; word += 2) {
      const int at = (firstWord + word) * kWord;
      const __m128i differs = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(before + at)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at)));
      const __m128i zeroHalves = _mm_cmpeq_epi32(differs, _mm_setzero_si128());
      const __m128i zeroWords = _mm_and_si128(zeroHalves, _mm_shuffle_epi32(zeroHalves, _MM_SHUFFLE(2, 3, 0, 1)));
      const auto same = static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(zeroWords)));
      bits |= std::uint64_t{~same & 3u} << word;
    }
#else
    for (int word = 0; word < words; ++word) {
      const int at = (firstWord + word) * kWord;
      bits |= std::uint64_t{Word(before, at) != Word(now, at)} << word;
    }
#endif
    changed[element] = bits;
  }
  return changed;
}

// The runs of changed words as picture columns [first, end); returns how many.
inline int ChangedRuns(const ChangedWords& changed, std::array<ColumnRun, kRowWords>& runs) {
  int count = 0;
  for (std::size_t element = 0; element < changed.size(); ++element) {
    const int base = static_cast<int>(element) * 64;
    for (std::uint64_t bits = changed[element]; bits != 0;) {
      const int start = std::countr_zero(bits);
      const int end = start + std::countr_zero(~(bits >> start));
      bits = end == 64 ? 0 : bits & (~std::uint64_t{0} << end);
      const int first = (base + start) * kWord;
      if (count > 0 && runs[static_cast<std::size_t>(count - 1)].end == first) {
        runs[static_cast<std::size_t>(count - 1)].end = (base + end) * kWord;  // across two elements
      } else {
        runs[static_cast<std::size_t>(count++)] = ColumnRun{first, (base + end) * kWord};
      }
    }
  }
  return count;
}

// The first and one past the last byte that differ within a word that differs.
inline int FirstChangedByte(const std::uint8_t* before, const std::uint8_t* now, int word) {
  const std::uint64_t differs = Word(before, word * kWord) ^ Word(now, word * kWord);
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
  return word * kWord + bits / 8;
}

inline int EndOfChangedBytes(const std::uint8_t* before, const std::uint8_t* now, int word) {
  const std::uint64_t differs = Word(before, word * kWord) ^ Word(now, word * kWord);
  const int bits = std::endian::native == std::endian::little ? std::countl_zero(differs) : std::countr_zero(differs);
  return (word + 1) * kWord - bits / 8;
}

// Calls `each` with every i in [first, end) where a[i] != b[i], eight bytes
// at a time: most of a picture is alike, and lines differ here and there.
template <typename Each>
inline void ForEachDifference(const std::uint8_t* a, const std::uint8_t* b, int first, int end, Each each) {
  int at = first;
  for (; at + kWord <= end; at += kWord) {
    for (std::uint64_t differs = Word(a, at) ^ Word(b, at); differs != 0;) {
      const int bits =
          std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
      const int byte = bits / 8;
      each(at + byte);
      const int shift = std::endian::native == std::endian::little ? byte * 8 : 56 - byte * 8;
      differs &= ~(std::uint64_t{0xFF} << shift);
    }
  }
  for (; at < end; ++at) {
    if (a[at] != b[at]) each(at);
  }
}

}  // namespace platform::sdl
