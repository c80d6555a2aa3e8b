#pragma once
// A 64-bit fingerprint of what the monitor shows, for the headless runner's
// per-frame hashes and the checks that compare runs picture for picture.

#include <cstddef>
#include <cstdint>

#include "machine/display.h"
#include "machine/screen_picture.h"

namespace platform {

// A 64-bit fingerprint of what the monitor shows, for the headless runner's
// per-frame hashes and the checks that compare runs picture for picture.
// XXH3 walks the 224,000 bytes of a picture many bytes at a time; the hash
// is defined on the bytes alone, so every build (vector width, processor,
// browser) gives the same value.
std::uint64_t HashBytes(const void* bytes, std::size_t count, std::uint64_t seed = 0);

// The hash of RenderScreen(display), without making the picture when the
// graphics mode shows a page as it is.
std::uint64_t PictureHash(const Display& display);
std::uint64_t PictureHash(const ScreenPicture& picture);

// The hash of a whole run: each frame's hash folded into the one before.
std::uint64_t ChainHash(std::uint64_t runHash, std::uint64_t frameHash);

}  // namespace platform
