#pragma once
// The machine's monitor, keyboard and mouse in a web page, paced at the EGA's
// 60 Hz by the page's clock, the browser given its turn between pictures.

#include <emscripten/html5.h>

#include <deque>

#include "host/gamepad_input.h"
#include "host/key_await.h"
#include "host/mouse_capture.h"
#include "host/web/canvas_view.h"
#include "host/web/page_pacer.h"
#include "host/web/touch_gestures.h"
#include "machine/backend.h"
#include "machine/mouse_driver.h"

namespace platform::web {

// The machine's monitor, keyboard and mouse in a web page. It shows what the
// display shows at every page copy onto the displayed page, every change of
// mode or displayed page and every key wait, paced at the EGA's 60 Hz by the
// page's clock; between pictures it gives the browser its turn, and the
// key and mouse events that came meanwhile go to the machine at the next
// pump. A click on the picture takes the mouse (pointer lock, raw motion
// counted as mickeys); Esc gives it back, the browser's way, and the program
// never sees that Esc. Alt+Enter is the page's: fullscreen. Fingers on the
// picture are the mouse too (touch_gestures.h), read by read; a tap is a key
// where the program looks for one (key_await.h), and nothing elsewhere.
class WebBackend final : public Backend {
 public:
  // Listens to the page's keyboard and the canvas's mouse from now on; the
  // mouse's motion and buttons go to `mouse` while the page has the mouse.
  explicit WebBackend(CountingMouseDriver& mouse, double frameRateHz = PagePacer::kEgaRefreshHz);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void PageCopied(Machine& machine, PageCopy copy) override;
  void ScreenChanged(Machine& machine) override;
  void Pump(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  void KeyTaken(Machine& machine, Key key) override;

  // The driver the program is to call: the counting one, with the fingers'
  // motion and buttons put in before each read.
  MouseDriver& ProgramMouse() { return programMouse_; }

  // Puts the screen on the canvas now, unpaced (the last screen of a run).
  void ShowNow(Machine& machine);
  // Lets the mouse go and stops listening: the run is over.
  void Stop();

 private:
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnMouseMove(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnPointerLockChange(int type, const EmscriptenPointerlockChangeEvent* event, void* self);
  static EM_BOOL OnPointerLockError(int type, const void* reserved, void* self);

  class TouchedMouse final : public MouseDriver {
   public:
    explicit TouchedMouse(WebBackend& backend) : backend_(backend) {}
    void Interrupt33(MouseRegisters& registers) override;

   private:
    WebBackend& backend_;
  };

  void Listen(bool on);
  void TakeTouchInput(Machine& machine);
  void TakeTouchEntry(Machine& machine, const double* entry);
  void BeforeMouseRead();
  void Present(Machine& machine);
  void SetCaptured(bool captured);
  // A frame of the pads as they stand, at each picture and each display frame
  // of a key wait.
  void TakePads();

  CountingMouseDriver& mouse_;
  MouseCapture capture_;
  TouchGestures gestures_;
  TouchedMouse programMouse_{*this};
  int touchButtons_ = 0;  // what the fingers last held in the driver
  KeyAwait keyAwait_{mouse_};
  GamepadInput gamepadInput_{capture_, keyAwait_};
  bool padsThere_ = false;  // a pad was there at the last look
  PagePacer pacer_;
  std::deque<KeyStroke> typed_;
  bool listening_ = false;

  bool lockRefused_ = false;  // no pointer lock here: the page's own mouse events stand in

  // The screen of this key wait is on the canvas: until the wait ends, the
  // program draws nothing, and the frames that pass need no picture.
  bool waitShown_ = false;

  CanvasView view_;
};

}  // namespace platform::web
