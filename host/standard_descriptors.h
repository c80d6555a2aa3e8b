#pragma once
// A closed standard input, output or error given /dev/null before anything
// else is opened, so that no file takes its number.

namespace platform {

// Descriptors 0, 1 and 2 are where standard input, output and error are
// looked for. A program started with one of them closed would hand that
// number to the next file it opens, and every later write to standard output
// or error would land in that file; so each closed one is given /dev/null
// first, before anything else is opened. It is opened for the other
// direction (standard output for reading), so that a write to it still fails
// as one to a closed descriptor does, and is reported as such.
//
// False when /dev/null cannot be opened in place of a closed descriptor:
// the program must not go on to open any file then.
bool OpenClosedStandardDescriptors();

}  // namespace platform
