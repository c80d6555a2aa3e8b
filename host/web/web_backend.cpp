#include "host/web/web_backend.h"

#include "host/web/page_bridge.h"
#include "host/web/page_keys.h"
#include "machine/machine.h"

namespace platform::web {
namespace {

const char* const kDocument = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;

// The DOM's button numbers as the driver's bits: 0 left, 1 middle, 2 right.
int ButtonBit(unsigned short button) {
  switch (button) {
    case 0:
      return 1;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

WebBackend::WebBackend(CountingMouseDriver& mouse, double frameRateHz) : capture_(mouse), pacer_(frameRateHz) {
  Listen(true);
}

WebBackend::~WebBackend() { Stop(); }

void WebBackend::Stop() {
  SetCaptured(false);
  Listen(false);
}

void WebBackend::Listen(bool on) {
  if (listening_ == on) return;
  listening_ = on;
  void* self = on ? this : nullptr;
  emscripten_set_keydown_callback(kDocument, self, EM_TRUE, on ? OnKeyDown : nullptr);
  emscripten_set_mousedown_callback(kCanvasSelector, self, EM_TRUE, on ? OnMouseButton : nullptr);
  emscripten_set_mouseup_callback(kDocument, self, EM_TRUE, on ? OnMouseButton : nullptr);
  emscripten_set_mousemove_callback(kDocument, self, EM_TRUE, on ? OnMouseMove : nullptr);
  emscripten_set_pointerlockchange_callback(kDocument, self, EM_TRUE, on ? OnPointerLockChange : nullptr);
  emscripten_set_pointerlockerror_callback(kDocument, self, EM_TRUE, on ? OnPointerLockError : nullptr);
}

// ---------------------------------------------------------------- input

EM_BOOL WebBackend::OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  if (backend.capture_.Captured() && std::string_view(event->key) == "Escape") {
    // The browser's way to give the mouse back; where the pointer lock is
    // on, the browser has already let it go and the page never sees the key.
    backend.SetCaptured(false);
    return EM_TRUE;
  }
  const PageKeyAction action = TranslateKeyDown(
      BrowserKeyDown{event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0,
                     event->repeat != 0, backend.capture_.Captured(), ButtonHasFocus()});
  if (action.command == PageCommand::ToggleFullscreen) ToggleFullscreen();
  if (action.stroke) backend.typed_.push_back(*action.stroke);
  return action.taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebBackend::OnMouseButton(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  const int bit = ButtonBit(event->button);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    // The press is kept from the browser (no middle-button scrolling, no
    // drag), and with it the focus it would have moved: the page moves it,
    // so that in a frame the keys follow the click.
    FocusCanvas();
    if (backend.capture_.ButtonDown(bit) == MouseCapture::Press::TakesTheMouse) {
      if (backend.lockRefused_) {
        backend.SetCaptured(true);
      } else {
        RequestPointerLock();
      }
    }
    return EM_TRUE;
  }
  backend.capture_.ButtonUp(bit);
  return backend.capture_.Captured() ? EM_TRUE : EM_FALSE;
}

// The driver counts the motion as it comes, as its interrupt handler did.
EM_BOOL WebBackend::OnMouseMove(int, const EmscriptenMouseEvent* event, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  if (!backend.capture_.Captured()) return EM_FALSE;
  backend.capture_.Move(static_cast<double>(event->movementX), static_cast<double>(event->movementY));
  return EM_TRUE;
}

EM_BOOL WebBackend::OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  backend.SetCaptured(event->isActive != 0);
  return EM_TRUE;
}

// Without a pointer lock (a page in a frame that may not have it, a browser
// that refuses it) the page takes the mouse on its own: the same events,
// with the motion the browser reports.
EM_BOOL WebBackend::OnPointerLockError(int, const void*, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  backend.lockRefused_ = true;
  backend.SetCaptured(true);
  return EM_TRUE;
}

void WebBackend::SetCaptured(bool captured) {
  if (capture_.Set(captured) && !captured) ExitPointerLock();
}

void WebBackend::Pump(Machine& machine) {
  while (!typed_.empty()) {
    const KeyStroke stroke = typed_.front();
    typed_.pop_front();
    machine.KeyDown(stroke);
  }
}

// ---------------------------------------------------------------- output

void WebBackend::PageCopied(Machine& machine, PageCopy copy) {
  if (copy == PageCopy::OntoShownPage) Present(machine);
}

void WebBackend::ScreenChanged(Machine& machine) { Present(machine); }

// The picture waits for its tick, the browser has its turn meanwhile, and the
// input that came goes in.
void WebBackend::Present(Machine& machine) {
  waitShown_ = false;
  pacer_.PictureReady(PageClockMs());
  while (!pacer_.ShowAt(WaitForDisplayFrame())) {
    Pump(machine);
    // A caught F1 cuts the wait short: its handler runs at the next boundary.
    if (machine.TrapPending()) break;
  }
  view_.Show(machine.display);
  Pump(machine);
}

// A key wait shows its screen once, at a display frame; after that it rests
// until input may have come (the page follows its own size meanwhile), so
// that a screen that waits costs the browser next to nothing.
void WebBackend::WaitForKey(Machine& machine) {
  if (waitShown_) {
    WaitForInput();
  } else {
    view_.Show(machine.display);
    waitShown_ = true;
    WaitForDisplayFrame();
  }
  Pump(machine);
}

// The wait is over: the program draws again.
void WebBackend::KeyTaken(Machine&, Key) { waitShown_ = false; }

void WebBackend::ShowNow(Machine& machine) { view_.Show(machine.display); }

}  // namespace platform::web
