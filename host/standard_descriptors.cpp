#include "host/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool OpenClosedStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one closed, as those below it are open.
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      const bool moved = dup2(opened, descriptor) == descriptor;
      close(opened);
      if (!moved) return false;
    }
  }
  return true;
}

}  // namespace platform
