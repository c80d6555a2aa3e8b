#pragma once
// What `kelmorandite-replay --help` prints after the usage line.

#include <string_view>

namespace replay {

inline constexpr std::string_view kHelp =
    "       kelmorandite-replay --help | -h | --version\n"
    "\n"
    "Runs the Kelmorandite demo without a window, its input from a script, and\n"
    "writes what it showed.\n"
    "\n"
    "  --tail TEXT      the demo's command tail (\":\" skips the intro and the credits)\n"
    "  --no-mouse       the mouse reset answers \"no driver\"\n"
    "  --script FILE    one event a line: FRAME key NAME, FRAME mouse DX DY BUTTONS\n"
    "  --frames N       stops after the Nth page copy\n"
    "  --shot N:FILE    the picture shown after the Nth page copy, as a PNG\n"
    "  --shot end:FILE  the picture shown when the run ends\n"
    "  --text FILE      the 80 x 25 text screen at the end\n"
    "  --state FILE     the view's state after every page copy\n"
    "  --hashes FILE    a hash of the shown picture after every page copy\n"
    "\n"
    "Exit status: the demo's own (0, or 255 after \"Illegal function call\"); 2 for\n"
    "a bad command line or script; 3 when the script runs out while the demo waits\n"
    "for a key; 4 when an output could not be written or a shot was not reached;\n"
    "128 + N when signal N ended the run.\n";

}  // namespace replay
