/*
 * Draws in one pass by nearest neighbour, or in two for sharp when the prescaled size differs from
 * the shown one: the picture fills target_, and target_ is then filtered onto the renderer's
 * current target. target_ is kept from one draw to the next, so a steady window size costs no new
 * texture. Where there are no render targets, sharp falls through to the single pass.
 */
#include "host/sdl/scaled_copy.h"

#include "host/sdl/sdl_error.h"
#include "host/sdl/sharp_axis.h"
#include "machine/display.h"

namespace platform::sdl {

std::optional<std::string> ScaledCopy::Draw(SDL_Renderer* renderer, SDL_Texture* picture, const PictureRect& shown,
                                            ScalingChoice choice) {
  const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
  const int width = PrescaledLength(Display::kWidth, kShownWidth, shown.width);
  const int height = PrescaledLength(Display::kHeight, kShownHeight, shown.height);
  // At a whole multiple of 640 x 480 sharp is nearest neighbour already.
  const bool filtered = choice == ScalingChoice::sharp && (width != shown.width || height != shown.height);
  std::optional<std::string> complaint;
  if (filtered) {
    if (PrepareTarget(renderer, width, height)) {
      // The caller may be drawing into a texture of its own, so its target is remembered and put
      // back before the second pass.
      SDL_Texture* const screen = SDL_GetRenderTarget(renderer);
      if (SDL_SetRenderTarget(renderer, target_.get()) != 0) ThrowSdlError("SDL_SetRenderTarget");
      if (SDL_RenderCopy(renderer, picture, nullptr, nullptr) != 0) ThrowSdlError("SDL_RenderCopy");
      if (SDL_SetRenderTarget(renderer, screen) != 0) ThrowSdlError("SDL_SetRenderTarget");
      if (SDL_RenderCopy(renderer, target_.get(), nullptr, &to) != 0) ThrowSdlError("SDL_RenderCopy");
      return std::nullopt;
    }
    // Told at the first draw that needs a target; later ones fall back silently.
    if (!toldNoTargets_) complaint = "no render targets here: the picture is scaled by nearest neighbour";
    toldNoTargets_ = true;
  }
  if (SDL_RenderCopy(renderer, picture, nullptr, &to) != 0) ThrowSdlError("SDL_RenderCopy");
  return complaint;
}

// The target is made again only when the shown size asks for another.
bool ScaledCopy::PrepareTarget(SDL_Renderer* renderer, int width, int height) {
  if (target_ && width == targetWidth_ && height == targetHeight_) return true;
  // Let go before the support check, so that a false return leaves no target of the old size
  // behind.
  target_.reset();
  if (SDL_RenderTargetSupported(renderer) != SDL_TRUE) return false;
  target_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!target_) ThrowSdlError("SDL_CreateTexture");
  if (SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE) != 0) ThrowSdlError("SDL_SetTextureBlendMode");
  // Takes effect when target_ is the source, in the second pass; the first samples the picture by
  // the picture's own mode.
  if (SDL_SetTextureScaleMode(target_.get(), SDL_ScaleModeLinear) != 0) ThrowSdlError("SDL_SetTextureScaleMode");
  targetWidth_ = width;
  targetHeight_ = height;
  return true;
}

}  // namespace platform::sdl
