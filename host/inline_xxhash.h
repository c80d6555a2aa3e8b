#pragma once
// xxHash compiled from its header alone, into the file that includes this:
// no library to link, so the browser build, which has no system libraries,
// makes the same hash.

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 warns that an AVX-512 intrinsic of its own header reads a value it
// leaves undefined on purpose, wherever a -march with AVX-512 lets xxHash
// take that path. The warning is about the compiler's header, not this
// project's code, and must not fail a build with warnings as errors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define XXH_INLINE_ALL
#include <xxhash.h>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
