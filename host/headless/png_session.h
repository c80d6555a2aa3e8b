#pragma once
// How the picture files meet libpng, whose errors jump rather than return.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace platform::png_detail {

// How the picture files meet libpng. libpng reports an error by calling a
// function that must not return; it jumps back to the setjmp of the call in
// progress. Every libpng call runs inside PngGuarded, whose body holds no C++
// objects, so the jump skips no destructor and the error comes back as a
// plain false with libpng's own words. PngSession owns the structures.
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

// libpng's structures for one encoding or decoding, freed whichever way it ends.
class PngSession {
 public:
  enum class Direction { Read, Write };

  PngSession(Direction direction, PngErrorState& errors) : direction_(direction) {
    png_ = direction == Direction::Read
               ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning)
               : png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngSession() {
    if (direction_ == Direction::Read) {
      png_destroy_read_struct(&png_, &info_, nullptr);
    } else {
      png_destroy_write_struct(&png_, &info_);
    }
  }
  PngSession(const PngSession&) = delete;
  PngSession& operator=(const PngSession&) = delete;

  bool Ready() const { return png_ != nullptr && info_ != nullptr; }
  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  Direction direction_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace platform::png_detail
