/*
 * Joins the C++ program to the page: each kel_ function is JavaScript held in a macro, and the
 * plain functions at the end wrap them for the rest of the program. Calls go outward to optional
 * hooks on Module, such as onPaint or onExit, and a hook the page hasn't set is skipped. The two
 * waits suspend the C++ caller until a promise resolves, so browser events and handlers run in
 * between. The view of the picture in program memory is kept on Module from one paint to the next.
 */
#include "host/web/page_bridge.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

namespace platform::web {
namespace {

// clang-format off
EM_JS(void, kel_paint_canvas, (const std::uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById('screen');
  if (!canvas) return;
  if (canvas.width !== width || canvas.height !== height) {
    // Setting either side clears a canvas even when the value is the same, so it is done only on a
    // change.
    canvas.width = width;
    canvas.height = height;
  }
  // The picture is read where the program wrote it, not copied first; the
  // view is made again when the memory has grown (its old buffer is gone)
  // or the picture moved.
  const image = Module.kelImage;
  if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
      image.width !== width || image.height !== height) {
    // The pointer serves as a byte offset into the heap, and 640 x 350 pixels span 896000 bytes.
    // Later paints reuse this object and still show new pixels, because it looks at the heap
    // itself.
    Module.kelImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  }
  canvas.getContext('2d').putImageData(Module.kelImage, 0, 0);
  if (Module.onPaint) Module.onPaint();
});

EM_JS(void, kel_picture_shown, (), {
  if (Module.onPicture) Module.onPicture();
});

// UTF8ToString makes a JavaScript string of its own, so the page may keep the text after the C++
// buffer changes.
EM_JS(void, kel_screen_text_changed, (const char* text), {
  if (Module.onScreenText) Module.onScreenText(UTF8ToString(text));
});

// The arguments are device pixels and styles take CSS pixels: at a ratio of 2, a left of 300
// becomes 150px.
EM_JS(void, kel_place_canvas, (int left, int top, int width, int height), {
  const canvas = document.getElementById('screen');
  if (!canvas) return;
  const ratio = window.devicePixelRatio || 1;
  canvas.style.left = (left / ratio) + 'px';
  canvas.style.top = (top / ratio) + 'px';
  canvas.style.width = (width / ratio) + 'px';
  canvas.style.height = (height / ratio) + 'px';
});

// The promise resolves with the timestamp that requestAnimationFrame hands its callback, and that
// becomes the returned double.
EM_ASYNC_JS(double, kel_wait_for_display_frame, (), {
  return await new Promise(resolve => requestAnimationFrame(resolve));
});

// The page's own handlers have run by the time the wait ends: it ends in a
// task of its own, after the event that woke it.
EM_ASYNC_JS(void, kel_wait_for_input, (), {
  await new Promise(resolve => {
    const events = ['keydown', 'mousedown', 'resize', 'visibilitychange', 'pointerlockchange'];
    const wake = () => {
      clearTimeout(timer);
      for (const name of events) window.removeEventListener(name, wake);
      setTimeout(resolve, 0);
    };
    const timer = setTimeout(wake, 1000);
    for (const name of events) window.addEventListener(name, wake);
  });
});

// Does nothing when the canvas already holds the lock, so repeated calls are harmless.
EM_JS(void, kel_request_pointer_lock, (), {
  const canvas = document.getElementById('screen');
  if (!canvas || document.pointerLockElement === canvas) return;
  // Raw motion, past the system's acceleration, where the browser has it.
  let request;
  try {
    request = canvas.requestPointerLock({unadjustedMovement: true});
  } catch (error) {
    request = undefined;
  }
  if (request && request.catch) {
    // A browser may refuse the raw-motion option by rejecting the promise, so the lock is asked
    // for once more without it. The second rejection is swallowed, or it would surface as an
    // unhandled one. Browsers that return no promise never get here.
    request.catch(() => {
      const again = canvas.requestPointerLock();
      if (again && again.catch) again.catch(() => {});
    });
  }
});

EM_JS(void, kel_exit_pointer_lock, (), {
  if (document.pointerLockElement) document.exitPointerLock();
});

// preventScroll keeps the page from jumping to the canvas when it takes the focus.
EM_JS(void, kel_focus_canvas, (), {
  const canvas = document.getElementById('screen');
  window.focus();
  if (canvas && document.activeElement !== canvas) canvas.focus({preventScroll: true});
});

EM_JS(int, kel_button_has_focus, (), {
  return document.activeElement && document.activeElement.tagName === 'BUTTON' ? 1 : 0;
});

EM_JS(void, kel_toggle_fullscreen, (), {
  if (Module.toggleFullscreen) Module.toggleFullscreen();
});

EM_JS(double, kel_device_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(double, kel_page_width, (), { return document.documentElement.clientWidth; });
EM_JS(double, kel_page_height, (), { return document.documentElement.clientHeight; });
EM_JS(void, kel_replay_finished, (const char* hashes, double workMs, double pageCopies), {
  if (Module.onReplay) Module.onReplay(UTF8ToString(hashes), workMs, pageCopies);
});
// The page's own choice of mode: no word of the command tail can make it.
EM_JS(int, kel_page_asks_for_replay, (), {
  return Module.replay === true ? 1 : 0;
});
EM_JS(void, kel_page_run_ended, (int status), {
  if (Module.onExit) Module.onExit(status);
});
// clang-format on

}  // namespace

void PaintCanvas(const std::uint8_t* rgba, int width, int height) { kel_paint_canvas(rgba, width, height); }
void PictureShown() { kel_picture_shown(); }
void ScreenTextChanged(const char* text) { kel_screen_text_changed(text); }
void PlaceCanvas(int left, int top, int width, int height) { kel_place_canvas(left, top, width, height); }
double WaitForDisplayFrame() { return kel_wait_for_display_frame(); }
void WaitForInput() { kel_wait_for_input(); }
double PageClockMs() { return emscripten_get_now(); }
void RequestPointerLock() { kel_request_pointer_lock(); }
void ExitPointerLock() { kel_exit_pointer_lock(); }
void FocusCanvas() { kel_focus_canvas(); }
bool ButtonHasFocus() { return kel_button_has_focus() != 0; }
void ToggleFullscreen() { kel_toggle_fullscreen(); }
double DevicePixelRatio() { return kel_device_pixel_ratio(); }
// Both sides are in CSS pixels and leave out a scroll bar; multiply by DevicePixelRatio for device
// pixels.
void PageSize(double& width, double& height) {
  width = kel_page_width();
  height = kel_page_height();
}
void ReplayFinished(const char* hashes, double workMs, double pageCopies) {
  kel_replay_finished(hashes, workMs, pageCopies);
}
bool PageAsksForReplay() { return kel_page_asks_for_replay() != 0; }
void PageRunEnded(int status) { kel_page_run_ended(status); }

}  // namespace platform::web
