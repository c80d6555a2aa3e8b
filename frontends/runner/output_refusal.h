#pragma once
// Why an output of the runner cannot be made before the run, and the exit
// status that says so: the run then never starts.

#include <stdexcept>
#include <string>

namespace replay {

struct OutputRefusal : std::runtime_error {
  OutputRefusal(int exitStatus, const std::string& message) : std::runtime_error(message), status(exitStatus) {}
  int status;
};

}  // namespace replay
