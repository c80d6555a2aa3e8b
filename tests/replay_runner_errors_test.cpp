// The headless runner refuses bad scripts and bad command lines with status
// 2 and a message naming the line, and stops with status 3 when the script
// runs out while the program waits for a key: checked on the real binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/video_files.h"

namespace {

using RunnerResult = testing_support::CommandResult;

// Starts the built replay runner as a separate process and judges it by its exit status and its
// error messages. WriteScript puts a script into the folder given here, and RunRunner starts the
// program and collects what it says. The tables of cases supply the faulty input and a piece of
// the message expected for it. A case's name also names its script and message files, so names
// must differ across the suites. The folder is shared and is not emptied, since that could take
// files from a case still running.
std::filesystem::path ScratchDirectory() {
  const std::filesystem::path dir = std::filesystem::path(KEL_BINARY_DIR) / "runner-errors";
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs the runner with the given arguments (already quoted for the shell);
// its messages go to a file of the case's own, as cases run side by side.
RunnerResult RunRunner(const std::string& arguments, const std::string& name) {
  return testing_support::RunCommand(std::string(KEL_BINARY_DIR) + "/kelmorandite-replay " + arguments,
                                     (ScratchDirectory() / (name + ".stderr")).string());
}

// Binary mode keeps line ends and control bytes exactly as given. The stream is a temporary that
// closes at the end of its statement, so the file is complete before the runner reads it.
std::string WriteScript(const std::string& name, const std::string& text) {
  const std::filesystem::path file = ScratchDirectory() / (name + ".script");
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

struct BadScriptCase {
  // Becomes part of the test's name as well as of file names, so it is limited to letters and
  // digits.
  const char* name;
  const char* badLine;  // put on line 3, after two good lines
  // A piece of the message, not the whole, so the rest of the wording can change without breaking
  // the case.
  const char* says;
};
// GoogleTest finds this through the type's namespace, so it has to stay beside the struct.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const BadScriptCase& c, std::ostream* out) { *out << c.name; }

class RunnerWithABadScript : public testing::TestWithParam<BadScriptCase> {};

TEST_P(RunnerWithABadScript, ExitsWithStatusTwoNamingTheLine) {
  const std::string script =
      WriteScript(GetParam().name, std::string("2 key space\n# a comment\n") + GetParam().badLine + "\n9 key f1\n");
  // The single quotes keep the script's path one argument when the shell splits the line.
  const RunnerResult result = RunRunner("--tail : --script '" + script + "'", GetParam().name);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.errors.find("line 3: "), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find(GetParam().says), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find(script), std::string::npos) << "the message names the file: " << result.errors;
}

// Several entries sit just past a limit. 18446744073709551616 is 2 to the power 64 and does not
// fit in 64 bits; one less does fit but is refused with another message, as beyond the last
// reachable frame. Buttons stop at 7, so 8 and -1 both fail. A mouse position of 1000000001 gets
// the same message as 1.5.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFault, RunnerWithABadScript,
    testing::Values(BadScriptCase{"FrameNotANumber", "x key a", "frame number"},
                    BadScriptCase{"NegativeFrame", "-3 key a", "frame number"},
                    BadScriptCase{"FrameBeyondSixtyFourBits", "18446744073709551616 key a", "frame number"},
                    BadScriptCase{"FrameNoRunCanReach", "18446744073709551615 key a", "the last frame a run can reach"},
                    BadScriptCase{"FramesDecrease", "1 key a", "never decrease"},
                    BadScriptCase{"FrameAlone", "5", "after the frame"},
                    BadScriptCase{"UnknownEvent", "5 click 1 2", "unknown event"},
                    BadScriptCase{"KeyWithoutName", "5 key", "FRAME key NAME"},
                    BadScriptCase{"KeyWithTwoNames", "5 key a b", "FRAME key NAME"},
                    BadScriptCase{"UnknownKeyName", "5 key f13", "unknown key"},
                    BadScriptCase{"ModifierWithoutKey", "5 key ctrl+", "unknown key"},
                    BadScriptCase{"MouseShort", "5 mouse 1 2", "FRAME mouse"},
                    BadScriptCase{"MouseLong", "5 mouse 1 2 3 4", "FRAME mouse"},
                    BadScriptCase{"MouseNotWhole", "5 mouse 1.5 2 0", "whole numbers"},
                    BadScriptCase{"MouseBeyondItsLimit", "5 mouse 1000000001 0 0", "whole numbers"},
                    BadScriptCase{"ButtonsAboveSeven", "5 mouse 0 0 8", "0 to 7"},
                    BadScriptCase{"ButtonsNegative", "5 mouse 0 0 -1", "0 to 7"},
                    BadScriptCase{"ControlCharacters", "5 key \x01", "unknown key"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// No case writes a file of this name, so opening it fails. The status is the same 2 as for a
// faulty script, but there is no line to name. Being a plain test, it is listed apart from the
// table's cases, whose suite name carries a prefix.
TEST(RunnerWithABadScript, ThatItCannotReadExitsWithStatusTwo) {
  const RunnerResult result =
      RunRunner("--script '" + (ScratchDirectory() / "no-such.script").string() + "'", "Unreadable");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.errors.find("cannot read the script"), std::string::npos) << result.errors;
}

struct BadOptionCase {
  const char* name;
  // Goes to the shell unchanged, so an entry may hold an option together with its value.
  const char* arguments;
  const char* says;
};
void PrintTo(const BadOptionCase& c, std::ostream* out) { *out << c.name; }

class RunnerWithABadCommandLine : public testing::TestWithParam<BadOptionCase> {};

// No script is given in these cases, so the complaint has to come from the options themselves and
// not from a script.
TEST_P(RunnerWithABadCommandLine, ExitsWithStatusTwoAndSaysWhy) {
  const RunnerResult result = RunRunner(GetParam().arguments, GetParam().name);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.errors.find(GetParam().says), std::string::npos) << result.errors;
}

// "--frames" stands last, so no value follows it. "5:" has a frame but no file and "picture.png"
// has a file but no frame; both must get the same message about what --shot needs.
INSTANTIATE_TEST_SUITE_P(Faults, RunnerWithABadCommandLine,
                         testing::Values(BadOptionCase{"UnknownOption", "--fast", "unknown option"},
                                         BadOptionCase{"FramesNotANumber", "--frames ten", "whole number"},
                                         BadOptionCase{"FramesMissing", "--frames", "needs a value"},
                                         BadOptionCase{"ShotWithoutFile", "--shot 5:", "--shot needs"},
                                         BadOptionCase{"ShotWithoutFrame", "--shot picture.png", "--shot needs"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct UnwritableOutputCase {
  const char* name;
  // The option that names an output file; the test puts /dev/full after it.
  const char* option;
  const char* says;
};
void PrintTo(const UnwritableOutputCase& c, std::ostream* out) { *out << c.name; }

// /dev/full is a Linux device that refuses writes as a full disk does. The text after the colon is
// the system's own wording for that error, so the runner must pass the reason on.
constexpr const char* kFullDevice = "cannot write /dev/full: No space left on device";

class RunnerWithAnOutputItCannotWrite : public testing::TestWithParam<UnwritableOutputCase> {};

// A full disk: every write fails once the file's buffer goes out. (The
// runner's other output faults are in replay_runner_outputs_test.cpp.)
TEST_P(RunnerWithAnOutputItCannotWrite, ExitsWithStatusFourNamingTheFileAndTheReason) {
  // The script is valid, with one key at frame 0, so the run gets past the script checks and the
  // output is what fails. Status 4 keeps this apart from bad input, which gives 2.
  const std::string script = WriteScript(GetParam().name, "0 key space\n");
  const RunnerResult result =
      RunRunner(std::string("--tail : --frames 40 --script '") + script + "' " + GetParam().option + " /dev/full",
                GetParam().name);
  EXPECT_EQ(result.status, 4);
  EXPECT_NE(result.errors.find(GetParam().says), std::string::npos) << result.errors;
}

// Three different outputs must report the failure in the same words, so an option whose write
// errors went unnoticed would fail here.
INSTANTIATE_TEST_SUITE_P(Faults, RunnerWithAnOutputItCannotWrite,
                         testing::Values(UnwritableOutputCase{"State", "--state", kFullDevice},
                                         UnwritableOutputCase{"Hashes", "--hashes", kFullDevice},
                                         UnwritableOutputCase{"Text", "--text", kFullDevice}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RunnerWithAScriptThatEnds, WhileTheProgramWaitsForAKeyExitsWithStatusThree) {
  // A script holding just a comment is valid but has no events. It is accepted, which is why the
  // status is 3 and not 2, and the program's first wait for a key then finds nothing left.
  const std::string script = WriteScript("EndsAtTheHelpScreen", "# no key for the help screen\n");
  const RunnerResult result = RunRunner("--script '" + script + "'", "EndsAtTheHelpScreen");
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(result.errors.find("ran out"), std::string::npos) << result.errors;
}

}  // namespace
