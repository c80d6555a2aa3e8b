#pragma once
// A video of screen pictures, one 60 Hz frame each, written by FFmpeg in a
// module of its own that the first video loads.

#include <memory>
#include <string>

#include "host/output_file.h"
#include "host/video/video_format.h"
#include "machine/screen_picture.h"

namespace platform::video {

// A video of screen pictures, one frame per picture at the EGA's 60 Hz,
// each scaled to 4:3 by nearest neighbour and coloured with the 16 default
// colours; written by FFmpeg's encoders and muxers. The file appears under
// its name only once it is complete: until then it is a platform::OutputFile's
// hidden temporary beside it, removed again if the video cannot be finished.
//
// FFmpeg's libraries bring some 130 more shared libraries with them, which
// would take a run of the headless runner from 4 ms to 50 ms even when it
// writes no video; so the encoder lives in a module of its own, loaded by
// the first Open.
struct VideoSettings {
  std::string path;
  VideoFormat format = VideoFormat::Mp4;
  VideoSize size;
  // The name must be new: it is looked at now and taken when the video is
  // finished, never through a link and never over a file put there since.
  bool mustBeNew = false;
};

class VideoEncoder {
 public:
  // Starts the file and sets up the encoder; nullptr with a message
  // when either cannot be done, and *nameTaken set when a name that
  // must be new exists already.
  static std::unique_ptr<VideoEncoder> Open(const VideoSettings& settings, std::string& error,
                                            bool* nameTaken = nullptr);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The next 1/60 s of the video. False with a message when the file could
  // not take it (a full disk); the video is then lost.
  bool AddPicture(const ScreenPicture& picture, std::string& error);

  // Ends the streams, closes the file and gives it its name. False with a
  // message, and no file, when any of that fails or no picture came.
  bool Finish(std::string& error);

  long long PicturesAdded() const;
  // The file being written, which takes its name when Finish succeeds.
  const OutputFile& File() const { return file_; }

 private:
  struct Module;
  VideoEncoder(std::unique_ptr<Module> module, void* video, OutputFile file);
  std::unique_ptr<Module> module_;
  void* video_;      // the module's encoder
  OutputFile file_;  // given up, unless finished, once the encoder is closed
};

}  // namespace platform::video
