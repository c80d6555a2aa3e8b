#pragma once
// Every SDL handle in a unique_ptr with its deleter, and the video subsystem
// held for as long as one object lives.

#include <SDL.h>

#include <memory>

namespace platform::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_Init of the video subsystem in the constructor (throws NoScreen when
// there is no screen to open a window on, SdlError when a driver asked for
// by SDL_VIDEODRIVER fails), SDL_QuitSubSystem in the destructor; SDL counts
// nested holders itself.
class VideoSubsystem {
 public:
  VideoSubsystem();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

}  // namespace platform::sdl
