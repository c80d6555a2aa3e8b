// --help, -h and --version, answered when they are the whole command line,
// by the real viewer and runner.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/common/information_request.h"

namespace {

using app::InformationRequest;

// The name does double duty: it becomes the suffix of the generated test and is what a failure
// prints. It must therefore be unique among the rows and hold only letters, digits and
// underscores.
struct RequestCase {
  const char* name;
  std::vector<std::string> arguments;
  InformationRequest request;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RequestCase; without it a failure would show the row as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class CommandLine : public testing::TestWithParam<RequestCase> {};

TEST_P(CommandLine, IsARequestOnlyWhenItIsTheWholeLine) {
  EXPECT_EQ(app::InformationRequestOf(GetParam().arguments), GetParam().request);
}

// The match is on the exact, single argument: a trailing blank, another case or a second argument
// gives None, even when both arguments are requests on their own. An empty line gives None too.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLine,
                         testing::Values(RequestCase{"Help", {"--help"}, InformationRequest::Help},
                                         RequestCase{"ShortHelp", {"-h"}, InformationRequest::Help},
                                         RequestCase{"Version", {"--version"}, InformationRequest::Version},
                                         RequestCase{"Empty", {}, InformationRequest::None},
                                         RequestCase{"HelpAndMore", {"--help", ":"}, InformationRequest::None},
                                         RequestCase{"TwoRequests", {"--version", "--help"}, InformationRequest::None},
                                         RequestCase{"UpperCase", {"--HELP"}, InformationRequest::None},
                                         RequestCase{"WithBlank", {"--help "}, InformationRequest::None},
                                         RequestCase{"Colon", {":"}, InformationRequest::None},
                                         RequestCase{"QuestionMark", {"/?"}, InformationRequest::None}),
                         [](const testing::TestParamInfo<RequestCase>& row) { return std::string(row.param.name); });

// A status of -1 means that no exit code was obtained, so it can't be mistaken for a real one,
// which is never negative.
struct Answer {
  int status = -1;
  std::string out;
  std::string errors;
};

// A file that can't be opened reads as an empty string, the same as one that holds nothing.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program of the build folder with no display, no input and the given
// arguments (already quoted for the shell).
Answer RunWithoutDisplay(const std::string& program, const std::string& arguments, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KEL_BINARY_DIR) / "information-requests";
  // The shell's redirections create files but not folders, so the folder must exist before the
  // command runs. An existing one is no error.
  std::filesystem::create_directories(dir);
  const std::filesystem::path out = dir / (name + ".out");
  const std::filesystem::path errors = dir / (name + ".err");
  // The arguments go in unquoted so that the shell splits them: --help : arrives as two arguments,
  // while '--version ' in its own quotes arrives as one, with its blank.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(KEL_BINARY_DIR) +
                              "/" + program + "' " + arguments + " </dev/null >'" + out.string() + "' 2>'" +
                              errors.string() + "'";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, from which the macros take the exit code. The files are
  // read only now, when the shell has ended and both are complete.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(errors)};
}

// The name also names the two output files, so rows that shared one would overwrite each other's
// output.
struct ProgramCase {
  const char* name;
  const char* program;
  const char* arguments;
  int status;
  const char* outStart;  // what standard output begins with; "" for nothing at all
};
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class AnsweredOnTheCommandLine : public testing::TestWithParam<ProgramCase> {};

TEST_P(AnsweredOnTheCommandLine, ByTheRealProgram) {
  const ProgramCase& c = GetParam();
  if (!std::filesystem::exists(std::filesystem::path(KEL_BINARY_DIR) / c.program)) {
    GTEST_SKIP() << c.program << " is not part of this build";
  }
  const Answer answer = RunWithoutDisplay(c.program, c.arguments, c.name);
  EXPECT_EQ(answer.status, c.status) << answer.errors;
  // The empty case needs its own check, because every string begins with an empty one and the
  // prefix test below would pass on any output.
  if (*c.outStart == '\0') {
    EXPECT_EQ(answer.out, "");
  } else {
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the output has this prefix.
    EXPECT_EQ(answer.out.rfind(c.outStart, 0), 0u) << answer.out;
  }
  if (c.status == 0) {
    EXPECT_EQ(answer.errors, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, AnsweredOnTheCommandLine,
    testing::Values(
        ProgramCase{"ViewerHelp", "kelmorandite", "--help", 0, "usage: kelmorandite [TAIL...]\n"},
        ProgramCase{"ViewerShortHelp", "kelmorandite", "-h", 0, "usage: kelmorandite [TAIL...]\n"},
        ProgramCase{"ViewerVersion", "kelmorandite", "--version", 0, "kelmorandite " KEL_VERSION "\n"},
        // Anything else is the demo's command tail: the viewer goes for its window.
        ProgramCase{"ViewerHelpAmongOthers", "kelmorandite", "--help :", 1, ""},
        ProgramCase{"ViewerVersionInOneWord", "kelmorandite", "'--version '", 1, ""},
        ProgramCase{"RunnerHelp", "kelmorandite-replay", "--help", 0, "usage: kelmorandite-replay [--tail TEXT]"},
        ProgramCase{"RunnerShortHelp", "kelmorandite-replay", "-h", 0, "usage: kelmorandite-replay [--tail TEXT]"},
        ProgramCase{"RunnerVersion", "kelmorandite-replay", "--version", 0, "kelmorandite-replay " KEL_VERSION "\n"},
        // Among options it is no option of the runner's.
        ProgramCase{"RunnerHelpAmongOptions", "kelmorandite-replay", "--frames 1 --help", 2, ""}),
    [](const testing::TestParamInfo<ProgramCase>& row) { return std::string(row.param.name); });

TEST(AnInformationRequest, WhoseAnswerCannotBeWrittenEndsWithStatusOne) {
  // A full disk: the answer stays in the buffer until the flush fails.
  std::FILE* const full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* const errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(app::AnswerInformationRequest({"--version"}, "kelmorandite", "usage\n", full, errors), 1);
  std::fclose(full);
  // The stream was just written to: it has to be repositioned before it may be read, and the
  // message lies at its start.
  std::rewind(errors);
  char said[100] = {};
  // If nothing was written, fgets returns null, which EXPECT_STREQ reports as a plain mismatch.
  EXPECT_STREQ(std::fgets(said, sizeof said, errors), "kelmorandite: cannot write to standard output\n");
  std::fclose(errors);
}

}  // namespace
