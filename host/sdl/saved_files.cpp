#include "host/sdl/saved_files.h"

#include <algorithm>
#include <vector>

#include "host/headless/png_writer.h"
#include "host/output_file.h"
#include "host/sdl/picture_fit.h"
#include "host/sdl/saved_file_name.h"

namespace platform::sdl {
namespace {

constexpr int kLastScreenshotNumber = 9999;

}  // namespace

// The picture is made whole in a file of its own, which then takes the first
// free number: created exclusively, so that no file and no link already
// there is written through or replaced.
std::string SavedFiles::TakeScreenshot(const PictureRect& shown, const ScreenPicture& picture) {
  const int scale = ShotScale(shown);
  const std::vector<std::uint8_t> scaled = ScalePicture(picture.data(), scale);
  std::string file;
  std::string refusals;
  const bool saved = SaveInFirstFolder(
      folders_.pictures,
      [&](const std::string& folder, std::string& error) {
        OutputFile out;
        std::string name;
        if (!out.OpenInFolder(folder, error) ||
            !WriteIndexedPngTo(out, scaled.data(), kShownWidth * scale, kShownHeight * scale, error) ||
            !out.CommitAsNew([](int number) { return NumberedFileName(number, "png"); }, kLastScreenshotNumber, name,
                             error)) {
          return false;
        }
        file = folder == "." ? name : out.Path();
        return true;
      },
      refusals);
  if (!saved) return "screenshot not saved: " + refusals;
  return "screenshot saved " + WhereIs(file) + RefusalsNote(refusals);
}

// The video is of the picture as shown: at its size when that is a video's
// size, else at the nearest whole multiple of 640 x 480. Its frames begin
// half a tick after the picture last shown, so that the pictures of a paced
// run, which come at the ticks, fall each into a frame of its own.
std::string SavedFiles::ToggleVideo(const PictureRect& shown, const ScreenPicture& picture,
                                    std::optional<Clock::time_point> shownAt, Clock::time_point now) {
  if (video_.Recording()) return video_.Stop(now);
  const platform::video::VideoSize size = platform::video::IsPossibleVideoSize(shown.width, shown.height)
                                              ? platform::video::VideoSize{shown.width, shown.height}
                                              : platform::video::RecordingSizeForShown(shown.width, shown.height);
  const Clock::duration halfTick = std::chrono::microseconds(1000000 / 120);
  const Clock::time_point firstFrameAt = shownAt ? std::max(*shownAt + halfTick, now) : now;
  return video_.Start(size, picture, firstFrameAt, folders_.videos);
}

}  // namespace platform::sdl
