/*
 * Formats the hash lines and folds each frame's hash into runHash_, so FrameLine must be called in
 * run order, once a frame, before RunLine.
 */
#include "frontends/common/hash_log.h"

#include <cstdio>

#include "host/picture_hash.h"

namespace replay {
namespace {

std::string Hex(std::uint64_t value) {
  // Sixteen zero-padded digits and the null take 17 of the 20.
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::string HashLog::FrameLine(std::uint64_t pageCopies, const platform::Display& display) {
  const std::uint64_t frameHash = platform::PictureHash(display);
  runHash_ = platform::ChainHash(runHash_, frameHash);
  return std::to_string(pageCopies) + ' ' + Hex(frameHash) + '\n';
}

std::string HashLog::RunLine() const { return "run " + Hex(runHash_) + '\n'; }

}  // namespace replay
