#include "host/sdl/window_presenter.h"

#include <cstddef>
#include <utility>

#include "host/sdl/picture_fit.h"
#include "host/sdl/sdl_error.h"
#include "machine/display.h"

namespace platform::sdl {
namespace {

PicturePainter::Colours ColoursFor(const std::array<Rgb, 16>& palette, const SDL_PixelFormat* format) {
  PicturePainter::Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = format != nullptr ? SDL_MapRGB(format, palette[i].red, palette[i].green, palette[i].blue)
                                   : (Uint32{palette[i].red} << 16) | (Uint32{palette[i].green} << 8) | palette[i].blue;
  }
  return colours;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, RendererKind probed, bool vsync, Complaint complain,
                                 ScalingChoice scaling)
    : window_(window), complain_(std::move(complain)), scaling_(scaling) {
  ChooseRenderer(probed, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  Repaint();
}

// A graphics card scales the small texture for nothing. Without one (SDL's
// software renderer, or OpenGL emulated on the processor, as under a virtual
// X server) the picture is painted at its shown size straight into the
// window's surface, which goes to the X server without a copy more; when
// the probe has said so, no OpenGL is ever loaded for it.
void WindowPresenter::ChooseRenderer(RendererKind probed, Uint32 flags) {
  if (probed == RendererKind::Processor) {
    PrepareSurface();
    return;
  }
  renderer_.reset(SDL_CreateRenderer(window_, -1, flags));
  if (!renderer_) ThrowSdlError("SDL_CreateRenderer");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) ThrowSdlError("SDL_GetRendererInfo");
  if ((info.flags & SDL_RENDERER_SOFTWARE) == 0 && !RendersInSoftware(info)) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     Display::kWidth, Display::kHeight));
    if (!texture_) ThrowSdlError("SDL_CreateTexture");
    // No alpha channel and no blending: the copy to the screen is a plain one.
    if (SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE) != 0) ThrowSdlError("SDL_SetTextureBlendMode");
    if (SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest) != 0) ThrowSdlError("SDL_SetTextureScaleMode");
    return;
  }
  renderer_.reset();
  PrepareSurface();
}

void WindowPresenter::PrepareSurface() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) ThrowSdlError("SDL_GetWindowSurface");
  if (surface->format->BytesPerPixel != 4) {
    // Only 32-bit surfaces are painted directly; SDL's renderer takes the rest.
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) ThrowSdlError("SDL_CreateRenderer");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     Display::kWidth, Display::kHeight));
    if (!texture_) ThrowSdlError("SDL_CreateTexture");
  }
}

// The filter blends each byte of a pixel on its own: right for every format
// of four 8-bit channels, in any order; others are shown by nearest neighbour.
void WindowPresenter::ChoosePainting(const SDL_PixelFormat* format) {
  const auto byteMask = [](Uint32 mask) {
    return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
  };
  const bool eightBitChannels = format->BytesPerPixel == 4 && byteMask(format->Rmask) && byteMask(format->Gmask) &&
                                byteMask(format->Bmask) && (format->Amask == 0 || byteMask(format->Amask));
  painter_.SetSharp(scaling_ == ScalingChoice::sharp && eightBitChannels);
}

void WindowPresenter::Paint(const ScreenPicture& picture, const std::array<Rgb, 16>& palette) {
  shownPalette_ = palette;
  haveShown_ = true;
  if (renderer_) {
    shown_ = picture;
    textureStale_ = true;
    PaintWithRenderer();
  } else {
    PaintOnSurface(picture);
  }
  ++presentCount_;
}

void WindowPresenter::OutputSize(int& width, int& height) const {
  if (renderer_) {
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) ThrowSdlError("SDL_GetRendererOutputSize");
    return;
  }
  SDL_GetWindowSizeInPixels(window_, &width, &height);
}

PictureRect WindowPresenter::ShownRect() const {
  int width = 0;
  int height = 0;
  OutputSize(width, height);
  return ShownPicture(width, height, scaling_);
}

PictureRect WindowPresenter::LargestRect() const {
  int width = 0;
  int height = 0;
  OutputSize(width, height);
  return FitPicture(width, height);
}

void WindowPresenter::Repaint(bool wholeWindow) {
  if (wholeWindow) sendWholeSurface_ = true;
  PaintShown();
  ++presentCount_;
}

void WindowPresenter::ShowMessage(const std::string& text) {
  const bool bandWasUp = !overlay_.Text().empty();
  if (!overlay_.Set(text)) return;
  // What the band that goes covered is the picture's again: painted whole,
  // once, where the rest of the time only what changed is painted.
  if (bandWasUp && !renderer_) painter_.Forget();
  PaintShown();
}

void WindowPresenter::PaintShown() {
  if (renderer_) {
    PaintWithRenderer();
  } else {
    PaintOnSurface(shown_);
  }
}

void WindowPresenter::PaintWithRenderer() {
  if (haveShown_ && textureStale_) {
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitchBytes) != 0) ThrowSdlError("SDL_LockTexture");
    painter_.Paint(shown_, ColoursFor(shownPalette_, nullptr), pixels, pitchBytes, Display::kWidth, Display::kHeight);
    SDL_UnlockTexture(texture_.get());
    textureStale_ = false;
  }
  if (SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255) != 0) ThrowSdlError("SDL_SetRenderDrawColor");
  if (SDL_RenderClear(renderer_.get()) != 0) ThrowSdlError("SDL_RenderClear");
  if (haveShown_) {
    const PictureRect rect = ShownRect();
    if (const auto complaint = scaledCopy_.Draw(renderer_.get(), texture_.get(), rect, scaling_)) {
      complain_(*complaint);
    }
    overlay_.PaintWithRenderer(renderer_.get(), rect);
  }
  SDL_RenderPresent(renderer_.get());
}

// The picture is painted where it differs from shown_, which then holds it.
void WindowPresenter::PaintOnSurface(const ScreenPicture& picture) {
  // The window's surface is a buffer of the window's whole size: beyond the
  // painted size none is asked for (a 23,200-pixel square would want 2 GB),
  // and the window waits, unpainted, until it is made smaller. Neither that
  // nor a buffer refused ends the session.
  const auto keepUnpainted = [&] {
    if (&picture != &shown_) shown_ = picture;
    painter_.Forget();
  };
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  if (width > kMaxPaintedSide || height > kMaxPaintedSide) {
    keepUnpainted();
    complain_("the window is too large to paint: at most " + std::to_string(kMaxPaintedSide) + " pixels a side");
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    keepUnpainted();
    complain_(std::string("the picture cannot be painted: ") + SDL_GetError());
    return;
  }
  const PictureRect rect = ShownPicture(surface->w, surface->h, scaling_);
  // A new surface (the window was resized) holds nothing yet: its bars are
  // cleared and all of the picture is painted; on the same surface only what
  // changed is painted and sent.
  const bool newSurface = surface != paintedSurface_ || surface->w != paintedWidth_ || surface->h != paintedHeight_;
  if (newSurface) {
    painter_.Forget();
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    if (SDL_FillRect(surface, nullptr, black) != 0) ThrowSdlError("SDL_FillRect");
    paintedSurface_ = surface;
    paintedWidth_ = surface->w;
    paintedHeight_ = surface->h;
    sendWholeSurface_ = true;
    ChoosePainting(surface->format);
  }
  PictureRect sent;  // in the window's pixels
  if (haveShown_ && rect.width > 0 && rect.height > 0) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) ThrowSdlError("SDL_LockSurface");
    auto* const origin = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(rect.y) * surface->pitch + static_cast<std::ptrdiff_t>(rect.x) * 4;
    const PictureRect changed = painter_.PaintChanges(picture, shown_, ColoursFor(shownPalette_, surface->format),
                                                      origin, surface->pitch, rect.width, rect.height);
    if (changed.width > 0 && changed.height > 0) {
      sent = PictureRect{rect.x + changed.x, rect.y + changed.y, changed.width, changed.height};
    }
    sent = overlay_.PaintOnSurface(surface, rect, sent);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    keepUnpainted();
  }
  if (sendWholeSurface_) {
    if (SDL_UpdateWindowSurface(window_) != 0) ThrowSdlError("SDL_UpdateWindowSurface");
    sendWholeSurface_ = false;
  } else if (sent.width > 0 && sent.height > 0) {
    const SDL_Rect area{sent.x, sent.y, sent.width, sent.height};
    if (SDL_UpdateWindowSurfaceRects(window_, &area, 1) != 0) ThrowSdlError("SDL_UpdateWindowSurfaceRects");
  }
}

}  // namespace platform::sdl
