// libFuzzer's entry for the whole run target.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::WholeRunInput(data, size);
}
