/*
 * Turns colour indices into a PNG held in memory and, when asked, puts it into an output file.
 * EncodeIndexedPng checks the size and the pixels, hands them to the loaded picture module and
 * gathers the encoded pieces through AppendBytes. WriteIndexedPngTo encodes before it touches its
 * file, and WriteIndexedPng adds the opening and the commit around it. The module is loaded once
 * and shared by later calls.
 */
#include "host/headless/png_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "host/headless/png_module.h"
#include "host/program_module.h"
#include "host/quoted_text.h"

namespace platform {
namespace {

constexpr int kMaxIndex = 15;
constexpr const char* kModuleName = KEL_PNG_MODULE_NAME;

// libpng and zlib are loaded with the module at the first picture, not at
// every start, and stay for the rest of the process, as libraries linked at
// the start would: the module holds nothing of a run.
class LoadedPngModule {
 public:
  // A failed load leaves entries_ null and the reason in error_, from which Entries answers each
  // later call.
  LoadedPngModule() {
    const ProgramModule module = OpenProgramModule("the picture module", kModuleName, kPngModuleEntry, error_);
    if (module.library != nullptr) entries_ = ModuleTable<PngModuleEntries>(module);
  }
  LoadedPngModule(const LoadedPngModule&) = delete;
  LoadedPngModule& operator=(const LoadedPngModule&) = delete;

  const PngModuleEntries* Entries(std::string& error) const {
    if (entries_ == nullptr) error = error_;
    return entries_;
  }

 private:
  const PngModuleEntries* entries_ = nullptr;
  std::string error_;
};

const PngModuleEntries* PngModule(std::string& error) {
  // Built by the first call, even if threads race to it. A failed load is kept too: later pictures
  // get the same reason without another try.
  static const LoadedPngModule module;
  return module.Entries(error);
}

// Every byte below 16, eight bytes at a time: a picture after every frame
// pays this for each.
bool AllColourIndices(const std::uint8_t* pixels, std::size_t count) {
  std::uint64_t any = 0;
  std::size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    std::uint64_t eight;
    // Copied rather than read through a cast pointer, as pixels need not be aligned for eight
    // bytes.
    std::memcpy(&eight, pixels + at, 8);
    any |= eight;
  }
  for (; at < count; ++at) any |= pixels[at];
  // A bit set in any pixel stays set in the union: 3 and 18 in the same place give 0x13, whose
  // high half is not zero.
  return (any & 0xF0F0F0F0F0F0F0F0u) == 0;
}

// Runs beneath libpng's C frames, which no exception may cross, so a failed allocation becomes
// false.
bool AppendBytes(void* sink, const std::uint8_t* bytes, std::size_t count) {
  auto* const png = static_cast<std::vector<std::uint8_t>*>(sink);
  try {
    png->insert(png->end(), bytes, bytes + count);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool EncodeIndexedPng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& png,
                      std::string& error) {
  png.clear();
  if (pixels == nullptr || width <= 0 || height <= 0) {
    error = "cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  const auto rowPixels = static_cast<std::size_t>(width);
  // Widened before multiplying: 50000 x 50000 would overflow an int.
  const std::size_t count = rowPixels * static_cast<std::size_t>(height);
  if (!AllColourIndices(pixels, count)) {
    // The slow search runs only to name the first bad pixel: at width 640, at = 643 is pixel (3,
    // 1).
    for (std::size_t at = 0; at < count; ++at) {
      if (pixels[at] > kMaxIndex) {
        error = "pixel (" + std::to_string(at % rowPixels) + ", " + std::to_string(at / rowPixels) + ") holds " +
                std::to_string(pixels[at]) + ", not a colour index 0 to 15";
        return false;
      }
    }
  }
  const PngModuleEntries* const module = PngModule(error);
  if (module == nullptr) return false;
  char reason[512] = "";
  if (!module->encodeIndexed(pixels, width, height, AppendBytes, &png, reason, sizeof reason)) {
    error = reason;
    // Pieces that came before the failure are dropped, so no half picture is left.
    png.clear();
    return false;
  }
  return true;
}

bool WriteIndexedPngTo(OutputFile& file, const std::uint8_t* pixels, int width, int height, std::string& error) {
  std::vector<std::uint8_t> png;
  if (!EncodeIndexedPng(pixels, width, height, png, error)) {
    error = "cannot write " + Escaped(file.Path()) + ": " + error;
    return false;
  }
  if (!file.Write(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    error = file.Failure();
    return false;
  }
  return true;
}

bool WriteIndexedPng(const std::string& file, const std::uint8_t* pixels, int width, int height, std::string& error) {
  OutputFile out;
  // Each step runs only if the one before succeeded, so Commit is reached only with the whole
  // picture written.
  return out.Open(file, error) && WriteIndexedPngTo(out, pixels, width, height, error) && out.Commit(error);
}

}  // namespace platform
