#include "host/web/web_backend.h"

#include <cmath>

#include "host/web/page_bridge.h"
#include "host/web/page_gamepads.h"
#include "host/web/page_keys.h"
#include "machine/machine.h"
#include "machine/pc_keys.h"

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

WebBackend::WebBackend(CountingMouseDriver& mouse, double frameRateHz)
    : mouse_(mouse), capture_(mouse), pacer_(frameRateHz) {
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

// The fingers and the touch bar, as the page queued them.
void WebBackend::TakeTouchInput(Machine& machine) {
  constexpr int kBatch = 64;
  double entries[kBatch * kTouchEntrySize];
  int count = 0;
  do {
    count = platform::web::TakeTouchInput(entries, kBatch);
    for (int i = 0; i < count; ++i) TakeTouchEntry(machine, entries + i * kTouchEntrySize);
  } while (count == kBatch);
  const int taps = gestures_.TakeTaps();
  if (!keyAwait_.KeyAwaited()) return;
  for (int i = 0; i < taps; ++i) machine.KeyDown(StrokeFor(NamedKey::Space, KeyModifiers{}));
  gestures_.ForgetMotion();
}

static_assert(static_cast<int>(TouchInput::Down) == static_cast<int>(TouchPhase::Down) &&
                  static_cast<int>(TouchInput::Move) == static_cast<int>(TouchPhase::Move) &&
                  static_cast<int>(TouchInput::Up) == static_cast<int>(TouchPhase::Up) &&
                  static_cast<int>(TouchInput::Cancel) == static_cast<int>(TouchPhase::Cancel),
              "the page's pointer entries are the gestures' phases");

void WebBackend::TakeTouchEntry(Machine& machine, const double* entry) {
  if (!(entry[0] >= 0 && entry[0] <= static_cast<double>(TouchInput::Panning))) return;
  const auto what = static_cast<TouchInput>(static_cast<int>(entry[0]));
  // Pointer ids are small whole numbers; anything else is no pointer of this page.
  if (!(std::abs(entry[1]) < 1e9)) return;
  const int value = static_cast<int>(entry[1]);
  switch (what) {
    case TouchInput::Down:
    case TouchInput::Move:
    case TouchInput::Up:
    case TouchInput::Cancel:
      gestures_.Take(TouchPoint{value, static_cast<TouchPhase>(what), entry[2], entry[3], entry[4]});
      break;
    case TouchInput::Key:
      // The bar's "+", "-" and "F1", typed as the keyboard types them.
      if (value == 0 || value == 1) machine.KeyDown(StrokeForCharacter(value == 0 ? '+' : '-', KeyModifiers{}));
      if (value == 2) machine.KeyDown(StrokeFor(NamedKey::F1, KeyModifiers{}));
      break;
    case TouchInput::Panning:
      gestures_.SetPanning(value != 0);
      break;
  }
}

// Each read takes the fingers' next frame: the motion, with the buttons it was made with.
void WebBackend::BeforeMouseRead() {
  const TouchMouseFrame frame = gestures_.TakeMouseFrame();
  if (frame.buttons != touchButtons_) {
    touchButtons_ = frame.buttons;
    mouse_.SetButtons(frame.buttons);
  }
  mouse_.AddMotion(frame.dxMickeys, frame.dyMickeys);
}

void WebBackend::TouchedMouse::Interrupt33(MouseRegisters& registers) {
  if (registers.ax == 0x0B) backend_.BeforeMouseRead();
  backend_.mouse_.Interrupt33(registers);
}

void WebBackend::Pump(Machine& machine) {
  TakeTouchInput(machine);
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
  keyAwait_.PictureShown();
  pacer_.PictureReady(PageClockMs());
  while (!pacer_.ShowAt(WaitForDisplayFrame())) {
    Pump(machine);
    // A caught F1 cuts the wait short: its handler runs at the next boundary.
    if (machine.TrapPending()) break;
  }
  TakePads();
  view_.Show(machine.display);
  Pump(machine);
}

// A key wait shows its screen once, at a display frame; after that it rests
// until input may have come (the page follows its own size meanwhile), so
// that a screen that waits costs the browser next to nothing.
void WebBackend::WaitForKey(Machine& machine) {
  keyAwait_.KeyWait();
  if (waitShown_) {
    // A pad has no events to wake the wait: with one there, the wait looks
    // at it every display frame, as each picture does (a screen that shows
    // no pictures reads no mouse, and its Start is a key).
    if (padsThere_) {
      WaitForDisplayFrame();
    } else {
      WaitForInput();
    }
  } else {
    view_.Show(machine.display);
    waitShown_ = true;
    WaitForDisplayFrame();
  }
  TakePads();
  Pump(machine);
}

// The pads' keys go in at the next pump, with the keyboard's. Kept out of
// line: the two waits that call it are rewritten by Asyncify, and a copy in
// each would cost the site's budget twice.
[[gnu::noinline]] void WebBackend::TakePads() {
  const std::optional<GamepadState> pads = ReadPagePads();
  padsThere_ = pads.has_value();
  const GamepadFrame frame = gamepadInput_.Frame(pads.value_or(GamepadState{}));
  for (const KeyStroke& key : frame.Keys()) typed_.push_back(key);
}

// The wait is over: the program draws again.
void WebBackend::KeyTaken(Machine&, Key) { waitShown_ = false; }

void WebBackend::ShowNow(Machine& machine) { view_.Show(machine.display); }

}  // namespace platform::web
