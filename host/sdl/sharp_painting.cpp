// The sharp half of PicturePainter: the shown rows of a picture row painted
// from its sources, then filtered where the page pixels they blend differ.

#include <algorithm>
#include <cstring>

#include "host/sdl/picture_painter.h"
#include "host/sdl/row_changes.h"

// The filter's steps run for every pixel that blends: inlined, whatever
// the compiler would make of lambdas called from three places.
#if defined(__GNUC__)
#define KEL_INLINE __attribute__((always_inline))
#else
#define KEL_INLINE
#endif

namespace platform::sdl {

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
  const bool cachesCorners = columnWeights_.size() <= kCornerWeights && rowBlend < kCornerWeights;
  const auto filter = [&](int x) KEL_INLINE {
    const SharpSample& sample = columnSamples_[static_cast<std::size_t>(x)];
    const unsigned a = from[sample.source] & 15u, b = from[sample.neighbour] & 15u;
    const unsigned c = below[sample.source] & 15u, d = below[sample.neighbour] & 15u;
    // Alike sides make the filter one of a pair (the same pixels as the
    // whole filter, to the bit); only a corner of four takes it all.
    if (a == b && c == d) return down[a | c << 4];
    const int across = columnBlend_[static_cast<std::size_t>(x)];
    if (a == c && b == d) return columnBlends_[static_cast<std::size_t>(across)][a | b << 4];
    const auto filtered = [&] {
      return FilteredPixel(pixelOf(a), pixelOf(b), pixelOf(c), pixelOf(d), sample.weight, downWeight);
    };
    if (!cachesCorners) return filtered();
    // Corners repeat along the carpet's lines: each is filtered once.
    const std::uint32_t key = (a | b << 4 | c << 8 | d << 12) | static_cast<std::uint32_t>(across) << 16 |
                              static_cast<std::uint32_t>(rowBlend) << 23;
    Corner& corner = corners_[(key * 0x9E3779B1u) >> (32 - kCornerBits)];
    if (corner.key != key) corner = Corner{key, filtered()};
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
