/*
 * Turns palette-index icons into ARGB pixels for the desktop and, on X11, withdraws the position
 * request first. PrepareForDesktop takes the X11 way when SDL has that driver and the window
 * proves usable there; GiveSdlTheLargest follows when that way set no icon. Both icon paths skip
 * an icon whose index count does not match its size, and both get their colours from Argb. The X11
 * functions are looked up by name at run time, and one that is not found skips its step without an
 * error.
 */
#include "host/sdl/desktop_hints.h"

#include <cstring>
#include <vector>

#include "host/sdl/sdl_handles.h"
#include "host/sdl/x11_library.h"
#include "machine/palette.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace platform::sdl {
namespace {

// Only the low four bits choose the colour, so 0x1F reads entry 15. Alpha is always full: red
// 0xAA, green 0x55 and blue 0 give 0xFFAA5500.
std::uint32_t Argb(std::uint8_t colourIndex) {
  const Rgb colour = kDefaultPalette[colourIndex & 0x0F];
  return 0xFF000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// Keeps the pixel loop that indexes by size within the span: a 16 x 16 icon must bring exactly 256
// indices.
bool Whole(const WindowIcon& icon) {
  return icon.size > 0 && icon.colourIndices.size() == static_cast<std::size_t>(icon.size) * icon.size;
}

void GiveSdlTheLargest(SDL_Window* window, std::span<const WindowIcon> icons) {
  const WindowIcon* largest = nullptr;
  for (const WindowIcon& icon : icons) {
    if (Whole(icon) && (largest == nullptr || icon.size > largest->size)) largest = &icon;
  }
  if (largest == nullptr) return;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, largest->size, largest->size, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return;  // the window does without an icon
  const auto size = static_cast<std::size_t>(largest->size);
  std::vector<std::uint32_t> row(size);
  for (std::size_t y = 0; y < size; ++y) {
    for (std::size_t x = 0; x < size; ++x) row[x] = Argb(largest->colourIndices[y * size + x]);
    // Copied row by row, since a surface's pitch may be more than size * 4 bytes.
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * static_cast<std::size_t>(surface->pitch), row.data(),
                size * sizeof(std::uint32_t));
  }
  SDL_SetWindowIcon(window, surface.get());
}

#if defined(SDL_VIDEO_DRIVER_X11)

void LeavePlacementToWindowManager(const X11Library& x11) {
  using GetHints = Status (*)(Display*, Window, XSizeHints*, long*);
  using SetHints = void (*)(Display*, Window, XSizeHints*);
  const auto getHints = x11.Find<GetHints>("XGetWMNormalHints");
  const auto setHints = x11.Find<SetHints>("XSetWMNormalHints");
  if (getHints == nullptr || setHints == nullptr) return;
  XSizeHints hints{};
  long supplied = 0;
  if (getHints(x11.XDisplay(), x11.XWindow(), &hints, &supplied) == 0) return;
  // Only the two position flags go; the other hints are written back as they were read.
  hints.flags &= ~(USPosition | PPosition);
  setHints(x11.XDisplay(), x11.XWindow(), &hints);
}

// _NET_WM_ICON: width, height and the ARGB pixels of each icon in turn, as
// 32-bit values that Xlib takes in longs.
bool SetAllIcons(const X11Library& x11, std::span<const WindowIcon> icons) {
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  const auto internAtom = x11.Find<InternAtom>("XInternAtom");
  const auto changeProperty = x11.Find<ChangeProperty>("XChangeProperty");
  if (internAtom == nullptr || changeProperty == nullptr) return false;
  std::vector<long> values;
  for (const WindowIcon& icon : icons) {
    if (!Whole(icon)) continue;
    values.push_back(icon.size);
    values.push_back(icon.size);
    for (const std::uint8_t colourIndex : icon.colourIndices) values.push_back(Argb(colourIndex));
  }
  if (values.empty()) return false;
  const Atom property = internAtom(x11.XDisplay(), "_NET_WM_ICON", False);
  // The length counts values, not bytes: one 16 x 16 icon alone gives 2 + 256 = 258.
  changeProperty(x11.XDisplay(), x11.XWindow(), property, XA_CARDINAL, 32, PropModeReplace,
                 reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  return true;
}

#endif

}  // namespace

void PrepareForDesktop(SDL_Window* window, std::span<const WindowIcon> icons) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const X11Library x11(window);
  if (x11.Usable()) {
    LeavePlacementToWindowManager(x11);
    // SDL_SetWindowIcon writes the same property on X11, so going on would replace the whole set
    // with one size.
    if (SetAllIcons(x11, icons)) return;
  }
#endif
  GiveSdlTheLargest(window, icons);
}

}  // namespace platform::sdl
