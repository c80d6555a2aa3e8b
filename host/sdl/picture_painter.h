#pragma once
// The picture's colour indices painted as 32-bit pixels at any size, by
// nearest neighbour or sharp, and on the same pixels only what changed.

#include <array>
#include <cstdint>
#include <vector>

#include "host/sdl/picture_fit.h"
#include "host/sdl/row_changes.h"
#include "host/sdl/sharp_axis.h"
#include "machine/screen_picture.h"

namespace platform::sdl {

// The picture's colour indices painted as 32-bit pixels at any size, by
// nearest neighbour: each painted pixel takes the picture pixel under its
// centre, so every pixel stays sharp and none is lost or doubled unevenly by
// more than one row or column. Sharp (SetSharp), the picture is pre-scaled
// by whole numbers and filtered linearly to its size (host/sdl/sharp_axis.h):
// the pixels are painted by nearest neighbour first, and only the shown
// pixels between two page pixels of different colours are filtered, which
// needs each pixel value to be four 8-bit channels.
//
// Painting the whole window sixty times a second is most of what the window
// costs the processor, so the painter remembers where it painted last, and
// the caller keeps the picture it painted there: into the same pixels, at
// the same size and in the same colours only the picture rows that changed
// are painted, and of each only the runs of eight-pixel words that changed.
class PicturePainter {
 public:
  using Colours = std::array<std::uint32_t, 16>;  // the 16 indices as pixel values
  // The pixels of two columns of one or two pixels each, for each pair of indices.
  using PairFills = std::array<std::array<std::uint32_t, 4>, 256>;
  using ColumnRun = sdl::ColumnRun;

  // Paints all of the picture (and remembers nothing of it).
  void Paint(const ScreenPicture& picture, const Colours& colours, void* pixels, int pitchBytes, int width, int height);

  // Paints `picture` where it differs from `painted`, the picture these
  // pixels show from this painter's last PaintChanges, when the pixels,
  // their size and the colours are those of that paint; all of it
  // otherwise. `painted` then holds the picture (it may be the picture
  // itself: a repaint). Returns the rectangle of the pixels painted (empty
  // when nothing changed), relative to the pixels' origin.
  PictureRect PaintChanges(const ScreenPicture& picture, ScreenPicture& painted, const Colours& colours, void* pixels,
                           int pitchBytes, int width, int height);

  // The pixels last painted are gone (a new surface may lie at the same address).
  void Forget() { remembered_ = false; }
  // Sharp scaling from the next paint on, or nearest neighbour.
  void SetSharp(bool sharp) { sharp_ = sharp; }

 private:
  struct Target {
    void* pixels = nullptr;
    int pitchBytes = 0;
    int width = 0;
    int height = 0;
    Colours colours{};
    bool sharp = false;
    bool operator==(const Target&) const = default;
  };

  void Layout(int width, int height);
  void LayOutSharp(int width, int height);
  void PrepareFills(const Colours& colours);
  void PrepareBlends(const Colours& colours);
  // Picture columns [firstColumn, endColumn) of one row of the picture into one row of pixels.
  void PaintColumnSpan(const std::uint8_t* from, std::uint32_t* row, int firstColumn, int endColumn) const;
  // Paints picture columns [first, end) of each run on every shown row of one picture row.
  void PaintRowRuns(const ScreenPicture& picture, int pictureRow, const ColumnRun* runs, int count,
                    const Target& target);
  // Sharp: picture columns [first, end) on every shown row of one picture row.
  void PaintSharpRow(const ScreenPicture& picture, int pictureRow, int first, int end, const Target& target) const;
  void FilterColumnEdges(const std::uint8_t* from, std::uint32_t* row, int first, int end) const;
  void FilterBetweenRows(const std::uint8_t* from, const std::uint8_t* below, std::uint32_t* row, int rowBlend,
                         int first, int end) const;
  PictureRect PaintSharpChanges(const ScreenPicture& picture, ScreenPicture& painted, const Target& target);

  // The first painted column of each picture column, and the end: 641
  // entries for the width last laid out; likewise the painted rows.
  std::vector<int> columnStart_;
  std::vector<int> rowStart_;
  int layoutWidth_ = 0;
  int layoutHeight_ = 0;
  bool layoutSharp_ = false;
  // Sharp, where some shown pixel blends: what each shown column and row
  // takes, the shown columns that blend, and for each picture column the
  // first of those whose source is at or right of it (641 entries).
  bool filters_ = false;
  struct ColumnEdge {
    int x;
    SharpSample sample;
    int blend;  // its weight's entry in columnBlends_
  };
  // The filtered pixel of each pair of indices (first | second << 4) at
  // each weight that shown columns (rows) take, built for the colours.
  using PairBlends = std::array<std::uint32_t, 256>;
  std::vector<SharpSample> columnSamples_;
  std::vector<SharpSample> rowSamples_;
  std::vector<ColumnEdge> columnEdges_;
  std::vector<int> edgesFrom_;
  // Where each picture column's plain shown pixels end and its edges begin.
  std::vector<int> plainEnd_;
  // Whether a shown row of each picture row blends it with the one below.
  std::vector<bool> blendsBelow_;
  std::vector<int> columnBlend_;  // each shown column's weight's entry in columnBlends_
  std::vector<int> rowBlend_;     // each shown row's weight's entry in rowBlends_
  std::vector<float> columnWeights_;
  std::vector<float> rowWeights_;
  std::vector<PairBlends> columnBlends_;
  std::vector<PairBlends> rowBlends_;
  Colours blendColours_{};
  bool haveBlends_ = false;
  // The pixels filtered between four page pixels lately, by their indices
  // and weights' entries, in 32 KB (most of a processor's first cache):
  // keys of 32 bits where both sides take fewer than 128 weights (1440 x
  // 1080 takes 8 and 36), else no cache. No key has its top bit set.
  struct Corner {
    std::uint32_t key = ~std::uint32_t{0};
    std::uint32_t pixel = 0;
  };
  static constexpr int kCornerBits = 12;
  static constexpr int kCornerWeights = 128;
  mutable std::array<Corner, std::size_t{1} << kCornerBits> corners_{};
  // How many pixels one store paints: the widest run of a picture column,
  // rounded up to a power of two (0: wider than any store, painted pixel by pixel).
  int storePixels_ = 1;
  // The width of every picture column where all are alike, else 0.
  int uniformRun_ = 1;
  // Each colour repeated over one store.
  std::array<std::array<std::uint32_t, 8>, 16> fills_{};
  PairFills pairs_{};
  Colours fillColours_{};
  int fillsRun_ = 0;  // the column width pairs_ was built for
  bool haveFills_ = false;
  bool sharp_ = false;

  Target lastTarget_;
  bool remembered_ = false;
};

}  // namespace platform::sdl
