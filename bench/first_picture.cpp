// How long a program takes from its start to its first picture on the X
// server, for tools/measure_window_start.sh: speed is measured there.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr unsigned long kLightGrey = 0xAAAAAA;
constexpr int kGiveUpMs = 10'000;

bool ShowsLightGrey(Display* display, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  for (int y = 0; y < height && !found; y += 2) {
    for (int x = 0; x < width && !found; ++x) found = (XGetPixel(image, x, y) & 0xFFFFFF) == kLightGrey;
  }
  XDestroyImage(image);
  return found;
}

}  // namespace

// first_picture COMMAND... starts the command and looks at the screen's
// upper half every millisecond until a pixel of the help screen's light
// grey (0xAAAAAA) is there, prints the milliseconds and ends the command.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND...\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: no X display\n", argv[0]);
    return 1;
  }
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display)) / 2;
  if (ShowsLightGrey(display, width, height)) {
    std::fprintf(stderr, "%s: the screen shows light grey already\n", argv[0]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int waited = 0;
  bool shown = false;
  while (!shown && waited < kGiveUpMs && waitpid(child, nullptr, WNOHANG) == 0) {
    shown = ShowsLightGrey(display, width, height);
    if (!shown) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++waited;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!shown) {
    std::fprintf(stderr, "%s: no picture from %s\n", argv[0], argv[1]);
    return 1;
  }
  std::printf("%.1f\n", ms);
  return 0;
}
