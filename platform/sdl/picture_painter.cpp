/*
 * Paints a picture of colour indices into a 32-bit pixel buffer, either whole or only where it
 * differs from the picture painted before. Layout turns the target size into tables saying where
 * each picture column and row begins, and PrepareFills turns the colours into ready-made pixel
 * runs; both must have run before PaintRowRuns, which reads their results. Paint goes through
 * every picture row and then remembers the picture and the target. PaintChanges relies on that
 * memory: with the same target it repaints only the changed runs and returns the rectangle that
 * encloses them, otherwise it falls back to Paint.
 */
#include "platform/sdl/picture_painter.h"

#include <algorithm>
#include <cstring>

#include "platform/picture_scaling.h"

namespace platform::sdl {
namespace {

// Where each picture column (or row) begins among `shown` painted ones: the
// running sums of how many painted pixels take each under their centre.
template <typename SourceOf>
void Starts(int count, int shown, SourceOf source, std::vector<int>& starts) {
  // One entry more than there are columns, so that starts[i + 1] is also the end of the last one.
  // Each count goes in one place late, which lets the running sum give beginnings: sources 0, 0,
  // 1, 2, 2 for three columns count as 0, 2, 1, 2 and sum to 0, 2, 3, 5. A column that no painted
  // pixel takes has equal start and end.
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
  // Needs N to be at least the widest run, and columns painted from left to right. With N = 4 and
  // starts 0, 3, 6, 9, the first two columns store at 0 to 3 and 3 to 6; the third would reach 10,
  // past 9, and is left to the exact fill. Pixels right of the span may belong to an unchanged
  // column, or lie outside the row.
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

constexpr int kWord = sizeof(std::uint64_t);
// Lets whole words cover a row exactly, so a word read at any multiple of eight below the width
// stays inside the row.
static_assert(Display::kWidth % kWord == 0);

// Copied rather than read through a cast pointer, so the bytes need no alignment. Byte order does
// not matter, as words are only tested for equality.
std::uint64_t Word(const std::uint8_t* bytes, int at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// The first and one past the last byte in which two picture rows differ,
// compared eight bytes at a time.
void ChangedSpan(const std::uint8_t* before, const std::uint8_t* now, int& first, int& end) {
  // Whole words narrow the span from both sides, then single bytes finish it. Rows that differ at
  // 13 and 21 give 8 to 24 by words and 13 to 22 by bytes. Equal rows give an empty span at the
  // row's end.
  first = 0;
  while (first < Display::kWidth && Word(before, first) == Word(now, first)) first += kWord;
  end = Display::kWidth;
  while (end > first && Word(before, end - kWord) == Word(now, end - kWord)) end -= kWord;
  while (first < end && before[first] == now[first]) ++first;
  while (end > first && before[end - 1] == now[end - 1]) --end;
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
  // Stays 0 when the columns are not all equally wide, which sends PaintRowRuns to the start
  // table.
  uniformRun_ = width % Display::kWidth == 0 ? width / Display::kWidth : 0;
  storePixels_ = 0;
  // The smallest store that covers the widest run: a widest run of 3 takes 4. Beyond 8,
  // storePixels_ stays 0 and each column is filled exactly.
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
  if (haveFills_ && colours == fillColours_) return;
  // Each colour is repeated eight times, enough for the widest store to be copied from it in one
  // go.
  for (std::size_t index = 0; index < fills_.size(); ++index) fills_[index].fill(colours[index]);
  fillColours_ = colours;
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
  // When the picture is shrunk, a picture row may get no painted row at all.
  if (firstRow == endRow) return;
  auto* const base = static_cast<std::uint8_t*>(target.pixels);
  // The pitch is in bytes and may exceed the painted width, so rows are found by byte address and
  // not by pixel count.
  auto* const row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(firstRow) * target.pitchBytes);
  const std::uint8_t* const from = picture.data() + static_cast<std::size_t>(pictureRow) * Display::kWidth;
  switch (uniformRun_) {
    case 1:
      PaintUniformRuns<1>(from, row, runs, count, fills_);
      break;
    case 2:
      PaintUniformRuns<2>(from, row, runs, count, fills_);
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
  // Cleared first, so that a call that returns early for an empty size leaves nothing for
  // PaintChanges to compare with.
  remembered_ = false;
  if (width <= 0 || height <= 0) return;
  Layout(width, height);
  PrepareFills(colours);
  const Target target{pixels, pitchBytes, width, height, colours};
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    constexpr ColumnRun kWholeRow{0, Display::kWidth};
    PaintRowRuns(picture, pictureRow, &kWholeRow, 1, target);
  }
  last_ = picture;
  lastTarget_ = target;
  remembered_ = true;
}

PictureRect PicturePainter::PaintChanges(const ScreenPicture& picture, const Colours& colours, void* pixels,
                                         int pitchBytes, int width, int height) {
  const Target target{pixels, pitchBytes, width, height, colours};
  // The target includes the colours, so a palette change repaints everything even if no index
  // changed.
  if (!remembered_ || !(target == lastTarget_)) {
    Paint(picture, colours, pixels, pitchBytes, width, height);
    return width > 0 && height > 0 ? PictureRect{0, 0, width, height} : PictureRect{};
  }
  // An inside-out box: the first visible change replaces all four sides, and if there is none the
  // test at the end returns an empty rectangle.
  int left = width, right = 0, top = height, bottom = 0;
  for (int pictureRow = 0; pictureRow < Display::kHeight; ++pictureRow) {
    const std::size_t offset = static_cast<std::size_t>(pictureRow) * Display::kWidth;
    std::uint8_t* const before = last_.data() + offset;
    const std::uint8_t* const now = picture.data() + offset;
    if (std::memcmp(before, now, Display::kWidth) == 0) continue;
    int first = 0;
    int end = 0;
    ChangedSpan(before, now, first, end);
    // Lines change a few pixels here and there: only the runs of changed
    // eight-pixel words are painted.
    std::array<ColumnRun, Display::kWidth / kWord> runs;
    int count = 0;
    for (int column = first; column < end;) {
      // The first run may begin inside a word, but it ends on a word boundary or at the span's
      // end. With a span of 5 to 30 and word 8 to 15 unchanged, the first run is 5 to 8 and the
      // next begins at 16. As no two runs begin in the same word, the array cannot overflow.
      int runEnd = std::min(end, (column / kWord + 1) * kWord);
      while (runEnd < end && Word(before, runEnd) != Word(now, runEnd)) runEnd = std::min(end, runEnd + kWord);
      runs[static_cast<std::size_t>(count++)] = ColumnRun{column, runEnd};
      column = runEnd;
      while (column < end && Word(before, column) == Word(now, column)) column += kWord;
    }
    PaintRowRuns(picture, pictureRow, runs.data(), count, target);
    // Only after the runs are found, since before points into last_. Rows and columns that are not
    // visible at this size are remembered too; another size repaints everything anyway.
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
