// The viewer in a window: build/kelmorandite [command-line tail]. The words
// after the program's name, joined with blanks, are the DOS command tail.

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/run_end.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/window_settings.h"

namespace {

// The exit status both when the session cannot be made and when the window fails during the run.
constexpr int kStatusNoWindow = 1;

// Leaves out argv[0], so a colon in the program's own path cannot make start-up skip the intro.
// The words "a" and "b:" give "a b:", and no words give an empty string.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::sdl::WindowSettings settings = platform::sdl::SettingsFromEnvironment();
  for (const std::string& warning : settings.warnings) std::cerr << "kelmorandite: " << warning << '\n';

  // Declared outside the try blocks because the run and Finish both need the session after it is
  // made.
  std::unique_ptr<platform::sdl::SdlSession> session;
  try {
    session = std::make_unique<platform::sdl::SdlSession>(settings, CommandLine(argc, argv));
  } catch (const platform::sdl::SdlError& error) {
    std::cerr << "kelmorandite: cannot open a window: " << error.what() << '\n';
    return kStatusNoWindow;
  } catch (const std::exception& error) {
    std::cerr << "kelmorandite: " << error.what() << '\n';
    return kStatusNoWindow;
  }

  int status = 0;
  bool programEnded = true;
  try {
    // The program refers to the session's machine and is destroyed at the end of this block,
    // before Finish is called.
    app::Program program(session->GetMachine());
    const platform::RunEnd end = program.Run();
    status = end.status;
    // Run also returns for stops from outside, such as a closed window; the cause tells those from
    // the program's own end.
    programEnded = end.cause == platform::StopCause::ProgramEnd;
    if (!end.message.empty()) std::cerr << "kelmorandite: " << end.message << '\n';
  } catch (const platform::sdl::SdlError& error) {
    std::cerr << "kelmorandite: the window failed: " << error.what() << '\n';
    status = kStatusNoWindow;
  }
  // Reached after a window failure too, since the handler above records the status and does not
  // return.
  session->Finish(std::cout, programEnded);
  return status;
}
