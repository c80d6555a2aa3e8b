#include "host/sdl/picture_painter.h"

#include <algorithm>
#include <cstring>

#include "host/picture_scaling.h"
#include "host/sdl/row_changes.h"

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

// The entry of `weight` among `weights`, added when new. A side's weights
// come in runs that repeat, so the last few entries are looked at first.
int WeightEntry(std::vector<float>& weights, float weight) {
  for (std::size_t entry = weights.size(); entry-- > 0;) {
    if (weights[entry] == weight) return static_cast<int>(entry);
  }
  weights.push_back(weight);
  return static_cast<int>(weights.size() - 1);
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

}  // namespace platform::sdl
