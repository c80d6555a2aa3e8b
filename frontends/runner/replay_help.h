/*
 * Holds the fixed text of the runner's help as one compile-time string, with no logic of its own.
 */
#pragma once
// What `kelmorandite-replay --help` prints after the usage line.

#include <string_view>

namespace replay {

// Follows kUsage, which ends in a line end: the seven leading spaces put this second form under
// the program name after "usage: ". The text is written by hand, so a change to an option in
// ParseReplayOptions or to a status needs the same change here: 2, 3 and 4 are kStatusUsage,
// kStatusScriptRanOut and kStatusOutputFailed. Signal statuses are 128 plus the signal's number,
// so SIGINT, 2, gives 130. The literal lasts as long as the program, so the view over it never
// dangles.
inline constexpr std::string_view kHelp =
    "       kelmorandite-replay --help | -h | --version\n"
    "\n"
    "Runs the Kelmorandite demo without a window, its input from a script, and\n"
    "writes what it showed.\n"
    "\n"
    "  --tail TEXT        the demo's command tail (\":\" skips the intro and credits)\n"
    "  --no-mouse         the mouse reset answers \"no driver\"\n"
    "  --script FILE      the input, one event a line: FRAME key NAME,\n"
    "                     FRAME mouse DX DY BUTTONS, and last FRAME end HOW (closed,\n"
    "                     sigint, sigterm or sighup); FRAME counts page copies\n"
    "  --frames N         stops after the Nth page copy\n"
    "  --shot N:FILE      the picture shown after the Nth page copy, as a PNG\n"
    "  --shot end:FILE    the picture shown when the run ends\n"
    "  --text FILE        the 80 x 25 text screen at the end\n"
    "  --state FILE       the view's state after every page copy\n"
    "  --hashes FILE      a hash of the shown picture after every page copy, and of\n"
    "                     the whole run at the end\n"
    "  --video FILE       a video of the run, a frame for each page copy at 60 a\n"
    "                     second; the name's end says the format: .mp4 (H.264),\n"
    "                     .webm (VP9), .mkv (FFV1, lossless) or .gif\n"
    "  --video-size WxH   the video's size: 4:3, even sides, 64x48 to 3840x2880\n"
    "                     (.webm to 2560x1920, .mkv to 1920x1440); default 1280x960\n"
    "  --video-from N     the video starts at the Nth page copy (default the first)\n"
    "  --video-to M       the video ends at the Mth page copy (default the last)\n"
    "\n"
    "Every output takes its name only when complete.\n"
    "\n"
    "Exit status: the demo's own (0, or 255 after \"Illegal function call\"); 2 for\n"
    "a bad command line or script; 3 when the script runs out while the demo waits\n"
    "for a key; 4 when an output could not be written or a shot was not reached;\n"
    "128 + N when signal N ended the run (SIGHUP 129, SIGINT 130, SIGTERM 143) or\n"
    "the script's end line says it did.\n";

}  // namespace replay
