/*
 * Draws the current text as a band over the picture, on either of two paths that each remember the
 * band they last drew. The surface path paints again only when the band changed or the picture was
 * painted over it. The renderer path copies its texture at every call, but fills it only when it
 * is new or the text or scale changed. Set merely stores the text; it appears at the next paint
 * call.
 */
#include "host/sdl/message_overlay.h"

#include <cstddef>
#include <cstdint>

#include "host/sdl/sdl_error.h"

namespace platform::sdl {
namespace {

// Light grey on a dark band: readable over every colour of the picture, and
// neither is one of the picture's sixteen.
constexpr SDL_Colour kBackground{24, 24, 32, 255};
constexpr SDL_Colour kInk{232, 232, 232, 255};

// The layout of SDL_PIXELFORMAT_RGB888, the texture's format, with the top byte unused: kInk
// becomes 0x00E8E8E8.
std::uint32_t Rgb888(const SDL_Colour& colour) {
  return (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

}  // namespace

bool MessageOverlay::Set(const std::string& text) {
  if (text == text_) return false;
  text_ = text;
  return true;
}

PictureRect MessageOverlay::PaintOnSurface(SDL_Surface* surface, const PictureRect& picture, const PictureRect& sent) {
  const MessageBand band = LayOutMessage(text_, picture);
  if (band.rect.width <= 0) {
    // Forgotten, so that the same line shown later does not pass for one still on the surface.
    onSurface_ = {};
    return sent;
  }
  // Of a band already there only what the picture painted over is lost.
  if (band == onSurface_ && !Overlap(band.rect, sent)) return sent;
  // Steps of 4 bytes a pixel: the surface must have a 32-bit format.
  auto* const origin = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(band.rect.y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(band.rect.x) * 4;
  PaintMessageBand(band, SDL_MapRGB(surface->format, kBackground.r, kBackground.g, kBackground.b),
                   SDL_MapRGB(surface->format, kInk.r, kInk.g, kInk.b), origin, surface->pitch);
  onSurface_ = band;
  return Union(sent, band.rect);
}

void MessageOverlay::PaintWithRenderer(SDL_Renderer* renderer, const PictureRect& picture) {
  const MessageBand band = LayOutMessage(text_, picture);
  if (band.rect.width <= 0) return;
  // Only the size is compared: a band that merely moved keeps its texture and gets a new target
  // rectangle.
  if (!texture_ || band.rect.width != inTexture_.rect.width || band.rect.height != inTexture_.rect.height) {
    texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, band.rect.width,
                                     band.rect.height));
    if (!texture_) ThrowSdlError("SDL_CreateTexture");
    // A new texture has no band in it yet; the emptied record differs from any band with text, so
    // the next test paints it.
    inTexture_ = {};
  }
  if (!(band.text == inTexture_.text && band.scale == inTexture_.scale)) {
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitchBytes) != 0) ThrowSdlError("SDL_LockTexture");
    PaintMessageBand(band, Rgb888(kBackground), Rgb888(kInk), pixels, pitchBytes);
    SDL_UnlockTexture(texture_.get());
  }
  inTexture_ = band;
  const SDL_Rect target{band.rect.x, band.rect.y, band.rect.width, band.rect.height};
  if (SDL_RenderCopy(renderer, texture_.get(), nullptr, &target) != 0) ThrowSdlError("SDL_RenderCopy");
}

}  // namespace platform::sdl
