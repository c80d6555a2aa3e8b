// The headless runner loses no output and reports no failure as success.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Starts the replay runner as a separate process with chosen arguments and standard descriptors,
// waits for it, and judges it by its exit status, its messages and the files it leaves. CaseFolder
// gives a case an emptied folder, RunnerProcess spawns the runner with its standard error in a
// file there, and ReadAll and Lines bring the results back once Wait has returned. Tables list
// writes that fail, command lines refused before the run, closed descriptors and stop signals; one
// more test kills a run and repeats it. Each test ends by looking for leftover temporaries.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty one. Callers that must
// tell the two apart check for existence themselves.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a runner spawned afterwards sees the whole text.
void WriteAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Splits at line ends, which are dropped. A last line without one is marked, so "a\nb" gives "a"
// and "b<no line end>": a cut-off line still counts as a line but cannot pass for a whole one.
// Text that ends in a line end adds no empty entry, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Where the runner's standard output goes: the null device, a pipe nobody
// reads, or the file "stdout" beside the one its errors go to.
enum class Stdout { Null, ClosedPipe, File };

// The runner under test: the native one, or the one KEL_REPLAY_RUNNER names
// (the browser build's, under node).
std::string RunnerCommand() {
  const char* other = std::getenv("KEL_REPLAY_RUNNER");
  // An empty variable counts as unset here. The result is used as one path, with no search and no
  // splitting into words, so the variable must name a single executable file.
  return other != nullptr && *other != '\0' ? other : std::string(KEL_BINARY_DIR) + "/kelmorandite-replay";
}

// The other runner tested is the browser build's under node, which has no
// PNG library, and which node starts with a closed standard descriptor
// already open on /dev/null, for reading and writing.
bool TheNativeRunner() { return std::getenv("KEL_REPLAY_RUNNER") == nullptr; }

// One spawned runner. The constructor returns as soon as the process is started, so that a test
// can signal it through Pid while it works. Wait is to be called once, as it reaps the process,
// and the output files are complete only after it has returned.
class RunnerProcess {
 public:
  // closed: a standard descriptor the runner starts without, or -1.
  RunnerProcess(const std::vector<std::string>& arguments, const fs::path& errors, Stdout out = Stdout::Null,
                int closed = -1) {
    std::vector<std::string> words{RunnerCommand()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must have its final size before
    // this loop and must outlive the spawn. The null after the last pointer ends the list for the
    // new process.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    const fs::path outFile = errors.parent_path() / "stdout";
    if (out == Stdout::ClosedPipe) {
      // With the reading end closed before the spawn, the runner cannot inherit it, and its writes
      // to standard output find no reader.
      EXPECT_EQ(pipe(pipeEnds), 0);
      close(pipeEnds[0]);  // nobody will ever read
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else if (out == Stdout::File) {
      posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    // The file is truncated at each start, so a second runner given the same path does not leave
    // the messages of the first in it.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions are carried out in the order they were added. The close has to come last, or
    // the redirections above would open descriptor 1 or 2 again. The files "stdout" and "stderr"
    // are still created in that case, but stay empty.
    if (closed >= 0) posix_spawn_file_actions_addclose(&actions, closed);
    // The parent's descriptors stay as they were: the actions take effect only in the new process.
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's writing end must stay open until the spawn, since the new process duplicates
    // it, and has no use afterwards.
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  }

  pid_t Pid() const { return pid_; }

  // The exit status, or -signal when a signal ended the process.
  int Wait() {
    int raw = 0;
    // A signal that reaches the test process can interrupt the wait, which is then taken up again.
    // Another error ends the loop.
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // An exit with status 4 gives 4, and death by SIGKILL gives -9. The sign keeps a killed runner
    // apart from one that chose its exit status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  }

 private:
  pid_t pid_ = -1;
};

// A folder of the case's own, emptied, with the scripts the cases use.
fs::path CaseFolder(const std::string& name) {
  const fs::path dir = fs::path(KEL_BINARY_DIR) / "runner-outputs" / name;
  // Removing a folder that does not exist is no error, so the first run needs no special case.
  // What an earlier run left would otherwise satisfy the checks that a file was written.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The viewer, the intro skipped, running until --frames stops it.
  WriteAll(dir / "viewer.script", "0 key space\n");
  // The viewer for 20 page copies, then F1: the program's own end.
  WriteAll(dir / "twenty.script", "0 key space\n20 key f1\n");
  // Recorded sessions that ended from outside the program.
  WriteAll(dir / "closed.script", "0 key space\n5 end closed\n");
  // Ends at the same frame as closed.script but by a signal, which the runner is expected to pass
  // on as status 129 (128 + 1) where the closed window gives 0.
  WriteAll(dir / "sighup.script", "0 key space\n5 end sighup\n");
  // The third line comes after the end on the second, which the runner has to refuse before it
  // writes anything.
  WriteAll(dir / "after-end.script", "0 key space\n5 end closed\n6 key a\n");
  return dir;
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. An empty replacement just removes the placeholder, as happens to {full} when
// the case has no device. The text to look for must not be empty.
std::string Replaced(std::string word, const std::string& from, const std::string& to) {
  for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from, at + to.size())) {
    word.replace(at, from.size(), to);
  }
  return word;
}

// What a case leaves behind that must not be there: the runner's temporaries.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  // The walk enters subfolders, so temporaries on the small disk mounted below the case's folder
  // are found too.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Only the last suffix counts, whatever stands before it in the name.
    if (entry.path().extension() == ".part") found.push_back(entry.path().string());
  }
  return found;
}

// The messages are lines of plain text, however hostile the input they name.
void ExpectPlainShortMessages(const std::string& errors) {
  // HostileWord is over 60000 bytes long, so a message that repeats it whole is far beyond this
  // bound, while a shortened quote stays well within it.
  EXPECT_LT(errors.size(), 2000u) << "the input is quoted in full";
  for (const char c : errors) {
    // Plain char may be signed. Without the cast, bytes from 0x80 on could be negative and fail
    // the comparison with 0x20, though they are allowed here, for instance as parts of UTF-8 text.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << "a raw control byte " << int{byte};
  }
}

// ---------------------------------------------------------------- the cases

enum class Needs { Nothing, FullDevice, SmallDisk };

// One row of the table. The placeholders are filled in by the test, since the folder, the device
// and the disk exist only once the case runs. The member for standard output comes last and has a
// default, so that rows can leave it out.
struct OutputCase {
  // Serves as the test's name and as its folder's name, so it must be unique and made of
  // characters that GoogleTest accepts in a test name.
  const char* name;
  Needs needs;
  std::vector<std::string> arguments;  // {dir}: the case's folder, {full}: a full device, {small}: a 64 KiB disk
  int status;
  // Only {dir} and {full} are expanded in it.
  const char* says;                   // in the messages; "" for a clean run
  std::vector<std::string> complete;  // files that must be whole: text ends in a line end, hashes with "run"
  std::vector<std::string> absent;    // files that must not exist
  Stdout out = Stdout::Null;
};
// GoogleTest finds this function by the type of its argument and prints the row's name with it,
// where it would otherwise dump the bytes of the structure.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// Put into files before a run and compared afterwards. A file that was truncated, replaced or
// appended to no longer matches it.
constexpr const char* kOldContents = "the file that was there before\n";

// Holds the folder, device and disk of one case. The test body must set dir_ before it calls a
// helper, because both helpers build their paths from it.
class RunnerOutputs : public testing::TestWithParam<OutputCase> {
 protected:
  // Runs after a skip or a failed assertion as well. A mount left behind would make CaseFolder
  // fail on a busy folder at the next run. MNT_DETACH takes the disk out of the tree even while a
  // file on it is still open.
  void TearDown() override {
    if (mounted_) umount2(small_.c_str(), MNT_DETACH);
  }

  // A private full device: writes to it fail with "No space left on device".
  std::optional<fs::path> MakeFullDevice() {
    const fs::path device = dir_ / "full";
    // Making a device node takes privileges. Without them the result is empty and the test is
    // skipped instead of failing. The node lies in the case's own folder, so a runner that removes
    // or replaces its output would not touch the system's device.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return std::nullopt;
    // A file system mounted nodev takes the node but refuses to open it.
    const int probe = open(device.c_str(), O_WRONLY);
    if (probe < 0) return std::nullopt;
    close(probe);
    return device;
  }

  // A 64 KiB file system, holding one file that was there before the run.
  bool MountSmallDisk() {
    small_ = dir_ / "small";
    fs::create_directories(small_);
    // Mounting takes privileges too, and false leads to a skip.
    if (mount("tmpfs", small_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) return false;
    // Set only after the mount has succeeded, so that TearDown never unmounts something that this
    // case did not mount.
    mounted_ = true;
    // Written after the mount: a file put into the folder earlier would be hidden beneath the
    // disk.
    WriteAll(small_ / "state.txt", kOldContents);
    return true;
  }

  fs::path dir_;
  fs::path small_;
  bool mounted_ = false;
};

// Prepares what the case needs, expands its arguments, runs the runner to its end, and then
// compares status, messages and files with the row. The preparation must come before the
// expansion, which needs the paths of the device and the disk.
TEST_P(RunnerOutputs, LoseNothingAndReportEveryFailure) {
  const OutputCase& c = GetParam();
  dir_ = CaseFolder(c.name);
  // Stays empty for a case without a device. It fills {full} and also decides whether the device
  // is checked after the run.
  std::string full;
  if (c.needs == Needs::FullDevice) {
    const std::optional<fs::path> device = MakeFullDevice();
    if (!device) GTEST_SKIP() << "cannot make a device node here (needs root, a file system without nodev)";
    full = device->string();
  }
  if (c.needs == Needs::SmallDisk && !MountSmallDisk()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root with the right to mount)";
  }
  // A witness that the run touches nothing beyond its outputs.
  // EndShotIntoAMissingFolderIsRefusedBeforeTheRun even names it as its state file: there the old
  // contents show that the refusal came before that output was put in place.
  WriteAll(dir_ / "kept.txt", kOldContents);

  std::vector<std::string> arguments;
  for (const std::string& word : c.arguments) {
    arguments.push_back(
        Replaced(Replaced(Replaced(word, "{dir}", dir_.string()), "{full}", full), "{small}", small_.string()));
  }
  RunnerProcess runner(arguments, dir_ / "stderr", c.out);
  const int status = runner.Wait();
  const std::string errors = ReadAll(dir_ / "stderr");

  EXPECT_EQ(status, c.status) << errors;
  EXPECT_NE(errors.find(Replaced(Replaced(c.says, "{dir}", dir_.string()), "{full}", full)), std::string::npos)
      << errors;
  // An empty text is found in any string, so the search above proves nothing for a clean run. Here
  // such a run is held to complete silence.
  if (std::string(c.says).empty()) {
    EXPECT_EQ(errors, "");
  }
  ExpectPlainShortMessages(errors);
  for (const std::string& name : c.complete) {
    const std::string text = ReadAll(dir_ / name);
    // This has to stop the test, because back() below must not be called on an empty string.
    ASSERT_FALSE(text.empty()) << name << " was not written";
    // A picture is binary and has no lines, so it is only required to be there and not empty.
    if (fs::path(name).extension() == ".png") continue;
    EXPECT_EQ(text.back(), '\n') << name << " ends mid-line";
    if (name.find("hashes") != std::string::npos) {
      // rfind with position 0 looks at the start of the string only, so this tests for a prefix.
      // The run line comes last in a hashes file, and a file that broke off earlier lacks it.
      EXPECT_EQ(Lines(text).back().rfind("run ", 0), 0u) << name << " lacks its run line";
    }
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(ReadAll(dir_ / "kept.txt"), kOldContents) << "a file the run should not have touched";
  if (!full.empty()) {
    // An output that is written under another name and then renamed would put a regular file in
    // the place of the device. The path would still exist, so its type is checked as well.
    struct stat node {};
    EXPECT_EQ(stat(full.c_str(), &node), 0) << "the device was removed";
    EXPECT_TRUE(S_ISCHR(node.st_mode)) << "the device was replaced";
  }
  if (mounted_) {
    EXPECT_EQ(ReadAll(small_ / "state.txt"), kOldContents) << "the file that was there was not kept";
    // The one entry allowed is state.txt. A partly written file left on the disk would be a second
    // one.
    EXPECT_EQ(std::distance(fs::directory_iterator(small_), fs::directory_iterator()), 1) << "a file was left";
  }
  EXPECT_EQ(Temporaries(dir_), std::vector<std::string>{});
}

// Kept with the placeholder, as the folder differs from case to case; the test expands it like any
// other argument.
const char* const kViewer = "{dir}/viewer.script";
const char* const kTwenty = "{dir}/twenty.script";

// Status 4 stands for a lost output, also where the other outputs are complete. A runner killed by
// SIGPIPE would give -13 instead of the 4 expected for the reader that went away. The small disk
// must overflow: a state line holds at least a digit, " objectIndex=", " wavePhase=" and a line
// end, 26 bytes, so 3000 of them need 78000 bytes where 65536 fit. An escape byte in a file name
// must appear in the message as the four characters \x1b.
INSTANTIATE_TEST_SUITE_P(
    WritesThatFail, RunnerOutputs,
    testing::Values(OutputCase{"StateOntoAFullDevice",
                               Needs::FullDevice,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--state", "{full}"},
                               4,
                               "cannot write {full}: No space left on device",
                               {},
                               {}},
                    OutputCase{"HashesOntoAFullDevice",
                               Needs::FullDevice,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--hashes", "{full}"},
                               4,
                               "cannot write {full}: No space left on device",
                               {},
                               {}},
                    OutputCase{"TextOntoAFullDevice",
                               Needs::FullDevice,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--text", "{full}"},
                               4,
                               "cannot write {full}: No space left on device",
                               {},
                               {}},
                    OutputCase{"ShotOntoAFullDeviceKeepsTheDevice",
                               Needs::FullDevice,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--shot", "3:{full}"},
                               4,
                               "cannot write {full}: No space left on device",
                               {},
                               {}},
                    OutputCase{"EndShotOntoAFullDeviceLosesNothingElse",
                               Needs::FullDevice,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--shot", "end:{full}", "--hashes",
                                "{dir}/hashes", "--text", "{dir}/text", "--state", "{dir}/state"},
                               4,
                               "cannot write {full}: No space left on device",
                               {"hashes", "text", "state"},
                               {}},
                    OutputCase{"StateFillsASmallDisk",
                               Needs::SmallDisk,
                               {"--tail", ":", "--script", kViewer, "--frames", "3000", "--state",
                                "{dir}/small/state.txt", "--hashes", "{dir}/hashes", "--text", "{dir}/text"},
                               4,
                               "/small/state.txt: No space left on device",
                               {"hashes", "text"},
                               {}},
                    OutputCase{"HashesToAReaderThatWentAway",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kViewer, "--frames", "2000", "--hashes", "/dev/stdout",
                                "--text", "{dir}/text"},
                               4,
                               "cannot write /dev/stdout: Broken pipe",
                               {"text"},
                               {},
                               Stdout::ClosedPipe},
                    OutputCase{"EndShotIntoAMissingFolderIsRefusedBeforeTheRun",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--shot", "end:{dir}/nodir/x.png",
                                "--hashes", "{dir}/hashes", "--text", "{dir}/text", "--state", "{dir}/kept.txt"},
                               4,
                               "cannot write {dir}/nodir/x.png: No such file or directory",
                               {},
                               {"hashes", "text"}},
                    OutputCase{"OutputOntoAFolder",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--text", "{dir}"},
                               4,
                               "cannot write {dir}: Is a directory",
                               {},
                               {}},
                    OutputCase{"ShotAfterTheProgramEnded",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kTwenty, "--shot", "1000:{dir}/late.png", "--shot",
                                "5:{dir}/early.png", "--hashes", "{dir}/hashes"},
                               4,
                               "no picture for --shot 1000:{dir}/late.png: the run ended after page copy 20",
                               {"hashes", "early.png"},
                               {"late.png"}},
                    OutputCase{"VideoWithAnEscapeInItsNameThatNeverStarted",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--video-from", "6", "--video",
                                "{dir}/\x1b[31mred.gif", "--video-size", "64x48"},
                               4,
                               "no picture for the video {dir}/\\x1b[31mred.gif: the run ended before its first frame",
                               {},
                               {"\x1b[31mred.gif"}},
                    OutputCase{"ReplayOfASessionClosedInTheWindow",
                               Needs::Nothing,
                               {"--tail", ":", "--script", "{dir}/closed.script", "--hashes", "{dir}/hashes"},
                               0,
                               "the recorded session ends at frame 5: the window was closed",
                               {"hashes"},
                               {}},
                    OutputCase{"ReplayOfASessionEndedBySighup",
                               Needs::Nothing,
                               {"--tail", ":", "--script", "{dir}/sighup.script", "--hashes", "{dir}/hashes"},
                               129,
                               "the recorded session ends at frame 5: interrupted by SIGHUP",
                               {"hashes"},
                               {}},
                    OutputCase{"TheNullDeviceTakesAnyNumberOfOutputs",
                               Needs::Nothing,
                               {"--tail", ":", "--script", kViewer, "--frames", "5", "--state", "/dev/null", "--hashes",
                                "/dev/null", "--shot", "end:/dev/null"},
                               0,
                               "",
                               {},
                               {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------- refused before the run

struct RefusedCase {
  // Also the name of the case's folder. Two rows spell it out in a path that leaves the folder and
  // comes back, so renaming such a row means changing its arguments too.
  const char* name;
  std::vector<std::string> arguments;  // {dir}: the case's folder
  const char* says;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RunnerRefuses : public testing::TestWithParam<RefusedCase> {};

// A 60 KiB word with terminal escapes in it, and a NUL.
std::string HostileWord() {
  // The NUL is added as a string of length 1, since a literal would end at it. The word has 14 +
  // 61440 + 1 + 3 = 61458 bytes, which keeps its script line below the 64 KiB bound, so the line
  // is refused for its contents and not for its length. As a command-line argument the word ends
  // before the NUL.
  return "\x1b[2J\x1b]0;owned\x07" + std::string(60 * 1024, 'w') + std::string(1, '\0') + "end";
}

// Lays out the same files for each row, runs the runner and expects status 2, the row's message
// and an untouched folder.
TEST_P(RunnerRefuses, WithStatusTwoWritingNothing) {
  const RefusedCase& c = GetParam();
  const fs::path dir = CaseFolder(c.name);
  WriteAll(dir / "kept.txt", kOldContents);
  WriteAll(dir / "hostile.script", "0 key space\n" + HostileWord() + " key a\n");
  // A hard link is a second name for the same file. Comparing resolved paths cannot reveal that,
  // only comparing the files' identity can.
  fs::create_hard_link(dir / "kept.txt", dir / "hard-link.txt");
  fs::create_symlink(dir / "kept.txt", dir / "link.txt");
  {
    // Just past the bound; sparse, so it takes no room.
    std::ofstream big(dir / "big.script", std::ios::binary);
    // The one byte written at offset 2^30 gives the file 1073741825 bytes, one more than 1 GiB.
    // Its single line is also longer than 64 KiB, so the message expected for it requires the size
    // of the file to be reported first. The inner block closes the file before the runner starts.
    big.seekp((std::streamoff{1} << 30));
    big.put('\n');
  }

  std::vector<std::string> arguments;
  for (const std::string& word : c.arguments) arguments.push_back(Replaced(word, "{dir}", dir.string()));
  RunnerProcess runner(arguments, dir / "stderr");
  const int status = runner.Wait();
  const std::string errors = ReadAll(dir / "stderr");

  EXPECT_EQ(status, 2) << errors;
  EXPECT_NE(errors.find(Replaced(c.says, "{dir}", dir.string())), std::string::npos) << errors;
  ExpectPlainShortMessages(errors);
  // link.txt and hard-link.txt lead to this file too, so a write through either of them would show
  // here.
  EXPECT_EQ(ReadAll(dir / "kept.txt"), kOldContents);
  for (const char* output : {"state", "hashes", "text", "x.png"}) EXPECT_FALSE(fs::exists(dir / output)) << output;
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

// Some rows fix which check wins. ScriptGivenTwice names a missing file first, yet the repetition
// is what must be reported. TailGivenTwice repeats the option with an empty value, which counts as
// given. ShotBeyondTheFrameLimit asks for page copy 10 of a run that stops at 5. The hostile rows
// expect escape bytes spelled out as text and long words cut short.
INSTANTIATE_TEST_SUITE_P(
    Faults, RunnerRefuses,
    testing::Values(
        RefusedCase{"FramesGivenTwice", {"--frames", "5", "--frames", "3"}, "--frames is given twice"},
        RefusedCase{"ScriptGivenTwice",
                    {"--script", "{dir}/missing", "--script", "{dir}/viewer.script"},
                    "--script is given twice"},
        RefusedCase{"TailGivenTwice", {"--tail", ":", "--tail", ""}, "--tail is given twice"},
        RefusedCase{"StateGivenTwice", {"--state", "{dir}/state", "--state", "{dir}/state2"}, "--state is given twice"},
        RefusedCase{"NoFrames", {"--frames", "0"}, "--frames needs a count of page copies from 1 on"},
        RefusedCase{"ShotAtFrameZero", {"--shot", "0:{dir}/x.png"}, "--shot 0:{dir}/x.png can never be taken"},
        RefusedCase{"ShotBeyondTheFrameLimit",
                    {"--frames", "5", "--shot", "10:{dir}/x.png"},
                    "--shot 10:{dir}/x.png can never be taken: --frames 5 stops the run before it"},
        RefusedCase{"StateAndHashesInOneFile",
                    {"--script", "{dir}/viewer.script", "--state", "{dir}/state", "--hashes", "{dir}/state"},
                    "--state and --hashes name the same file"},
        RefusedCase{"EndShotAndTextInOneFileSpelledTwoWays",
                    {"--script", "{dir}/viewer.script", "--shot", "end:{dir}/x.png", "--text",
                     "{dir}/../EndShotAndTextInOneFileSpelledTwoWays/./x.png"},
                    "--text and --shot end: name the same file"},
        RefusedCase{"OutputsThroughALink",
                    {"--state", "{dir}/link.txt", "--hashes", "{dir}/kept.txt"},
                    "--state and --hashes name the same file"},
        RefusedCase{"OutputsThroughAHardLink",
                    {"--state", "{dir}/hard-link.txt", "--shot", "end:{dir}/kept.txt"},
                    "--state and --shot end: name the same file"},
        RefusedCase{"OutputOverTheScript",
                    {"--script", "{dir}/viewer.script", "--hashes", "{dir}/../OutputOverTheScript/viewer.script"},
                    "--script and --hashes name the same file"},
        RefusedCase{"EventAfterTheEndOfTheSession",
                    {"--script", "{dir}/after-end.script"},
                    "line 3: nothing may follow the end of the session (line 2)"},
        RefusedCase{"FolderAsTheScript", {"--script", "{dir}"}, "cannot read the script {dir}: Is a directory"},
        RefusedCase{"EndlessScript", {"--script", "/dev/zero"}, "the script /dev/zero, line 1: longer than 64 KiB"},
        RefusedCase{"ScriptBeyondItsBound", {"--script", "{dir}/big.script"}, "is longer than 1 GiB"},
        RefusedCase{
            "HostileWordInTheScript",
            {"--script", "{dir}/hostile.script"},
            "line 2: expected a frame number, found \"\\x1b[2J\\x1b]0;owned\\x07wwwwwwwwwwwwwwwwwwwwwwwwww\"..."},
        RefusedCase{"HostileOption", {HostileWord()}, "unknown option \"\\x1b[2J\\x1b]0;owned\\x07www"},
        RefusedCase{"HostileNumber", {"--frames", "12\x1b[0m"}, "--frames needs a whole number, not \"12\\x1b[0m\""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------- closed standard descriptors

class RunnerStartedWithoutADescriptor : public testing::TestWithParam<int> {};

// A runner started with standard input, output or error closed must not
// hand that number to its first output: the hash lines for /dev/stdout and
// the messages would then go into the state file. Writing to the closed
// standard output is a lost output, as it always was.
TEST_P(RunnerStartedWithoutADescriptor, KeepsEveryOutputApart) {
  const int closed = GetParam();
  const fs::path dir = CaseFolder("closed-" + std::to_string(closed));
  // The end of a session closed in the window is said while the outputs
  // are still open.
  RunnerProcess runner({"--tail", ":", "--script", (dir / "closed.script").string(), "--state",
                        (dir / "state").string(), "--hashes", "/dev/stdout", "--text", (dir / "text").string()},
                       dir / "stderr", Stdout::File, closed);
  const int status = runner.Wait();
  const std::string errors = ReadAll(dir / "stderr");

  // The hashes are lost only when standard output is closed and the runner is the native one.
  // Under node the descriptor is open on the null device, so the writes succeed and the status
  // stays 0.
  const bool hashesLost = closed == STDOUT_FILENO && TheNativeRunner();
  EXPECT_EQ(status, hashesLost ? 4 : 0) << errors;
  if (hashesLost) {
    EXPECT_NE(errors.find("cannot write /dev/stdout: Bad file descriptor"), std::string::npos) << errors;
  }
  const std::vector<std::string> state = Lines(ReadAll(dir / "state"));
  // The session ends at frame 5, so there are five lines. A message or a hash line that strayed
  // into this file would change the count.
  ASSERT_EQ(state.size(), 5u) << ReadAll(dir / "state");
  for (std::size_t i = 0; i < state.size(); ++i) {
    // Lines are numbered from 1 and the index runs from 0, so the first must begin with "1
    // objectIndex=".
    EXPECT_EQ(state[i].rfind(std::to_string(i + 1) + " objectIndex=", 0), 0u) << state[i];
  }
  const std::string text = ReadAll(dir / "text");
  EXPECT_EQ(Lines(text).size(), 25u) << text;
  // Neither a state line nor one of the runner's own messages may have ended up in the text file.
  EXPECT_EQ(text.find("objectIndex="), std::string::npos);
  EXPECT_EQ(text.find("kelmorandite-replay:"), std::string::npos);
  const std::vector<std::string> hashes = Lines(ReadAll(dir / "stdout"));
  if (closed == STDOUT_FILENO) {
    EXPECT_EQ(hashes, std::vector<std::string>{}) << "the hashes went elsewhere than the closed standard output";
  } else {
    // Five page copies give five hash lines, and the run line makes six.
    ASSERT_EQ(hashes.size(), 6u);
    EXPECT_EQ(hashes.back().rfind("run ", 0), 0u);
  }
  if (closed == STDERR_FILENO) {
    EXPECT_EQ(errors, "") << "the messages went elsewhere than the closed standard error";
  } else {
    EXPECT_NE(errors.find("the recorded session ends at frame 5: the window was closed"), std::string::npos) << errors;
  }
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachStandardDescriptor, RunnerStartedWithoutADescriptor,
                         testing::Values(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO), [](const auto& caseInfo) {
                           return std::string(caseInfo.param == STDIN_FILENO    ? "StandardInput"
                                              : caseInfo.param == STDOUT_FILENO ? "StandardOutput"
                                                                                : "StandardError");
                         });

// ---------------------------------------------------------------- stop signals

struct SignalCase {
  // Used for the folder, for the test's name and in the message that is searched for, so it must
  // be spelled as the runner spells the signal.
  const char* name;
  int signal;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class RunnerStopped : public testing::TestWithParam<SignalCase> {};

// The run is under way once its state file has had its first bytes.
bool StateFileStarted(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // While the run goes on, the state is written under a name that begins with ".state."; the
    // finished file has no leading dot and does not match. An empty temporary is not enough, since
    // it can exist before the first page copy.
    if (name.rfind(".state.", 0) == 0 && entry.file_size() > 0) return true;
  }
  return false;
}

TEST_P(RunnerStopped, FinishesThePageCopyWritesEveryOutputWholeAndSaysWhere) {
  const fs::path dir = CaseFolder(GetParam().name);
  std::vector<std::string> arguments = {"--tail",   ":",
                                        "--script", (dir / "viewer.script").string(),
                                        "--frames", "100000000",
                                        "--state",  (dir / "state").string(),
                                        "--hashes", (dir / "hashes").string(),
                                        "--text",   (dir / "text").string()};
  // The picture is asked for only where the runner can write PNG files.
  if (TheNativeRunner()) arguments.insert(arguments.end(), {"--shot", "end:" + (dir / "end.png").string()});
  RunnerProcess runner(arguments, dir / "stderr");
  // Not a timing: a bound on waiting for a run that never starts.
  for (int wait = 0; wait < 6000 && !StateFileStarted(dir); ++wait) {
    // 6000 waits of 10 ms make the bound about a minute.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Without a run under way the signal could arrive before the runner is ready for it and end the
  // process outright, which would test nothing.
  ASSERT_TRUE(StateFileStarted(dir)) << ReadAll(dir / "stderr");
  kill(runner.Pid(), GetParam().signal);
  const int status = runner.Wait();
  const std::string errors = ReadAll(dir / "stderr");

  // The runner is to catch the signal and exit by itself: SIGTERM, number 15, must give 143, where
  // an uncaught one would give -15.
  ASSERT_EQ(status, 128 + GetParam().signal) << errors;
  const std::string says = std::string("interrupted by ") + GetParam().name + " at frame ";
  const std::size_t at = errors.find(says);
  ASSERT_NE(at, std::string::npos) << errors;
  // Reads the digits that follow the phrase and stops at the first other character. The files
  // below are measured against this number that the runner itself reports.
  const std::uint64_t frames = std::stoull(errors.substr(at + says.size()));

  const std::vector<std::string> state = Lines(ReadAll(dir / "state"));
  ASSERT_EQ(state.size(), frames);
  for (std::size_t i = 0; i < state.size(); ++i) {
    ASSERT_EQ(state[i].rfind(std::to_string(i + 1) + " objectIndex=", 0), 0u) << state[i];
    // A line cut off before this field would still have the right beginning, so the beginning
    // alone is not enough.
    ASSERT_NE(state[i].find(" wavePhase="), std::string::npos) << state[i];
  }
  const std::vector<std::string> hashes = Lines(ReadAll(dir / "hashes"));
  ASSERT_EQ(hashes.size(), frames + 1);
  // Page copies count from 1 and the lines from 0. After a stop at frame 300, the last hash line
  // is at index 299 and the run line at 300.
  EXPECT_EQ(hashes[frames - 1].rfind(std::to_string(frames) + " ", 0), 0u);
  EXPECT_EQ(hashes.back().rfind("run ", 0), 0u);
  EXPECT_FALSE(ReadAll(dir / "text").empty());
  // Checked in both directions: the native runner must have written the picture, and for the other
  // one the file must not exist.
  EXPECT_EQ(fs::exists(dir / "end.png"), TheNativeRunner());
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachStopSignal, RunnerStopped,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// SIGKILL gives the runner no time to remove its temporaries; the next run
// writing the same outputs removes them, so that no name is ever locked.
TEST(RunnerKilled, LeavesTemporariesThatTheNextRunOfTheSameOutputsRemoves) {
  const fs::path dir = CaseFolder("killed");
  // Both runs get these same paths, because the second is expected to clear away only what belongs
  // to its own outputs.
  const std::vector<std::string> outputs = {"--state", (dir / "state").string(), "--hashes", (dir / "hashes").string()};
  std::vector<std::string> endless = {"--tail",   ":",        "--script", (dir / "viewer.script").string(),
                                      "--frames", "100000000"};
  endless.insert(endless.end(), outputs.begin(), outputs.end());
  RunnerProcess killed(endless, dir / "stderr");
  for (int wait = 0; wait < 6000 && !StateFileStarted(dir); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(StateFileStarted(dir)) << ReadAll(dir / "stderr");
  kill(killed.Pid(), SIGKILL);
  // Waiting also makes sure that the process is gone before its leftovers are counted.
  ASSERT_EQ(killed.Wait(), -SIGKILL);
  // One temporary for each of the two outputs. If there were none, the last check of this test
  // would pass without proving a removal.
  ASSERT_EQ(Temporaries(dir).size(), 2u) << "SIGKILL left no temporaries to remove";

  std::vector<std::string> next = {"--tail", ":", "--script", (dir / "viewer.script").string(), "--frames", "5"};
  next.insert(next.end(), outputs.begin(), outputs.end());
  RunnerProcess again(next, dir / "stderr");
  EXPECT_EQ(again.Wait(), 0) << ReadAll(dir / "stderr");
  // The second run makes five page copies. More lines would mean that state from the killed run
  // had been carried over.
  EXPECT_EQ(Lines(ReadAll(dir / "state")).size(), 5u);
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

}  // namespace
