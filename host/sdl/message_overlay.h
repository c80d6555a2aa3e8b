#pragma once
// The message of the moment drawn over the picture in the window, on either
// paint path, after the picture: never into the picture itself, so that
// screenshots and videos never hold it.

#include <SDL.h>

#include <string>

#include "host/picture_geometry.h"
#include "host/sdl/message_band.h"
#include "host/sdl/sdl_handles.h"

namespace platform::sdl {

class MessageOverlay {
 public:
  // The line to show, or none (empty); true when that changed.
  bool Set(const std::string& text);
  const std::string& Text() const { return text_; }

  // The processor's path, the surface locked: after the picture at
  // `picture` was painted where it changed (`sent`, the window pixels that
  // are to be sent), the band again where the picture was painted over it,
  // or where it is new. Returns what is to be sent then.
  PictureRect PaintOnSurface(SDL_Surface* surface, const PictureRect& picture, const PictureRect& sent);
  // The graphics card's path: the band copied over the picture at `picture`
  // (throws SdlError when SDL refuses).
  void PaintWithRenderer(SDL_Renderer* renderer, const PictureRect& picture);

 private:
  std::string text_;
  MessageBand onSurface_;  // as last painted on the surface
  TexturePtr texture_;     // the renderer's copy of the band
  MessageBand inTexture_;
};

}  // namespace platform::sdl
