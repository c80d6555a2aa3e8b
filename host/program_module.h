#pragma once
// The program's own modules, shared libraries loaded only when their work is
// asked for, so that a start loads nothing a run may not need.

#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// The program's own modules: shared libraries installed beside the programs
// and loaded only when their work is asked for, so that a start loads
// nothing that a run may not need (the video encoder brings FFmpeg's 130
// libraries, the picture writer libpng and zlib).
//
// The named module, loaded and then asked for its one exported function (its
// table of entry points); null with the reason in error when it is not
// installed, cannot be loaded or lacks the function. `what` names it in the
// messages ("the video module"). The caller closes `library` with dlclose.
struct ProgramModule {
  void* library = nullptr;
  void* entry = nullptr;
};
ProgramModule OpenProgramModule(std::string_view what, const std::string& fileName, const char* entryName,
                                std::string& error);

// The table the module's entry function gives.
template <typename Table>
const Table* ModuleTable(const ProgramModule& module) {
  using Entry = const Table* (*)();
  Entry entry = nullptr;
  static_assert(sizeof entry == sizeof module.entry);
  std::memcpy(&entry, &module.entry, sizeof entry);
  return entry();
}

}  // namespace platform
