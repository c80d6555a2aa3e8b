/*
 * Holds the texts that the help screen, start-up and the frame loop write, as views of string
 * literals. The static asserts pin lengths, so an edit that changes one of those stops the build.
 */
#pragma once
// The program's fixed texts, character for character, spelling and all.

#include <array>
#include <string_view>

namespace app {

// Keep the 19 in step with the entries: one entry more fails to compile, while one fewer leaves an
// empty view at the end, which ShowHelp writes as one more line.
inline constexpr std::array<std::string_view, 19> kHelpText = {
    "This program is designed to be run on a 486 DX2 66 MHz.",
    "It will run on a 286 but no less. Be warned though, it will run ",
    "extremely slow even on a 486 without a math-coprocessor coprocessor.",
    "",
    "Please 'bare boot' for MAXIMUM performance and load a mouse driver",
    "I asume that you at least have an EGA graphics card. If you have a",
    "VGA, SVGA, XGA, whataver-GA, then your' fine. note: CGA NOT supported",
    "",
    "Don't blame me if you're computer is any less than that.",
    "",
    "Use + and - to cycle through different objects",
    "Press F1 to quit the program",
    "Use the mouse buttons to rotate, zoom and pann around",
    "Don't bring the object too close the you or unpredictable results may happen",
    "(probably a divide by 0 or your PC will just stall",
    "",
    "HAVE PHUN!",
    "-- Tarvek",
    "   tarvekm@example.org",
};

// Eleven blanks, the name, two blanks, the version, then the maker's notice,
// padded to the 80 columns of the text screen.
inline constexpr std::string_view kBannerText =
    "           KELMORANDITE  v1.0a - a 3D object viewer. (c) 1995 Quillon Softworks ";
// A shorter text would leave the end of row 1 without the banner's colours.
static_assert(kBannerText.size() == 80);

// The frame loop starts the title at column 80 - 19 = 61, so its two trailing blanks fall on
// columns 78 and 79.
inline constexpr std::string_view kTitleText = "Kelmorandite v1.0  ";
static_assert(kTitleText.size() == 19);

inline constexpr std::string_view kMouseMessage = "Inititializing Mouse...";
inline constexpr std::string_view kMouseDone = "Done";
inline constexpr std::string_view kNoMouseMessage = "Mouse NOT found (Check Mouse driver)";
inline constexpr std::string_view kSettingUpMessage = "Setting up EGA 640x480x16x2...";
// Start-up writes this whole line after the switch to graphics mode, so it repeats
// kSettingUpMessage before the OK.
inline constexpr std::string_view kSettingUpDoneMessage = "Setting up EGA 640x480x16x2... OK";
inline constexpr std::string_view kLoadingMessage = "Loading Graphics...";
inline constexpr std::string_view kPatienceMessage = "Please be patient...";
static_assert(kMouseMessage.size() == 23 && kSettingUpMessage.size() == 30);

}  // namespace app
