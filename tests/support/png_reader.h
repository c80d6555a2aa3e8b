#pragma once
// Reads an indexed-colour PNG back into colour indices, for comparing a
// picture with one saved before. Only palette images are accepted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/palette.h"

namespace platform {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;  // width x height indices, row by row from the top
};

// False with a message in error when the data is not a readable indexed PNG.
bool DecodeIndexedPng(const std::uint8_t* bytes, std::size_t size, IndexedPicture& picture, std::string& error);
bool ReadIndexedPng(const std::string& file, IndexedPicture& picture, std::string& error);

}  // namespace platform
