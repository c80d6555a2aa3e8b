/*
 * Keeps one due time, which PictureReady sets or leaves standing before ShowAt tests it.
 */
#include "host/web/page_pacer.h"

namespace platform::web {

PagePacer::PagePacer(double frameRateHz) : periodMs_(frameRateHz > 0 ? 1000.0 / frameRateHz : 0) {}

void PagePacer::PictureReady(double nowMs) {
  if (!started_ || nowMs > dueMs_ + periodMs_) {
    started_ = true;
    dueMs_ = nowMs;
  }
}

bool PagePacer::ShowAt(double nowMs) {
  if (nowMs < dueMs_ - kMarginMs) return false;
  // Counting from the due time, not from nowMs, keeps frame jitter from adding up.
  dueMs_ += periodMs_;
  return true;
}

}  // namespace platform::web
