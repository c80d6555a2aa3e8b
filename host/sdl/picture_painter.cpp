#include "host/sdl/picture_painter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/picture_scaling.h"

// The filter's steps run for every pixel that blends: inlined, whatever
// the compiler would make of lambdas called from three places.
#if defined(__GNUC__)
#define KEL_INLINE __attribute__((always_inline))
#else
#define KEL_INLINE
#endif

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

// The entry of `weight` among `weights`, added when new. A side's weights
// come in runs that repeat, so the last few entries are looked at first.
int WeightEntry(std::vector<float>& weights, float weight) {
  for (std::size_t entry = weights.size(); entry-- > 0;) {
    if (weights[entry] == weight) return static_cast<int>(entry);
  }
  weights.push_back(weight);
  return static_cast<int>(weights.size() - 1);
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

// Calls `each` with every i in [first, end) where a[i] != b[i], eight bytes
// at a time: most of a picture is alike, and lines differ here and there.
template <typename Each>
KEL_INLINE inline void ForEachDifference(const std::uint8_t* a, const std::uint8_t* b, int first, int end, Each each) {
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

}  // namespace

void PicturePainter::Layout(int width, int height) {
  if (width == layoutWidth_ && height == layoutHeight_ && sharp_ == layoutSharp_) return;
  filters_ = false;
  if (sharp_) LayOutSharp(width, height);
  // Where nothing blends, sharp is nearest neighbour: at a whole multiple of 640 x 480.
  if (!filters_) {
    Starts(Display::kWidth, width, SourceColumn, columnStart_);
    Starts(Display::kHeight, height, SourceRow, rowStart_);
  }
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
  layoutSharp_ = sharp_;
}

// Each shown pixel is painted first from its sample's source, by the same
// stores as nearest neighbour; the pixels that blend are filtered after.
void PicturePainter::LayOutSharp(int width, int height) {
  columnSamples_ = SharpSamples(Display::kWidth, kShownWidth, width);
  rowSamples_ = SharpSamples(Display::kHeight, kShownHeight, height);
  const auto blends = [](const SharpSample& sample) { return sample.Blends(); };
  filters_ = std::any_of(columnSamples_.begin(), columnSamples_.end(), blends) ||
             std::any_of(rowSamples_.begin(), rowSamples_.end(), blends);
  if (!filters_) return;
  Starts(
      Display::kWidth, width, [this](int x, int) { return columnSamples_[static_cast<std::size_t>(x)].source; },
      columnStart_);
  Starts(
      Display::kHeight, height, [this](int y, int) { return rowSamples_[static_cast<std::size_t>(y)].source; },
      rowStart_);
  columnEdges_.clear();
  columnWeights_.clear();
  columnBlend_.assign(columnSamples_.size(), 0);
  edgesFrom_.assign(static_cast<std::size_t>(Display::kWidth) + 1, 0);
  for (int x = 0; x < width; ++x) {
    const SharpSample& sample = columnSamples_[static_cast<std::size_t>(x)];
    if (!sample.Blends()) continue;
    columnBlend_[static_cast<std::size_t>(x)] = WeightEntry(columnWeights_, sample.weight);
    columnEdges_.push_back(ColumnEdge{x, sample, columnBlend_[static_cast<std::size_t>(x)]});
  }
  rowWeights_.clear();
  rowBlend_.assign(rowSamples_.size(), 0);
  for (std::size_t y = 0; y < rowSamples_.size(); ++y) {
    if (rowSamples_[y].Blends()) rowBlend_[y] = WeightEntry(rowWeights_, rowSamples_[y].weight);
  }
  haveBlends_ = false;
  std::size_t edge = 0;
  for (int column = 0; column <= Display::kWidth; ++column) {
    while (edge < columnEdges_.size() && columnEdges_[edge].sample.source < column) ++edge;
    edgesFrom_[static_cast<std::size_t>(column)] = static_cast<int>(edge);
  }
  plainEnd_.assign(static_cast<std::size_t>(Display::kWidth) + 1, width);
  for (int column = 0; column < Display::kWidth; ++column) {
    int x = columnStart_[static_cast<std::size_t>(column)];
    const int next = columnStart_[static_cast<std::size_t>(column) + 1];
    while (x < next && !columnSamples_[static_cast<std::size_t>(x)].Blends()) ++x;
    plainEnd_[static_cast<std::size_t>(column)] = x;
  }
  blendsBelow_.assign(Display::kHeight, false);
  for (const SharpSample& sample : rowSamples_) {
    if (sample.Blends()) blendsBelow_[static_cast<std::size_t>(sample.source)] = true;
  }
}

// The filtered pixels of every pair of colours at every weight of the
// layout: a few at whole-number ratios of the sides (1440 of 1280 columns
// take 8), at most one for each shown pixel of a side.
void PicturePainter::PrepareBlends(const Colours& colours) {
  if (!filters_ || (haveBlends_ && colours == blendColours_)) return;
  const auto build = [&colours](const std::vector<float>& weights, bool across, std::vector<PairBlends>& blends) {
    blends.resize(weights.size());
    for (std::size_t entry = 0; entry < weights.size(); ++entry) {
      for (std::size_t pair = 0; pair < 256; ++pair) {
        const std::uint32_t first = colours[pair % 16];
        const std::uint32_t second = colours[pair / 16];
        blends[entry][pair] = across ? FilteredPixel(first, second, first, second, weights[entry], 0.0f)
                                     : FilteredPixel(first, first, second, second, 0.0f, weights[entry]);
      }
    }
  };
  build(columnWeights_, true, columnBlends_);
  build(rowWeights_, false, rowBlends_);
  blendColours_ = colours;
  corners_.fill(Corner{});
  haveBlends_ = true;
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
  PrepareBlends(colours);
  const Target target{pixels, pitchBytes, width, height, colours, sharp_};
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    if (filters_) {
      PaintSharpRow(picture, pictureRow, 0, Display::kWidth, target);
      continue;
    }
    constexpr ColumnRun kWholeRow{0, Display::kWidth};
    PaintRowRuns(picture, pictureRow, &kWholeRow, 1, target);
  }
}

PictureRect PicturePainter::PaintChanges(const ScreenPicture& picture, ScreenPicture& painted, const Colours& colours,
                                         void* pixels, int pitchBytes, int width, int height) {
  const Target target{pixels, pitchBytes, width, height, colours, sharp_};
  if (!remembered_ || !(target == lastTarget_)) {
    Paint(picture, colours, pixels, pitchBytes, width, height);
    if (&painted != &picture) painted = picture;
    if (width <= 0 || height <= 0) return {};
    lastTarget_ = target;
    remembered_ = true;
    return PictureRect{0, 0, width, height};
  }
  if (filters_) return PaintSharpChanges(picture, painted, target);
  PaintedArea area;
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
    area.Add(columnStart_[static_cast<std::size_t>(first)], columnStart_[static_cast<std::size_t>(end)],
             rowStart_[static_cast<std::size_t>(pictureRow)], rowStart_[static_cast<std::size_t>(pictureRow) + 1]);
  }
  return area.Rect();
}

// ---------------------------------------------------------------- sharp

void PicturePainter::PaintSharpRow(const ScreenPicture& picture, int pictureRow, int first, int end,
                                   const Target& target) const {
  const int firstRow = rowStart_[static_cast<std::size_t>(pictureRow)];
  const int endRow = rowStart_[static_cast<std::size_t>(pictureRow) + 1];
  if (firstRow == endRow || first >= end) return;
  auto* const base = static_cast<std::uint8_t*>(target.pixels);
  const auto rowAt = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target.pitchBytes);
  };
  const std::uint8_t* const from = picture.data() + static_cast<std::size_t>(pictureRow) * Display::kWidth;
  std::uint32_t* const row = rowAt(firstRow);
  PaintColumnSpan(from, row, first, end);
  FilterColumnEdges(from, row, first, end);
  const int firstX = columnStart_[static_cast<std::size_t>(first)];
  const int endX = columnStart_[static_cast<std::size_t>(end)];
  for (int y = firstRow + 1; y < endRow; ++y) {
    std::memcpy(rowAt(y) + firstX, row + firstX, static_cast<std::size_t>(endX - firstX) * sizeof(std::uint32_t));
  }
  for (int y = firstRow; y < endRow; ++y) {
    const SharpSample& sample = rowSamples_[static_cast<std::size_t>(y)];
    if (!sample.Blends()) continue;
    const std::uint8_t* const below = picture.data() + static_cast<std::size_t>(sample.neighbour) * Display::kWidth;
    FilterBetweenRows(from, below, rowAt(y), rowBlend_[static_cast<std::size_t>(y)], first, end);
  }
}

// The shown columns between two picture columns of different colours.
void PicturePainter::FilterColumnEdges(const std::uint8_t* from, std::uint32_t* row, int first, int end) const {
  // Column c against column c + 1: the row against itself one byte on.
  ForEachDifference(from, from + 1, first, std::min(end, Display::kWidth - 1), [&](int column) KEL_INLINE {
    const unsigned pair = (from[column] & 15u) | (from[column + 1] & 15u) << 4;
    const int endEdge = edgesFrom_[static_cast<std::size_t>(column) + 1];
    for (int edge = edgesFrom_[static_cast<std::size_t>(column)]; edge < endEdge; ++edge) {
      const ColumnEdge& shown = columnEdges_[static_cast<std::size_t>(edge)];
      row[shown.x] = columnBlends_[static_cast<std::size_t>(shown.blend)][pair];
    }
  });
}

// A shown row between two picture rows: filtered where they differ in a
// column the shown pixel takes; elsewhere it is the row above's, painted.
void PicturePainter::FilterBetweenRows(const std::uint8_t* from, const std::uint8_t* below, std::uint32_t* row,
                                       int rowBlend, int first, int end) const {
  const PairBlends& down = rowBlends_[static_cast<std::size_t>(rowBlend)];
  const float downWeight = rowWeights_[static_cast<std::size_t>(rowBlend)];
  const auto pixelOf = [this](unsigned index) { return fills_[index][0]; };
  const auto filter = [&](int x) KEL_INLINE {
    const SharpSample& sample = columnSamples_[static_cast<std::size_t>(x)];
    const unsigned a = from[sample.source] & 15u, b = from[sample.neighbour] & 15u;
    const unsigned c = below[sample.source] & 15u, d = below[sample.neighbour] & 15u;
    // Alike sides make the filter one of a pair (the same pixels as the
    // whole filter, to the bit); only a corner of four takes it all.
    if (a == b && c == d) return down[a | c << 4];
    const int across = columnBlend_[static_cast<std::size_t>(x)];
    if (a == c && b == d) return columnBlends_[static_cast<std::size_t>(across)][a | b << 4];
    // Corners repeat along the carpet's lines: each is filtered once.
    const std::uint64_t key = (a | b << 4 | c << 8 | d << 12) |
                              std::uint64_t{static_cast<std::uint32_t>(across)} << 16 |
                              std::uint64_t{static_cast<std::uint32_t>(rowBlend)} << 40;
    Corner& corner = corners_[(key * 0x9E3779B97F4A7C15u) >> (64 - kCornerBits)];
    if (corner.key != key) {
      corner = Corner{key, FilteredPixel(pixelOf(a), pixelOf(b), pixelOf(c), pixelOf(d), sample.weight, downWeight)};
    }
    return corner.pixel;
  };
  // The column after the span too: the span's last shown pixel may blend it in.
  const int lastColumn = std::min(end + 1, Display::kWidth);
  const int spanEndX = columnStart_[static_cast<std::size_t>(end)];
  int filteredUpTo = 0;
  ForEachDifference(from, below, first, lastColumn, [&](int column) KEL_INLINE {
    // The shown pixels that take this column: an edge before it that blends
    // it in (unless filtered with the column before), its own plain pixels,
    // all of one colour, and its own edges.
    const int start = columnStart_[static_cast<std::size_t>(column)];
    // The edges of the column before end where this column begins.
    int x = column > first ? std::max(plainEnd_[static_cast<std::size_t>(column) - 1], filteredUpTo) : start;
    for (; x < start; ++x) row[x] = filter(x);
    const std::uint32_t plain = down[(from[column] & 15u) | (below[column] & 15u) << 4];
    const int plainEnd = std::min(plainEnd_[static_cast<std::size_t>(column)], spanEndX);
    for (x = std::max(start, filteredUpTo); x < plainEnd; ++x) row[x] = plain;
    const int endX = std::min(columnStart_[static_cast<std::size_t>(column) + 1], spanEndX);
    for (x = std::max(x, plainEnd); x < endX; ++x) row[x] = filter(x);
    filteredUpTo = std::max(filteredUpTo, endX);
  });
}

// The picture rows that changed are painted again from a column before the
// first change to the last (a shown pixel may blend two columns), and so are
// the shown rows that blend them with the row above.
PictureRect PicturePainter::PaintSharpChanges(const ScreenPicture& picture, ScreenPicture& painted,
                                              const Target& target) {
  std::array<ColumnRun, Display::kHeight> changedSpans{};
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    const std::size_t offset = static_cast<std::size_t>(pictureRow) * Display::kWidth;
    std::uint8_t* const before = painted.data() + offset;
    const std::uint8_t* const now = picture.data() + offset;
    std::array<ColumnRun, kRowWords> runs;
    const int count = ChangedRuns(CompareRow(before, now), runs);
    if (count == 0) continue;
    const int first = FirstChangedByte(before, now, runs[0].first / kWord);
    const int end = EndOfChangedBytes(before, now, runs[static_cast<std::size_t>(count - 1)].end / kWord - 1);
    std::memcpy(before + first, now + first, static_cast<std::size_t>(end - first));
    changedSpans[static_cast<std::size_t>(pictureRow)] = ColumnRun{first, end};
  }
  PaintedArea area;
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    ColumnRun span = changedSpans[static_cast<std::size_t>(pictureRow)];
    const auto include = [&span](const ColumnRun& more) {
      if (more.first == more.end) return;
      span = span.first == span.end ? more : ColumnRun{std::min(span.first, more.first), std::max(span.end, more.end)};
    };
    if (pictureRow + 1 < Display::kHeight && blendsBelow_[static_cast<std::size_t>(pictureRow)]) {
      include(changedSpans[static_cast<std::size_t>(pictureRow) + 1]);
    }
    if (span.first == span.end) continue;
    const int first = std::max(span.first - 1, 0);
    PaintSharpRow(picture, pictureRow, first, span.end, target);
    area.Add(columnStart_[static_cast<std::size_t>(first)], columnStart_[static_cast<std::size_t>(span.end)],
             rowStart_[static_cast<std::size_t>(pictureRow)], rowStart_[static_cast<std::size_t>(pictureRow) + 1]);
  }
  return area.Rect();
}

}  // namespace platform::sdl
