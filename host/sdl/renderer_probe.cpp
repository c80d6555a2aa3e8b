#include "host/sdl/renderer_probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/sdl/sdl_handles.h"
#include "host/sdl/x11_server.h"

namespace platform::sdl {
namespace {

// An OpenGL driver takes a moment to start; one that hangs is not waited for.
constexpr int kAnswerWaitMs = 5000;

// The child's whole work: one hidden window, one renderer, one letter.
char AskSdl() {
  try {
    const VideoSubsystem video;
    WindowPtr window(SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN));
    if (!window) return 'U';
    RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) return 'U';
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer.get(), &info) != 0) return 'U';
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || RendersInSoftware(info) ? 'P' : 'G';
  } catch (...) {
    return 'U';
  }
}

// SDL will speak to the X server of $DISPLAY: no other driver is asked for,
// and no Wayland display is there to be chosen before it.
bool WillUseX11() {
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (driver == nullptr || std::string_view(driver).rfind("x11", 0) == 0) &&
         (wayland == nullptr || *wayland == '\0');
}

}  // namespace

RendererKind ProbeRendererInChild() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return RendererKind::Unknown;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return RendererKind::Unknown;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return RendererKind::Unknown;
  }
  if (child == 0) {
    // The child answers and ends at once: none of the parent's exit work
    // (buffered output, handlers) may run twice.
    close(pipeEnds[0]);
    const char answer = AskSdl();
    const ssize_t written = write(pipeEnds[1], &answer, 1);
    _exit(written == 1 ? 0 : 1);
  }
  close(pipeEnds[1]);
  char answer = 'U';
  pollfd readable{pipeEnds[0], POLLIN, 0};
  if (poll(&readable, 1, kAnswerWaitMs) != 1 || read(pipeEnds[0], &answer, 1) != 1) {
    answer = 'U';
    kill(child, SIGKILL);
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return answer == 'G' ? RendererKind::GraphicsCard : answer == 'P' ? RendererKind::Processor : RendererKind::Unknown;
}

// An X server without direct rendering (a virtual one such as Xvfb, a
// remote one) has OpenGL only on the processor: that needs no child, and
// saves the start the child's loading of the emulated driver.
RendererKind ProbeRenderer() {
  if (WillUseX11() && X11ServerRendersOnACard() == false) return RendererKind::Processor;
  return ProbeRendererInChild();
}

bool RendersInSoftware(const SDL_RendererInfo& info) {
  const std::string_view name = info.name != nullptr ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return false;
  GetString getString = nullptr;
  static_assert(sizeof getString == sizeof address);
  std::memcpy(&getString, &address, sizeof getString);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* renderer = getString(kGlRenderer);
  if (renderer == nullptr) return false;
  const std::string text(reinterpret_cast<const char*>(renderer));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (text.find(soft) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform::sdl
