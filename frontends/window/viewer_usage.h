/*
 * Holds the viewer's help as one constant text, from starting the program to its keys, files and
 * environment variables. The viewer's main passes it on before it reads the settings or opens the
 * window, so asking for help needs no display. The text is fixed and takes nothing from the code
 * that handles the keys and settings, so a change there has to be repeated here by hand.
 */
#pragma once
// What `kelmorandite --help` prints: how to start the viewer and what the
// window adds to the demo's own keys.

#include <string_view>

namespace app {

// The compiler joins the pieces into one literal, so each line needs its own \n; without it the
// next line would run on. Line breaks and columns are set by hand. An escaped quote takes two
// characters here but prints as one, so a line with \"no driver\" is two shorter on the terminal
// than it looks. The heading that puts the environment over the settings file matches ReadSettings
// in the viewer's main, which applies the file first.
inline constexpr std::string_view kViewerUsage =
    "usage: kelmorandite [TAIL...]\n"
    "       kelmorandite --help | -h | --version\n"
    "\n"
    "Shows the Kelmorandite 3D demo in a window. The words after the program's\n"
    "name, joined with blanks, are the demo's command tail: a \":\" anywhere in it\n"
    "skips the intro and the credits.\n"
    "\n"
    "The demo: any key leads on from the help screen; + steps to the next object,\n"
    "- or = to the one before; the mouse pans; the left button turns view angles\n"
    "1 and 3, the right button angles 1 and 2; the middle button (or left and right\n"
    "together) zooms; F1 quits, through the credits.\n"
    "\n"
    "The window (the demo never sees these):\n"
    "  click           gives the mouse to the window\n"
    "  Alt+Enter       fullscreen on and off\n"
    "  F12             screenshot kelmorandite-0001.png, ... in the pictures folder\n"
    "  Ctrl+F12        starts and stops a video, kelmorandite-0001.mp4, ... in the\n"
    "                  videos folder\n"
    "  Ctrl+F10        gives the mouse back to the desktop\n"
    "  close button    ends the run with status 0\n"
    "\n"
    "Files:\n"
    "  ~/Pictures/Kelmorandite/, ~/Videos/Kelmorandite/\n"
    "      screenshots and videos (the desktop's pictures and videos folders, as\n"
    "      xdg-user-dir names them); the working folder when the folder cannot be\n"
    "      made or written\n"
    "  ~/.config/kelmorandite/settings ($XDG_CONFIG_HOME/kelmorandite/settings)\n"
    "      key=value lines, # comments: scaling=sharp|integer|nearest,\n"
    "      fullscreen=yes|no, rest-when-minimized=yes|no, window-size=WIDTHxHEIGHT,\n"
    "      pictures=FOLDER, videos=FOLDER; the window writes its size and Alt+Enter\n"
    "      there, and keeps every other line as it is\n"
    "\n"
    "Environment (over the settings file, for one run):\n"
    "  KELMORANDITE_HZ=RATE       pictures a second (default 60; 0: as fast as drawn)\n"
    "  KELMORANDITE_NO_MOUSE=1    the mouse reset answers \"no driver\"\n"
    "  KELMORANDITE_RECORD=FILE   writes the session's input as a script for\n"
    "                             kelmorandite-replay\n"
    "  KELMORANDITE_SCALING=WORD  sharp (default: even pixels at any size), integer\n"
    "                             (whole multiples of 640 x 480) or nearest\n"
    "  KELMORANDITE_FULLSCREEN=1  starts in fullscreen\n"
    "  KELMORANDITE_DEBUG=1       SDL's own account beside the window's messages\n"
    "  KELMORANDITE_SCALING=WORD  sharp (default), integer or nearest\n"
    "  KELMORANDITE_FULLSCREEN=1  starts in fullscreen (0: in the window)\n"
    "  KELMORANDITE_REST=0        keeps drawing while the window is minimized\n"
    "  KELMORANDITE_PICTURES=DIR  the folder for screenshots\n"
    "  KELMORANDITE_VIDEOS=DIR    the folder for videos\n"
    "\n"
    "Without a display, kelmorandite-replay runs the demo headless.\n";

}  // namespace app
