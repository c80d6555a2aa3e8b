/*
 * Turns touch points into a queue of mouse reads and a count of taps. Take updates the fingers;
 * FingersMoved measures their centre and spread against the last reference, picks a gesture once
 * they have moved far enough, and from then on has Move add the motion to the newest frame. Hold
 * opens another frame when the buttons change, while TakeMouseFrame hands out the oldest. The
 * queue is never empty, since Hold and Move write to its last frame unasked.
 */
#include "host/web/touch_gestures.h"

#include <algorithm>
#include <cmath>

namespace platform::web {
namespace {

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;
// No screen is wider: a point beyond it is none the page can show.
constexpr double kFarthestCss = 1'000'000;
// Far beyond any swipe; the driver holds 16 bits of it anyway.
constexpr double kMotionLimit = 1'000'000;

int AddedMickeys(int mickeys, double more) {
  return static_cast<int>(std::clamp(static_cast<double>(mickeys) + more, -kMotionLimit, kMotionLimit));
}

}  // namespace

void TouchGestures::Take(const TouchPoint& point) {
  // Written as a negated test so that NaN, which fails every comparison, is turned away too.
  if (!(std::abs(point.xCss) <= kFarthestCss && std::abs(point.yCss) <= kFarthestCss)) return;
  switch (point.phase) {
    case TouchPhase::Down:
      FingerDown(point);
      break;
    case TouchPhase::Move:
      if (Finger* finger = Find(point.id)) {
        finger->x = point.xCss;
        finger->y = point.yCss;
        FingersMoved();
      }
      break;
    case TouchPhase::Cancel:
      // Cleared first, because FingerUp counts the tap.
      mayBeTap_ = false;
      FingerUp(point);
      break;
    case TouchPhase::Up:
      FingerUp(point);
      break;
  }
}

TouchGestures::Finger* TouchGestures::Find(int id) {
  for (std::size_t i = 0; i < fingerCount_; ++i) {
    if (fingers_[i].id == id) return &fingers_[i];
  }
  return nullptr;
}

void TouchGestures::FingerDown(const TouchPoint& point) {
  if (Find(point.id) != nullptr || fingerCount_ == kFingersKept) return;
  if (fingerCount_ == 0) {
    firstDownMs_ = point.timeMs;
    mayBeTap_ = true;
    gesture_ = Gesture::Starting;
  }
  fingers_[fingerCount_++] = Finger{point.id, point.xCss, point.yCss};
  // Another finger makes another gesture, from where the fingers are now.
  if (gesture_ != Gesture::Ending) Restart();
}

void TouchGestures::FingerUp(const TouchPoint& point) {
  Finger* finger = Find(point.id);
  if (finger == nullptr) return;
  *finger = fingers_[--fingerCount_];
  // Letting go here puts later motion in a frame without buttons, even while other fingers stay
  // down.
  Hold(0);
  if (fingerCount_ > 0) {
    // The fingers left behind would start a gesture nobody meant.
    gesture_ = Gesture::Ending;
    return;
  }
  // Timed from the first finger down to the last one up, so two fingers tapping together count as
  // one tap.
  if (mayBeTap_ && point.timeMs - firstDownMs_ <= kLongestTapMs) ++taps_;
  gesture_ = Gesture::None;
}

void TouchGestures::Restart() {
  gesture_ = Gesture::Starting;
  Hold(0);
  centreX_ = CentreX();
  centreY_ = CentreY();
  spread_ = Spread();
}

void TouchGestures::FingersMoved() {
  const double x = CentreX(), y = CentreY(), spread = Spread();
  const double dx = x - centreX_, dy = y - centreY_, dSpread = spread - spread_;
  if (gesture_ == Gesture::Ending || gesture_ == Gesture::Starting) {
    const double travelled = std::max(std::hypot(dx, dy), std::abs(dSpread));
    // The reference point stays put here, so slow motion adds up: 5 pixels and then 4 more the
    // same way make 9, past the slop of 8.
    if (travelled < kSlopCssPixels) return;
    mayBeTap_ = false;
    if (gesture_ == Gesture::Ending) return;
    // The motion so far only decides the gesture: it starts from here, with no jump.
    if (fingerCount_ == 2) {
      // Two fingers each moving 10 pixels apart leave the centre still and change the spread by
      // 20: a pinch. Both moving 10 the same way shift only the centre: a turn.
      gesture_ = std::abs(dSpread) > std::hypot(dx, dy) ? Gesture::Pinching : Gesture::TurningTwo;
    } else if (fingerCount_ == 1 && !panning_) {
      gesture_ = Gesture::Turning;
    } else {
      gesture_ = Gesture::Panning;
    }
    StartGesture();
  } else if (gesture_ == Gesture::Pinching) {
    Move(0, dSpread);
  } else if (gesture_ != Gesture::None) {
    Move(dx, dy);
  }
  centreX_ = x;
  centreY_ = y;
  spread_ = spread;
}

void TouchGestures::StartGesture() {
  switch (gesture_) {
    case Gesture::Turning:
      Hold(kLeft);
      break;
    case Gesture::TurningTwo:
      Hold(kRight);
      break;
    case Gesture::Pinching:
      Hold(kMiddle);
      break;
    default:
      Hold(0);
      break;
  }
}

double TouchGestures::CentreX() const {
  double sum = 0;
  for (std::size_t i = 0; i < fingerCount_; ++i) sum += fingers_[i].x;
  return fingerCount_ == 0 ? 0 : sum / static_cast<double>(fingerCount_);
}

double TouchGestures::CentreY() const {
  double sum = 0;
  for (std::size_t i = 0; i < fingerCount_; ++i) sum += fingers_[i].y;
  return fingerCount_ == 0 ? 0 : sum / static_cast<double>(fingerCount_);
}

// The distance of the first two fingers, the ones a pinch is made with.
double TouchGestures::Spread() const {
  if (fingerCount_ < 2) return 0;
  return std::hypot(fingers_[1].x - fingers_[0].x, fingers_[1].y - fingers_[0].y);
}

void TouchGestures::Hold(int buttons) {
  TouchMouseFrame& open = frames_[frameCount_ - 1];
  if (open.buttons == buttons) return;
  // The fraction left over belongs to the old buttons and must not leak into the next gesture.
  pendingX_ = pendingY_ = 0;
  // A frame without motion can simply change its buttons. With motion in it, it has to stay as it
  // is: 30 mickeys dragged with the left button, then a lift, give one read of 30 with button 1
  // and a next one with none.
  if (open.dxMickeys == 0 && open.dyMickeys == 0) {
    open.buttons = buttons;
    return;
  }
  if (frameCount_ == kFramesKept) {
    // The oldest two reads become one: the motion, with the later buttons.
    frames_[1].dxMickeys = AddedMickeys(frames_[1].dxMickeys, frames_[0].dxMickeys);
    frames_[1].dyMickeys = AddedMickeys(frames_[1].dyMickeys, frames_[0].dyMickeys);
    PopOldest();
  }
  frames_[frameCount_++] = TouchMouseFrame{0, 0, buttons};
}

void TouchGestures::PopOldest() {
  for (std::size_t i = 1; i < frameCount_; ++i) frames_[i - 1] = frames_[i];
  --frameCount_;
}

// Counted in whole mickeys as it comes, the way the driver counted a mouse.
void TouchGestures::Move(double dxCss, double dyCss) {
  pendingX_ += dxCss * kMickeysPerCssPixel;
  pendingY_ += dyCss * kMickeysPerCssPixel;
  // Half a CSS pixel is 1.5 mickeys: 1 is counted and 0.5 waits, so the next half pixel makes 2.
  const double wholeX = std::trunc(pendingX_), wholeY = std::trunc(pendingY_);
  pendingX_ -= wholeX;
  pendingY_ -= wholeY;
  TouchMouseFrame& open = frames_[frameCount_ - 1];
  open.dxMickeys = AddedMickeys(open.dxMickeys, wholeX);
  open.dyMickeys = AddedMickeys(open.dyMickeys, wholeY);
}

int TouchGestures::TakeTaps() {
  const int taps = taps_;
  taps_ = 0;
  return taps;
}

TouchMouseFrame TouchGestures::TakeMouseFrame() {
  const TouchMouseFrame frame = frames_[0];
  if (frameCount_ > 1) {
    PopOldest();
  } else {
    // The last frame stays in the queue with its buttons, so a finger at rest still holds them at
    // the next read.
    frames_[0].dxMickeys = frames_[0].dyMickeys = 0;
  }
  return frame;
}

void TouchGestures::ForgetMotion() {
  // The newest buttons survive, as the fingers may still be holding them.
  frames_[0] = TouchMouseFrame{0, 0, frames_[frameCount_ - 1].buttons};
  frameCount_ = 1;
  pendingX_ = pendingY_ = 0;
}

}  // namespace platform::web
