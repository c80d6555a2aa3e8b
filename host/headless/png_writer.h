#pragma once
// Pictures of the screen as indexed-colour PNG files: the palette is the
// adapter's default 16 colours and each pixel's value is its colour index, so
// a picture can be compared index for index as well as looked at.

#include <cstdint>
#include <string>
#include <vector>

#include "host/output_file.h"

namespace platform {

// pixels: width x height colour indices 0 to 15, row by row from the top.
// False with a message in error when the picture could not be made.
bool EncodeIndexedPng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& png,
                      std::string& error);
// As EncodeIndexedPng, into an output file opened by the caller, who
// commits it (the picture is made whole before a byte is written).
bool WriteIndexedPngTo(OutputFile& file, const std::uint8_t* pixels, int width, int height, std::string& error);
// As EncodeIndexedPng, into a file that appears whole or not at all: a
// failure leaves the file that was there before, or nothing.
bool WriteIndexedPng(const std::string& file, const std::uint8_t* pixels, int width, int height, std::string& error);

}  // namespace platform
