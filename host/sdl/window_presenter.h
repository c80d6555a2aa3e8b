#pragma once
// Puts the picture in the window, by the one of two paths that suits the
// machine: the graphics card scales a 640 x 350 texture, or the processor
// paints the picture at its shown size straight into the window's surface;
// either way sharp, by whole multiples or by nearest neighbour.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "host/picture_geometry.h"
#include "host/sdl/message_overlay.h"
#include "host/sdl/picture_painter.h"
#include "host/sdl/renderer_probe.h"
#include "host/sdl/scaled_copy.h"
#include "host/sdl/scaling_choice.h"
#include "host/sdl/sdl_handles.h"
#include "machine/palette.h"
#include "machine/screen_picture.h"

namespace platform::sdl {

class WindowPresenter {
 public:
  // Told what keeps the picture from the window; the window goes on.
  using Complaint = std::function<void(const std::string& message)>;

  // Chooses the path for `probed` and paints the window black (throws
  // SdlError when SDL refuses what the path needs); the picture is scaled
  // as `scaling` says.
  WindowPresenter(SDL_Window* window, RendererKind probed, bool vsync, Complaint complain,
                  ScalingChoice scaling = ScalingChoice::sharp);

  // A new picture, in these colours.
  void Paint(const ScreenPicture& picture, const std::array<Rgb, 16>& palette);
  // The picture shown, again: the window was exposed or changed its size
  // (`wholeWindow`), or its layout changed.
  void Repaint(bool wholeWindow = false);
  // The message over the picture (empty: none), shown at once. The picture
  // itself, and so Shown(), never holds it.
  void ShowMessage(const std::string& text);
  const std::string& Message() const { return overlay_.Text(); }

  // Where the picture is in the window, in its pixels.
  PictureRect ShownRect() const;
  // The largest 4:3 rectangle of the window, whatever the scaling: what
  // screenshots and videos are sized by, so that the choice changes neither.
  PictureRect LargestRect() const;
  bool HasShown() const { return haveShown_; }
  const ScreenPicture& Shown() const { return shown_; }
  std::uint64_t PresentCount() const { return presentCount_; }
  // True when the picture is painted at its shown size straight into the
  // window's surface (no graphics card, or OpenGL emulated in software);
  // false when the graphics card scales a 640 x 350 texture.
  bool PaintsOnTheProcessor() const { return !renderer_; }

 private:
  void ChooseRenderer(RendererKind probed, Uint32 flags);
  void PrepareSurface();
  void PaintShown();
  void PaintWithRenderer();
  void PaintOnSurface(const ScreenPicture& picture);
  void OutputSize(int& width, int& height) const;
  // Sharp on the processor: the filter wants four 8-bit channels a pixel.
  void ChoosePainting(const SDL_PixelFormat* format);

  SDL_Window* window_;
  Complaint complain_;
  ScalingChoice scaling_;
  RendererPtr renderer_;
  TexturePtr texture_;
  ScaledCopy scaledCopy_;
  MessageOverlay overlay_;  // holds a texture of the renderer's
  PicturePainter painter_;
  ScreenPicture shown_{};
  std::array<Rgb, 16> shownPalette_ = kDefaultPalette;
  bool haveShown_ = false;
  bool textureStale_ = true;
  // The surface painted last, and whether the window must be sent all of it.
  const SDL_Surface* paintedSurface_ = nullptr;
  int paintedWidth_ = 0;
  int paintedHeight_ = 0;
  bool sendWholeSurface_ = true;
  std::uint64_t presentCount_ = 0;
};

}  // namespace platform::sdl
