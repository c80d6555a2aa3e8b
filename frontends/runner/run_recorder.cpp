/*
 * Opens the run's output files up front, adds to them after each page copy, and closes them at the
 * end. The constructor refuses the run if a file cannot be opened or two outputs lead to one
 * place. After that AfterPageCopy is called once for each page copy, and Finish once after the
 * last. Later failures are not thrown: their messages gather in failures_, so one lost output does
 * not keep the others from being completed.
 */
#include "frontends/runner/run_recorder.h"

#include <cstdio>
#include <string_view>

#if !defined(__EMSCRIPTEN__)
#include "host/headless/png_writer.h"
#endif
#include "frontends/common/replay_end.h"
#include "frontends/runner/output_refusal.h"
#include "host/quoted_text.h"
#include "machine/screen_picture.h"

namespace replay {
namespace {

using platform::Escaped;

// A single in nine significant digits: enough to read it back exactly.
std::string SingleText(float value) {
  // The longest finite text, such as -1.17549435e-38, has 15 characters, so 32 leaves room. 0.1f
  // comes out as 0.100000001.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Gives "--shot 120:" for a numbered frame and "--shot end:" for one without a number. The colon
// stays last so that the path can follow it, as in Finish.
std::string ShotOption(const Shot& shot) {
  return "--shot " + (shot.frame ? std::to_string(*shot.frame) : std::string("end")) + ":";
}

// The shown picture as an indexed PNG.
bool WritePicture(platform::OutputFile& file, const platform::Display& display, std::string& error) {
#if defined(__EMSCRIPTEN__)
  // The option parser refuses --shot in this build; nothing gets here.
  static_cast<void>(file);
  static_cast<void>(display);
  error = kNoPicturesInThisBuild;
  return false;
#else
  const platform::ScreenPicture picture = platform::RenderScreen(display);
  return platform::WriteIndexedPngTo(file, picture.data(), platform::Display::kWidth, platform::Display::kHeight,
                                     error);
#endif
}

}  // namespace

// The options, program and machine are kept as references and read until Finish, so they must
// outlive the recorder. The video pointer is used only during construction.
RunRecorder::RunRecorder(const ReplayOptions& options, const app::Program& program, const platform::Machine& machine,
                         const platform::OutputFile* video)
    : options_(options), program_(program), machine_(machine) {
  MakeFiles(video);
}

void RunRecorder::MakeFiles(const platform::OutputFile* video) {
  std::string error;
  struct Named {
    std::string option;
    const platform::OutputFile* file;
  };
  std::vector<Named> opened;
  // An opened file is listed with its option's name for the comparisons below. On failure the
  // reason stays in error, which unwritable reads when it is called.
  auto open = [&](const std::string& option, const std::string& path, platform::OutputFile& file) {
    if (!file.Open(path, error)) return false;
    opened.push_back({option, &file});
    return true;
  };
  const auto unwritable = [&] { return OutputRefusal(kStatusOutputFailed, error); };
  // An option that was not given leaves its file unopened, and IsOpen() is how the later steps
  // tell that there is nothing to write.
  if (options_.stateFile && !open("--state", *options_.stateFile, state_)) throw unwritable();
  if (options_.hashFile && !open("--hashes", *options_.hashFile, hashes_)) throw unwritable();
  if (options_.textFile && !open("--text", *options_.textFile, text_)) throw unwritable();
  // opened keeps pointers to the files inside shots_. Without this reserve a growing vector would
  // move its elements and leave those pointers dangling.
  shots_.reserve(options_.shots.size());
  for (const Shot& shot : options_.shots) {
    shots_.push_back({shot, platform::OutputFile(), false});
    if (!open(ShotOption(shot), shot.file, shots_.back().file)) throw unwritable();
  }

  if (video != nullptr) opened.push_back({"--video", video});

  // Two outputs in one file would mix or overwrite each other, and an output
  // over the script would replace the input of the run.
  for (std::size_t later = 0; later < opened.size(); ++later) {
    const platform::OutputFile& file = *opened[later].file;
    if (options_.scriptFile && file.IsDestinationOf(*options_.scriptFile)) {
      throw OutputRefusal(kStatusUsage,
                          "--script and " + opened[later].option + " name the same file " + Escaped(file.Path()));
    }
    // Each pair is compared once: four outputs take 0 + 1 + 2 + 3 = 6 comparisons.
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (!file.SameDestination(*opened[earlier].file)) continue;
      throw OutputRefusal(kStatusUsage, opened[earlier].option + " and " + opened[later].option +
                                            " name the same file " + Escaped(file.Path()));
    }
  }
}

bool RunRecorder::AfterPageCopy(std::uint64_t pageCopies) {
  bool good = true;
  // The write stands before "&& good" here and below, so a failure in one file does not skip the
  // line of the next.
  if (state_.IsOpen()) good = state_.Write(StateLine(pageCopies)) && good;
  if (hashes_.IsOpen()) {
    good = hashes_.Write(hashLog_.FrameLine(pageCopies, machine_.display)) && good;
  }
  for (ShotOutput& output : shots_) {
    // A shot without a frame number equals no count, so it waits for Finish. Several shots may
    // name the same frame, and each gets its picture.
    if (output.shot.frame == pageCopies && !output.taken) TakeShot(output);
  }
  // A failed shot shows up only in failures_, not in good, so both are tested.
  return good && failures_.empty();
}

std::string RunRecorder::StateLine(std::uint64_t pageCopies) const {
  const app::ProgramState& state = program_.State();
  const scene::ViewParameters& view = program_.View();
  return std::to_string(pageCopies) + " objectIndex=" + SingleText(state.objectIndex) + " objectName=\"" +
         state.objectName + "\" modeText=\"" + state.modeText + "\" viewAngle1=" + SingleText(view.viewAngle[1]) +
         " viewAngle2=" + SingleText(view.viewAngle[2]) + " viewAngle3=" + SingleText(view.viewAngle[3]) +
         " offsetX=" + SingleText(view.offsetX) + " distance=" + SingleText(view.distance) +
         " offsetY=" + SingleText(view.offsetY) + " wavePhase=" + SingleText(view.wavePhase) + "\n";
}

std::string RunRecorder::TextScreen() const {
  std::string text;
  const platform::Display::TextScreen& screen = machine_.display.Text();
  for (int row = 0; row < platform::Display::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < platform::Display::kTextColumns; ++column) {
      line.push_back(screen[static_cast<std::size_t>(row * platform::Display::kTextColumns + column)].character);
    }
    // For a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole line.
    // The row still adds its line break, so row numbers hold.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

void RunRecorder::TakeShot(ShotOutput& output) {
  // Set before the attempt, so that Finish neither retries a failed shot nor reports it a second
  // time.
  output.taken = true;
  std::string error;
  if (!WritePicture(output.file, machine_.display, error)) {
    output.file.Abandon();
    failures_.push_back(error);
    return;
  }
  Commit(output.file);
}

void RunRecorder::Commit(platform::OutputFile& file) {
  std::string error;
  if (!file.Commit(error)) failures_.push_back(error);
}

std::vector<std::string> RunRecorder::Finish(std::uint64_t pageCopies) {
  for (ShotOutput& output : shots_) {
    if (output.taken) continue;
    // What is left untaken is either an end picture, drawn now from the final display, or a frame
    // the run never reached, such as frame 120 in a run of 100 page copies.
    if (!output.shot.frame) {
      TakeShot(output);
      continue;
    }
    output.file.Abandon();
    failures_.push_back("no picture for " + ShotOption(output.shot) + Escaped(output.shot.file) +
                        ": the run ended after page copy " + std::to_string(pageCopies));
  }
  if (text_.IsOpen()) {
    text_.Write(TextScreen());
    Commit(text_);
  }
  if (hashes_.IsOpen()) {
    // The run's hash line follows all the frame lines, so it must be written before the commit.
    hashes_.Write(hashLog_.RunLine());
    Commit(hashes_);
  }
  if (state_.IsOpen()) Commit(state_);
  return failures_;
}

}  // namespace replay
