/*
 * Compares the driver's motion-read count at successive pictures to set the flag.
 */
#include "host/key_await.h"

namespace platform {

void KeyAwait::PictureShown() {
  const std::uint64_t reads = driver_.MotionReads();
  keyAwaited_ = reads == readsAtLastPicture_;
  readsAtLastPicture_ = reads;
}

}  // namespace platform
