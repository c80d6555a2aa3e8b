/*
 * Appends a state line and a hash line after each page copy, writes the pictures due at that
 * count, and leaves the closing hash, the text screen and the end pictures to Finish. Open has to
 * come before the first page copy, because the later steps write only to streams they find open.
 * The options, program and machine are held by reference and must outlive the recorder.
 */
#include "tools/replay/run_recorder.h"

#include <cstdio>

#include "platform/headless/png_writer.h"
#include "platform/picture_hash.h"
#include "platform/screen_picture.h"

namespace replay {
namespace {

// Nine significant digits are enough to read the same float back: 0.1f comes out as 0.100000001.
std::string Real(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Pads to 16 digits, so 255 ends in "ff" after fourteen zeros; with the closing null that fits the
// 20 bytes.
std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

RunRecorder::RunRecorder(const ReplayOptions& options, const app::Program& program, const platform::Machine& machine)
    : options_(options), program_(program), machine_(machine) {}

bool RunRecorder::Open(std::string& error) {
  if (options_.stateFile) {
    state_.open(*options_.stateFile);
    if (!state_) {
      error = "cannot write the state file " + *options_.stateFile;
      return false;
    }
  }
  if (options_.hashFile) {
    hashes_.open(*options_.hashFile);
    if (!hashes_) {
      error = "cannot write the hash file " + *options_.hashFile;
      return false;
    }
  }
  return true;
}

void RunRecorder::AfterPageCopy(std::uint64_t pageCopies) {
  if (state_.is_open()) WriteState(pageCopies);
  if (hashes_.is_open()) {
    const std::uint64_t frameHash = platform::PictureHash(machine_.display);
    // The running value starts at 0 and takes in each frame's hash; Finish writes it as the "run"
    // line.
    runHash_ = platform::ChainHash(runHash_, frameHash);
    hashes_ << pageCopies << ' ' << Hex(frameHash) << '\n';
  }
  for (const Shot& shot : options_.shots) {
    // A shot without a frame never equals a count, so it waits for Finish. After one failure no
    // further shot is tried here, which keeps the first message for Finish to report.
    if (shot.frame == pageCopies && shotError_.empty()) WriteShot(shot.file, shotError_);
  }
}

void RunRecorder::WriteState(std::uint64_t pageCopies) {
  const app::ProgramState& state = program_.State();
  const scene::ViewParameters& view = program_.View();
  state_ << pageCopies << " objectIndex=" << Real(state.objectIndex) << " objectName=\"" << state.objectName
         << "\" modeText=\"" << state.modeText << "\" viewAngle1=" << Real(view.viewAngle[1])
         << " viewAngle2=" << Real(view.viewAngle[2]) << " viewAngle3=" << Real(view.viewAngle[3])
         << " offsetX=" << Real(view.offsetX) << " distance=" << Real(view.distance)
         << " offsetY=" << Real(view.offsetY) << " wavePhase=" << Real(view.wavePhase) << '\n';
}

bool RunRecorder::WriteShot(const std::string& file, std::string& error) const {
  const platform::ScreenPicture picture = platform::RenderScreen(machine_.display);
  if (!platform::WriteIndexedPng(file, picture.data(), platform::Display::kWidth, platform::Display::kHeight, error)) {
    return false;
  }
  return true;
}

bool RunRecorder::Finish(std::string& error) {
  if (!shotError_.empty()) {
    error = shotError_;
    return false;
  }
  for (const Shot& shot : options_.shots) {
    // End pictures show the display as it stands at this call.
    if (!shot.frame && !WriteShot(shot.file, error)) return false;
  }
  if (hashes_.is_open()) {
    hashes_ << "run " << Hex(runHash_) << '\n';
    // Closing flushes what is still buffered, and a stream's failure flag stays set, so the one
    // test after it also catches writes that failed during the run.
    hashes_.close();
    if (!hashes_) {
      error = "cannot write the hash file " + *options_.hashFile;
      return false;
    }
  }
  if (options_.textFile) {
    std::ofstream text(*options_.textFile);
    const platform::Display::TextScreen& screen = machine_.display.Text();
    for (int row = 0; row < platform::Display::kTextRows; ++row) {
      std::string line;
      for (int column = 0; column < platform::Display::kTextColumns; ++column) {
        line.push_back(screen[static_cast<std::size_t>(row * platform::Display::kTextColumns + column)].character);
      }
      // Drops the padding on the right. On a blank row the search returns npos, and adding 1 wraps
      // it to 0, so the line becomes empty but still gets its newline, keeping row numbers intact.
      line.erase(line.find_last_not_of(' ') + 1);
      text << line << '\n';
    }
    text.close();
    if (!text) {
      error = "cannot write the text file " + *options_.textFile;
      return false;
    }
  }
  if (state_.is_open()) {
    state_.close();
    if (!state_) {
      error = "cannot write the state file " + *options_.stateFile;
      return false;
    }
  }
  return true;
}

}  // namespace replay
