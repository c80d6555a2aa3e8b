#pragma once
// The 640 x 350 texture drawn into the shown rectangle by the graphics card:
// nearest neighbour, or sharp through a render target (the texture scaled
// by nearest neighbour to whole numbers of pixels, then filtered linearly).

#include <optional>
#include <string>

#include "host/picture_geometry.h"
#include "host/sdl/scaling_choice.h"
#include "host/sdl/sdl_handles.h"

namespace platform::sdl {

class ScaledCopy {
 public:
  // Copies `picture` (640 x 350, nearest neighbour) to `shown` on the
  // renderer's current target (throws SdlError when SDL refuses). A
  // renderer without render targets shows sharp by nearest neighbour
  // instead; the return says so, once.
  std::optional<std::string> Draw(SDL_Renderer* renderer, SDL_Texture* picture, const PictureRect& shown,
                                  ScalingChoice choice);

 private:
  bool PrepareTarget(SDL_Renderer* renderer, int width, int height);

  TexturePtr target_;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  bool toldNoTargets_ = false;
};

}  // namespace platform::sdl
