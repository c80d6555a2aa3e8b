#include "host/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

constexpr const char* kModuleFolder = "lib/kelmorandite/";

// The folder of the running program, with its final slash; empty when the
// system cannot say.
std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// Where a module is looked for, always next to the program and never by a
// path compiled in from the build or taken from the environment: installed,
// it lies in PREFIX/lib/kelmorandite beside PREFIX/bin; in the build folder,
// in build/lib/kelmorandite, beside the programs and above the tests.
std::vector<std::string> ModulePlaces(const std::string& fileName) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder + "../" + kModuleFolder + fileName, folder + kModuleFolder + fileName};
}

void* LoadModule(std::string_view what, const std::string& fileName, std::string& error) {
  std::string tried;
  for (const std::string& place : ModulePlaces(fileName)) {
    if (access(place.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + place;
      continue;
    }
    void* const library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) return library;
    const char* reason = dlerror();
    error = "cannot load " + std::string(what) + " " + place + (reason != nullptr ? std::string(": ") + reason : "");
    return nullptr;
  }
  error = std::string(what) + " " + fileName + " is not installed (looked for " +
          (tried.empty() ? std::string("the program's own folder") : tried) + ")";
  return nullptr;
}

}  // namespace

ProgramModule OpenProgramModule(std::string_view what, const std::string& fileName, const char* entryName,
                                std::string& error) {
  ProgramModule module;
  module.library = LoadModule(what, fileName, error);
  if (module.library == nullptr) return module;
  module.entry = dlsym(module.library, entryName);
  if (module.entry == nullptr) {
    error = std::string(what) + " " + fileName + " has no " + entryName;
    dlclose(module.library);
    module.library = nullptr;
  }
  return module;
}

}  // namespace platform
