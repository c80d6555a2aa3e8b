#pragma once
// The entry functions of the fuzz targets, called by libFuzzer's mains and
// by the ordinary tests with the saved corpus.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace fuzz {

// The entry functions of the fuzz targets. libFuzzer calls them through the
// tiny *_fuzzer.cpp mains; the ordinary tests feed them the saved corpus.
// Each returns 0 and throws InvariantBroken when the code under test breaks
// one of its promises.
class InvariantBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The runner's script reader: any text either parses into well-formed
// events or fails with a message naming a line of the text.
int ScriptReaderInput(const std::uint8_t* data, std::size_t size);

// The display services under a stream of calls with arbitrary and special
// arguments: nothing drawn outside the viewport, no call costing more than
// the viewport's size.
int DisplayInput(const std::uint8_t* data, std::size_t size);

// A whole run of the program driven by random keys, mouse motion, buttons
// and F1 at random frames, bounded in frames: it ends normally or at the
// bound, never through a display error.
int WholeRunInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
