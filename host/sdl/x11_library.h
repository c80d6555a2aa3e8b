#pragma once
// The X library that SDL loaded to talk to the X server, opened once more for
// the few calls SDL has no word for: the program links no X library of its
// own, and on Wayland or the console none is ever loaded.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

class X11Library {
 public:
  // Opens the library and finds the window's X handles; Usable() says
  // whether both worked (not when the window is not on an X server).
  explicit X11Library(SDL_Window* window);
  // Opens the library alone, for a connection of the caller's own.
  X11Library();
  ~X11Library();
  X11Library(const X11Library&) = delete;
  X11Library& operator=(const X11Library&) = delete;

  bool Usable() const { return library_ != nullptr && display_ != nullptr; }
  Display* XDisplay() const { return display_; }
  Window XWindow() const { return window_; }

  // The library's function of that name, or null.
  template <typename Function>
  Function Find(const char* name) const {
    void* address = library_ != nullptr ? SDL_LoadFunction(library_, name) : nullptr;
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    if (address != nullptr) std::memcpy(&function, &address, sizeof function);
    return function;
  }

 private:
  void* library_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
};

#endif

}  // namespace platform::sdl
