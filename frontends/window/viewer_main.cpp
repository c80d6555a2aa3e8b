// The viewer in a window: build/kelmorandite [command-line tail]. The words
// after the program's name, joined with blanks, are the DOS command tail;
// a command line of exactly --help, -h or --version is answered instead.

#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/information_request.h"
#include "frontends/window/viewer_icons.h"
#include "frontends/window/viewer_usage.h"
#include "host/sdl/kept_settings.h"
#include "host/sdl/save_folders.h"
#include "host/sdl/sdl_error.h"
#include "host/sdl/sdl_session.h"
#include "host/sdl/user_folders.h"
#include "host/sdl/window_settings.h"
#include "host/standard_descriptors.h"
#include "machine/run_end.h"

namespace {

constexpr int kStatusNoWindow = 1;
constexpr int kStatusOutputLost = 4;

std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

struct Settings {
  platform::sdl::WindowSettings window;
  platform::sdl::WindowKeeping keeping;
};

// The settings file first, then the environment over it: a launcher or a
// script sets a variable for one run. What cannot be used is told, and the
// defaults stand in for it.
Settings ReadSettings() {
  const platform::sdl::UserFolders userFolders = platform::sdl::UserFoldersOfThisProcess();
  std::string problem;
  platform::sdl::KeptSettings kept = platform::sdl::UsersKeptSettings(userFolders, problem);
  if (!problem.empty()) std::cerr << "kelmorandite: " << problem << '\n';
  platform::sdl::WindowSettings fromFile;
  kept.ApplyTo(fromFile);
  platform::sdl::WindowSettings settings = platform::sdl::SettingsFromEnvironment(std::move(fromFile));
  for (const std::string& warning : settings.warnings) std::cerr << "kelmorandite: " << warning << '\n';
  platform::sdl::SaveFolders folders = platform::sdl::SaveFoldersFor(settings, userFolders);
  return {std::move(settings), {std::move(folders), std::move(kept)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::OpenClosedStandardDescriptors()) {
    std::fputs("kelmorandite: cannot open /dev/null in place of a closed standard input, output or error\n", stderr);
    return kStatusOutputLost;
  }
  // A closed pipe on standard output, or a recording FIFO whose reader quit,
  // is a failed write, reported, rather than a silent death.
  signal(SIGPIPE, SIG_IGN);
  if (const auto answered = app::AnswerInformationRequest(std::vector<std::string>(argv + 1, argv + argc),
                                                          "kelmorandite", app::kViewerUsage, stdout, stderr)) {
    return *answered;
  }
  auto [settings, keeping] = ReadSettings();

  std::unique_ptr<platform::sdl::SdlSession> session;
  try {
    session = std::make_unique<platform::sdl::SdlSession>(
        settings, CommandLine(argc, argv), app::ViewerIcons(),
        std::vector<std::reference_wrapper<platform::MachineObserver>>{}, std::move(keeping));
  } catch (const platform::sdl::NoScreen& error) {
    std::cerr << "kelmorandite: cannot open the window: " << error.what()
              << "; set DISPLAY to a running X display, or use the headless runner kelmorandite-replay\n";
    if (settings.debug) std::cerr << "kelmorandite: " << error.Detail() << '\n';
    return kStatusNoWindow;
  } catch (const platform::sdl::SdlError& error) {
    std::cerr << "kelmorandite: cannot open a window: " << error.what() << '\n';
    return kStatusNoWindow;
  } catch (const platform::sdl::RecordingRefused& error) {
    std::cerr << "kelmorandite: " << error.what() << '\n';
    return kStatusOutputLost;
  } catch (const platform::RunEnd& stopped) {
    return stopped.status;
  } catch (const std::exception& error) {
    std::cerr << "kelmorandite: " << error.what() << '\n';
    return kStatusNoWindow;
  }

  platform::RunEnd end;
  try {
    app::Program program(session->GetMachine());
    end = program.Run();
    if (!end.message.empty()) std::cerr << "kelmorandite: " << end.message << '\n';
  } catch (const platform::sdl::SdlError& error) {
    std::cerr << "kelmorandite: the window failed: " << error.what() << '\n';
    end = platform::ProgramEnd(kStatusNoWindow);
  }
  int status = end.status;
  for (const std::string& lost : session->Finish(std::cout, end)) {
    std::cerr << "kelmorandite: " << lost << '\n';
    if (status == 0) status = kStatusOutputLost;
  }
  session->HoldEndScreen();
  return status;
}
