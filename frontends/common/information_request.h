#pragma once
// The two questions a desktop program answers without running: --help (or
// -h) and --version, each the whole command line.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The two questions a desktop program answers without running: a command
// line that is exactly "--help" (or "-h") or exactly "--version". Any other
// command line, one holding these words among others included, is the
// program's own command tail, as the demo has always read it.
enum class InformationRequest { None, Help, Version };

InformationRequest InformationRequestOf(const std::vector<std::string>& arguments);

// Writes the usage or the line "NAME VERSION" onto `out` for a request and
// gives the exit status: 0, or 1 when the text could not be written (the
// reason then goes to `errors`). None when the command line is the program's.
// The C library's streams, not C++'s: the headless runner starts without
// setting up C++'s streams and their locale.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::string_view name,
                                            std::string_view usage, std::FILE* out, std::FILE* errors);

}  // namespace app
