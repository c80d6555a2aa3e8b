#include "host/sdl/picture_painter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/picture_scaling.h"

namespace platform::sdl {
namespace {

// Where each picture column (or row) begins among `shown` painted ones: the
// running sums of how many painted pixels take each under their centre.
template <typename SourceOf>
void Starts(int count, int shown, SourceOf source, std::vector<int>& starts) {
  starts.assign(static_cast<std::size_t>(count) + 1, 0);
  for (int i = 0; i < shown; ++i) ++starts[static_cast<std::size_t>(source(i, shown)) + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
}

// Picture columns [first, end) of one row: one store of N pixels a column
// (the next column's store covers what this one painted beyond its run),
// exact runs where a store would reach past the span.
template <int N>
void PaintColumns(const std::uint8_t* from, std::uint32_t* row, const int* start, int first, int end,
                  const std::array<std::array<std::uint32_t, 8>, 16>& fills) {
  const int spanEnd = start[end];
  int column = first;
  for (; column < end && start[column] + N <= spanEnd; ++column) {
    std::memcpy(row + start[column], fills[from[column] & 15u].data(), N * sizeof(std::uint32_t));
  }
  for (; column < end; ++column) std::fill(row + start[column], row + start[column + 1], fills[from[column] & 15u][0]);
}

// The same where every picture column is K pixels wide: the stores at fixed
// places, which the compiler unrolls.
template <int K>
void PaintUniformRuns(const std::uint8_t* from, std::uint32_t* row, const PicturePainter::ColumnRun* runs, int count,
                      const std::array<std::array<std::uint32_t, 8>, 16>& fills) {
  // A copy of its own, which the stores into the row cannot alias.
  std::array<std::array<std::uint32_t, K>, 16> local;
  for (std::size_t index = 0; index < local.size(); ++index) {
    std::memcpy(local[index].data(), fills[index].data(), sizeof local[index]);
  }
  for (const PicturePainter::ColumnRun* run = runs; run != runs + count; ++run) {
    for (int column = run->first; column < run->end; ++column) {
      std::memcpy(row + column * K, local[from[column] & 15u].data(), K * sizeof(std::uint32_t));
    }
  }
}

// The same for columns of one or two pixels, two columns a store: the
// pixels of each pair of indices built once, in `pairs`.
template <int K>
void PaintUniformPairs(const std::uint8_t* from, std::uint32_t* row, const PicturePainter::ColumnRun* runs, int count,
                       const PicturePainter::PairFills& pairs) {
  static_assert(2 * K <= std::tuple_size_v<PicturePainter::PairFills::value_type>);
  for (const PicturePainter::ColumnRun* run = runs; run != runs + count; ++run) {
    int column = run->first;
    const auto single = [&] {
      std::memcpy(row + column * K, pairs[from[column] & 15u].data(), K * sizeof(std::uint32_t));
      ++column;
    };
    if (column % 2 != 0 && column < run->end) single();
    for (; column + 2 <= run->end; column += 2) {
      const unsigned pair = (from[column] & 15u) | (from[column + 1] & 15u) << 4;
      std::memcpy(row + column * K, pairs[pair].data(), 2 * K * sizeof(std::uint32_t));
    }
    if (column < run->end) single();
  }
}

constexpr int kWord = sizeof(std::uint64_t);
static_assert(Display::kWidth % kWord == 0);
constexpr int kRowWords = Display::kWidth / kWord;

std::uint64_t Word(const std::uint8_t* bytes, int at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// Which eight-byte words of two picture rows differ: bit w % 64 of element
// w / 64 for word w. Lines change words here and there at random, so each
// word is compared without a branch.
using ChangedWords = std::array<std::uint64_t, (kRowWords + 63) / 64>;

ChangedWords CompareRow(const std::uint8_t* before, const std::uint8_t* now) {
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
int ChangedRuns(const ChangedWords& changed, std::array<PicturePainter::ColumnRun, kRowWords>& runs) {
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
        runs[static_cast<std::size_t>(count++)] = PicturePainter::ColumnRun{first, (base + end) * kWord};
      }
    }
  }
  return count;
}

// The first and one past the last byte that differ within a word that differs.
int FirstChangedByte(const std::uint8_t* before, const std::uint8_t* now, int word) {
  const std::uint64_t differs = Word(before, word * kWord) ^ Word(now, word * kWord);
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
  return word * kWord + bits / 8;
}

int EndOfChangedBytes(const std::uint8_t* before, const std::uint8_t* now, int word) {
  const std::uint64_t differs = Word(before, word * kWord) ^ Word(now, word * kWord);
  const int bits = std::endian::native == std::endian::little ? std::countl_zero(differs) : std::countr_zero(differs);
  return (word + 1) * kWord - bits / 8;
}

}  // namespace

void PicturePainter::Layout(int width, int height) {
  if (width == layoutWidth_ && height == layoutHeight_) return;
  Starts(Display::kWidth, width, SourceColumn, columnStart_);
  Starts(Display::kHeight, height, SourceRow, rowStart_);
  int widestRun = 0;
  for (int column = 0; column < Display::kWidth; ++column) {
    widestRun = std::max(
        widestRun, columnStart_[static_cast<std::size_t>(column) + 1] - columnStart_[static_cast<std::size_t>(column)]);
  }
  uniformRun_ = width % Display::kWidth == 0 ? width / Display::kWidth : 0;
  storePixels_ = 0;
  for (const int pixels : {1, 2, 4, 8}) {
    if (widestRun <= pixels) {
      storePixels_ = pixels;
      break;
    }
  }
  layoutWidth_ = width;
  layoutHeight_ = height;
}

void PicturePainter::PrepareFills(const Colours& colours) {
  if (haveFills_ && colours == fillColours_ && fillsRun_ == uniformRun_) return;
  for (std::size_t index = 0; index < fills_.size(); ++index) fills_[index].fill(colours[index]);
  // Pair p: the column of index p % 16, then that of index p / 16, each one
  // or two pixels wide; the index alone (p < 16) is the first half of its pair.
  for (std::size_t pair = 0; pair < pairs_.size(); ++pair) {
    const std::uint32_t left = colours[pair % 16];
    const std::uint32_t right = colours[pair / 16];
    pairs_[pair] =
        uniformRun_ == 1 ? PairFills::value_type{left, right, 0, 0} : PairFills::value_type{left, left, right, right};
  }
  fillColours_ = colours;
  fillsRun_ = uniformRun_;
  haveFills_ = true;
}

void PicturePainter::PaintColumnSpan(const std::uint8_t* from, std::uint32_t* row, int firstColumn,
                                     int endColumn) const {
  const int* const start = columnStart_.data();
  switch (storePixels_) {
    case 1:
      PaintColumns<1>(from, row, start, firstColumn, endColumn, fills_);
      break;
    case 2:
      PaintColumns<2>(from, row, start, firstColumn, endColumn, fills_);
      break;
    case 4:
      PaintColumns<4>(from, row, start, firstColumn, endColumn, fills_);
      break;
    case 8:
      PaintColumns<8>(from, row, start, firstColumn, endColumn, fills_);
      break;
    default:
      for (int column = firstColumn; column < endColumn; ++column) {
        std::fill(row + start[column], row + start[column + 1], fills_[from[column] & 15u][0]);
      }
  }
}

void PicturePainter::PaintRowRuns(const ScreenPicture& picture, int pictureRow, const ColumnRun* runs, int count,
                                  const Target& target) {
  const int firstRow = rowStart_[static_cast<std::size_t>(pictureRow)];
  const int endRow = rowStart_[static_cast<std::size_t>(pictureRow) + 1];
  if (firstRow == endRow) return;
  auto* const base = static_cast<std::uint8_t*>(target.pixels);
  auto* const row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(firstRow) * target.pitchBytes);
  const std::uint8_t* const from = picture.data() + static_cast<std::size_t>(pictureRow) * Display::kWidth;
  switch (uniformRun_) {
    case 1:
      PaintUniformPairs<1>(from, row, runs, count, pairs_);
      break;
    case 2:
      PaintUniformPairs<2>(from, row, runs, count, pairs_);
      break;
    case 3:
      PaintUniformRuns<3>(from, row, runs, count, fills_);
      break;
    case 4:
      PaintUniformRuns<4>(from, row, runs, count, fills_);
      break;
    default:
      for (const ColumnRun* run = runs; run != runs + count; ++run) PaintColumnSpan(from, row, run->first, run->end);
      break;
  }
  // The picture row shown on more rows than one: the row just built once more.
  const int* const start = columnStart_.data();
  for (int y = firstRow + 1; y < endRow; ++y) {
    std::uint8_t* const copy = base + static_cast<std::ptrdiff_t>(y) * target.pitchBytes;
    for (const ColumnRun* run = runs; run != runs + count; ++run) {
      std::memcpy(copy + static_cast<std::ptrdiff_t>(start[run->first]) * 4, row + start[run->first],
                  static_cast<std::size_t>(start[run->end] - start[run->first]) * sizeof(std::uint32_t));
    }
  }
}

void PicturePainter::Paint(const ScreenPicture& picture, const Colours& colours, void* pixels, int pitchBytes,
                           int width, int height) {
  remembered_ = false;
  if (width <= 0 || height <= 0) return;
  Layout(width, height);
  PrepareFills(colours);
  const Target target{pixels, pitchBytes, width, height, colours};
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    constexpr ColumnRun kWholeRow{0, Display::kWidth};
    PaintRowRuns(picture, pictureRow, &kWholeRow, 1, target);
  }
}

PictureRect PicturePainter::PaintChanges(const ScreenPicture& picture, ScreenPicture& painted, const Colours& colours,
                                         void* pixels, int pitchBytes, int width, int height) {
  const Target target{pixels, pitchBytes, width, height, colours};
  if (!remembered_ || !(target == lastTarget_)) {
    Paint(picture, colours, pixels, pitchBytes, width, height);
    if (&painted != &picture) painted = picture;
    if (width <= 0 || height <= 0) return {};
    lastTarget_ = target;
    remembered_ = true;
    return PictureRect{0, 0, width, height};
  }
  int left = width, right = 0, top = height, bottom = 0;
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    const std::size_t offset = static_cast<std::size_t>(pictureRow) * Display::kWidth;
    std::uint8_t* const before = painted.data() + offset;
    const std::uint8_t* const now = picture.data() + offset;
    const ChangedWords changed = CompareRow(before, now);
    // Lines change a few pixels here and there: only the runs of changed
    // eight-pixel words are painted, the first and the last from the first
    // and to the last pixel that changed.
    std::array<ColumnRun, kRowWords> runs;
    const int count = ChangedRuns(changed, runs);
    if (count == 0) continue;
    const int first = FirstChangedByte(before, now, runs[0].first / kWord);
    const int end = EndOfChangedBytes(before, now, runs[static_cast<std::size_t>(count - 1)].end / kWord - 1);
    runs[0].first = first;
    runs[static_cast<std::size_t>(count - 1)].end = end;
    PaintRowRuns(picture, pictureRow, runs.data(), count, target);
    std::memcpy(before + first, now + first, static_cast<std::size_t>(end - first));
    const int firstRow = rowStart_[static_cast<std::size_t>(pictureRow)];
    const int endRow = rowStart_[static_cast<std::size_t>(pictureRow) + 1];
    const int firstX = columnStart_[static_cast<std::size_t>(first)];
    const int endX = columnStart_[static_cast<std::size_t>(end)];
    if (firstRow == endRow || firstX == endX) continue;
    left = std::min(left, firstX);
    right = std::max(right, endX);
    top = std::min(top, firstRow);
    bottom = std::max(bottom, endRow);
  }
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace platform::sdl
