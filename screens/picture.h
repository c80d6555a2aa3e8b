#pragma once
// A two-level picture written in the source as rows of characters, '#' for
// an on-pixel and '.' for an off one, so that a person can edit it; and the
// compile-time facts about it that the drawing and the data layout rely on.

#include <array>
#include <cstddef>
#include <string_view>

namespace screens {

inline constexpr char kOnCell = '#';
inline constexpr char kOffCell = '.';

template <std::size_t Rows>
using Picture = std::array<std::string_view, Rows>;

// The smallest rectangle holding every on-pixel, corners inclusive.
struct PictureBounds {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  constexpr bool operator==(const PictureBounds&) const = default;
};

// True when every row has the width and holds only the two cell characters.
template <std::size_t Rows>
constexpr bool IsWellFormed(const Picture<Rows>& picture, std::size_t width) {
  for (std::string_view row : picture) {
    if (row.size() != width) return false;
    for (char cell : row) {
      if (cell != kOnCell && cell != kOffCell) return false;
    }
  }
  return true;
}

// On-pixels within columns [left, right] and rows [top, bottom].
template <std::size_t Rows>
constexpr int CountOnPixels(const Picture<Rows>& picture, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y <= bottom && y < static_cast<int>(Rows); ++y) {
    const std::string_view row = picture[static_cast<std::size_t>(y)];
    for (int x = left; x <= right && x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == kOnCell) ++count;
    }
  }
  return count;
}

template <std::size_t Rows>
constexpr int CountOnPixels(const Picture<Rows>& picture) {
  return CountOnPixels(picture, 0, 0, 1 << 20, static_cast<int>(Rows) - 1);
}

template <std::size_t Rows>
constexpr PictureBounds BoundsOf(const Picture<Rows>& picture) {
  PictureBounds bounds{1 << 20, 1 << 20, -1, -1};
  for (std::size_t y = 0; y < Rows; ++y) {
    for (std::size_t x = 0; x < picture[y].size(); ++x) {
      if (picture[y][x] != kOnCell) continue;
      const int column = static_cast<int>(x), row = static_cast<int>(y);
      if (column < bounds.left) bounds.left = column;
      if (column > bounds.right) bounds.right = column;
      if (row < bounds.top) bounds.top = row;
      if (row > bounds.bottom) bounds.bottom = row;
    }
  }
  return bounds;
}

}  // namespace screens
