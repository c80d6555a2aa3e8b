#pragma once
// Whether SDL's renderer for a window would run on a graphics card, asked in
// a child process so that this one loads OpenGL only to use it.

#include <SDL.h>

namespace platform::sdl {

// Whether SDL's renderer for a window would run on a graphics card. Asking
// means making an OpenGL context, and an OpenGL emulated on the processor
// (a virtual X server's, a machine without a card) leaves its driver in the
// process for good: a dozen idle threads and tens of megabytes. So the
// question is put to a child process that opens a hidden window of its own,
// answers and ends; this process then loads OpenGL only to use it.
enum class RendererKind {
  GraphicsCard,
  Processor,  // SDL's software renderer, or OpenGL emulated on the processor
  Unknown,    // no answer (the child could not be made, or SDL is running here already)
};

// Before SDL's video starts in this process: a child forked now shares none
// of its connection to the screen.
RendererKind ProbeRendererInChild();

// OpenGL whose renderer is one of Mesa's processor-only drivers.
bool RendersInSoftware(const SDL_RendererInfo& info);

}  // namespace platform::sdl
