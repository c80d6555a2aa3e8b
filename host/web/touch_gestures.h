#pragma once
// Fingers on the picture as the program's mouse and keys: a drag turns, two
// fingers turn the other way or zoom, three pan, a tap is a key.

#include <array>
#include <cstddef>

namespace platform::web {

// A cancelled touch (the browser took it for a gesture of its own) ends as
// one lifted, but is never a tap.
enum class TouchPhase { Down, Move, Up, Cancel };

// One pointer event of a finger or a pen, in the page's CSS pixels.
struct TouchPoint {
  int id = 0;
  TouchPhase phase = TouchPhase::Down;
  double xCss = 0;
  double yCss = 0;
  double timeMs = 0;
};

// What one of the program's mouse reads is to find: the motion made while
// the buttons were held.
struct TouchMouseFrame {
  int dxMickeys = 0;
  int dyMickeys = 0;
  int buttons = 0;  // the driver's bits: left 1, right 2, middle 4

  bool operator==(const TouchMouseFrame&) const = default;
};

// Fingers on the picture as the program's mouse and keys. One finger
// dragging holds the left button, two the right one, and two that pinch the
// middle one with the change of their distance as vertical motion (nearer as
// they spread); three fingers, or one while panning is switched on, move
// with no button. A gesture starts only once the fingers have moved past a
// few pixels, so that a finger put down is no motion and no button; a
// finger lifted ends it, and the next starts when every finger is up. A
// touch that never moved and was lifted soon is a tap.
class TouchGestures {
 public:
  // A full-width swipe across a phone held upright (390 CSS pixels) turns
  // about as far as a drag across the window at its usual 1280 pixels, one
  // mickey a pixel.
  static constexpr double kMickeysPerCssPixel = 3.0;
  // Less motion than this is a finger resting, or tapping.
  static constexpr double kSlopCssPixels = 8.0;
  static constexpr double kLongestTapMs = 500.0;

  void Take(const TouchPoint& point);
  // The bar's Pan: one finger moves with no button.
  void SetPanning(bool panning) { panning_ = panning; }

  // The taps since the last call.
  int TakeTaps();
  // What the program's next mouse read is to find. A change of the buttons
  // comes in the read after the one that takes the motion made before it,
  // so that no motion is read with the buttons of another gesture.
  TouchMouseFrame TakeMouseFrame();
  // The program reads no mouse (it waits for a key): the motion so far would
  // only reach a later read, and is dropped.
  void ForgetMotion();

 private:
  enum class Gesture { None, Starting, Turning, TurningTwo, Pinching, Panning, Ending };
  struct Finger {
    int id;
    double x;
    double y;
  };

  void FingerDown(const TouchPoint& point);
  void FingerUp(const TouchPoint& point);
  void FingersMoved();
  void StartGesture();
  void Restart();
  double CentreX() const;
  double CentreY() const;
  double Spread() const;
  void Hold(int buttons);
  void PopOldest();
  void Move(double dxCss, double dyCss);

  Finger* Find(int id);

  // The fingers down, the first ones a hand can put; more are not counted.
  static constexpr std::size_t kFingersKept = 10;
  std::array<Finger, kFingersKept> fingers_{};
  std::size_t fingerCount_ = 0;
  Gesture gesture_ = Gesture::None;
  bool panning_ = false;
  // Where the gesture's fingers were when it started, or at its last motion.
  double centreX_ = 0, centreY_ = 0, spread_ = 0;
  bool mayBeTap_ = false;
  double firstDownMs_ = 0;
  int taps_ = 0;
  // The reads to come, oldest first, the last one open: a few button
  // changes within one picture. Parts of a mickey wait for the next motion.
  static constexpr std::size_t kFramesKept = 8;
  std::array<TouchMouseFrame, kFramesKept> frames_{};
  std::size_t frameCount_ = 1;
  double pendingX_ = 0, pendingY_ = 0;
};

}  // namespace platform::web
