#pragma once
// The pace of the pictures in the page: the EGA's 60 Hz by the page's own
// clock, whatever the display's refresh.

namespace platform::web {

// The pace of the pictures in the page: the EGA's 60 Hz by the page's own
// clock, whatever the display's refresh. The page can only show a picture at
// one of the display's frames, so a picture is shown at the first display
// frame that comes within a small margin of its tick: on a 60 Hz display that
// is every frame, on a 120 Hz or 144 Hz display every second or so, and on
// average never more than 60 a second. A picture more than a tick late
// (after a key wait, or while the page was hidden) starts the schedule afresh
// rather than racing to catch up.
class PagePacer {
 public:
  static constexpr double kEgaRefreshHz = 60.0;
  // A display frame this close before the tick shows the picture: the
  // display's own frames jitter by about a millisecond around 16.7 ms.
  static constexpr double kMarginMs = 2.0;

  // A rate of 0 (or below) shows every picture at once.
  explicit PagePacer(double frameRateHz = kEgaRefreshHz);

  // Starts the wait for the next picture, finished at `nowMs`.
  void PictureReady(double nowMs);
  // True when a display frame at `nowMs` shows the waiting picture; the
  // schedule then moves on by one tick.
  bool ShowAt(double nowMs);

 private:
  double periodMs_;
  double dueMs_ = 0;
  bool started_ = false;
};

}  // namespace platform::web
