#pragma once
// The few things the page does in JavaScript: the picture onto the canvas,
// the wait for the display's next frame, the pointer lock with raw motion,
// fullscreen. Everything else goes through Emscripten's HTML5 API.

#include <cstdint>

namespace platform::web {

// The page's element ids, shared with index.html.
inline constexpr const char* kCanvasSelector = "#screen";

// 640 x 350 RGBA pixels for the page, which shows them on its canvas at the
// page's size and keeps them to show again at a new size.
void PaintCanvas(const std::uint8_t* rgba, int width, int height);
// Tells the page that a picture has been shown, new or the same again, and
// after how many page copies.
void PictureShown(std::uint64_t pageCopies);
// Hands the page the words now on the screen, for its screen-reader text.
void ScreenTextChanged(const char* text);
// Yields to the browser until the display's next frame; returns the page's
// clock then, in milliseconds. No frame comes while the page is hidden, so
// the program rests.
double WaitForDisplayFrame();
// Yields to the browser until input may have come (a key, a click, a
// resize, the page shown again, a pad's first press) or, at the latest, a
// second has passed. A
// screen waiting for a key costs the browser nothing between.
void WaitForInput();
// The page's clock in milliseconds.
double PageClockMs();
// Asks for the pointer lock on the canvas, unaccelerated where the browser
// offers it; the answer comes as a pointer-lock change or error event.
void RequestPointerLock();
void ExitPointerLock();
// Gives the canvas the keyboard: into the frame, where the page is one.
void FocusCanvas();
// One of the page's buttons has the keyboard focus.
bool ButtonHasFocus();
// Fullscreen of the whole page on and off; called from a key handler, so
// that the browser sees the user's action.
void ToggleFullscreen();
// What the page queues for the program, kTouchEntrySize numbers an entry:
// what it is, a pointer's id or the entry's value, x and y in CSS pixels,
// the time in milliseconds. The pointer's entries are numbered as
// TouchPhase (touch_gestures.h); Key is the touch bar's "+" (0), "-" (1) or
// "F1" (2), Panning its Pan switched off (0) or on (1).
enum class TouchInput { Down, Move, Up, Cancel, Key, Panning };
inline constexpr int kTouchEntrySize = 5;
// Takes at most `capacity` of the entries queued since the last call into
// `entries`; gives how many.
int TakeTouchInput(double* entries, int capacity);
// Lines of the session's recording, for the page to save.
void RecordingWritten(const char* lines);
// Hands the replay hook's hash lines, its working time and its page copies
// to the page.
void ReplayFinished(const char* hashes, double workMs, double pageCopies);
// Whether the page started the program for its replay hook, rather than the demo.
bool PageAsksForReplay();
// Tells the page how the program ended.
void PageRunEnded(int status);

}  // namespace platform::web
