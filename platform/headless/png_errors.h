#pragma once
// How the picture files meet libpng's error handling. libpng reports an error
// by calling a function that must not return; it jumps back to the setjmp of
// the call in progress. Every libpng call runs inside PngGuarded, whose body
// holds no C++ objects, so the jump skips no destructor and the error comes
// back as a plain false with libpng's own words.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace platform::png_detail {

struct PngErrorState {
  char message[256] = "";
  char warning[256] = "";
};

[[noreturn]] inline void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

inline void OnPngWarning(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->warning, sizeof state->warning, "%s", message ? message : "");
}

// libpng's message, with the warning that led to it when there was one
// ("Invalid IHDR data" says little without "Image width exceeds user limit").
inline std::string DescribePngError(const PngErrorState& state) {
  std::string text = std::string("libpng: ") + state.message;
  if (state.warning[0] != '\0') text += std::string(" (") + state.warning + ")";
  return text;
}

// False when libpng reported an error while body ran.
template <typename Body>
bool PngGuarded(png_structp png, Body&& body) {
  if (setjmp(png_jmpbuf(png))) return false;
  body();
  return true;
}

}  // namespace platform::png_detail
