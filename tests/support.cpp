/*
 * Drives the converter in two ways: in this process, and as child processes whose console text and
 * end status come back as a RunResult. Run forks, sets up descriptors and limits in the child,
 * then polls the pipes until both outputs close and reaps the child. Interactive leaves the child
 * running between calls, gathering its output in out until Wait reaps it. In both, argv is built
 * before the fork and the child goes on to Exec, where a failed start ends with a status of its
 * own. TempDir supplies the folders and files that the runs work on.
 */
#include "tests/support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "frame/messages.h"

namespace sheetconv::testing {

// Characters that are not hex digits are skipped, so blanks may group the pairs: "4a 4B" gives
// 4*16+10 = 74 and 4*16+11 = 75, the bytes "JK". Letters a to f in any other text would count as
// digits.
std::string Hex(std::string_view pairs) {
  std::string bytes;
  // -1 means that no first digit is waiting; 0 cannot mean it, being a digit itself.
  int high = -1;
  for (char c : pairs) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

Written ConvertInMemory(std::string_view sheet, Writer writer, BlankLinePolicy policy, const char* name) {
  Converter converter(policy, writer);
  ConsoleCapture console;
  Written result;
  // A failed load skips the write, so result.bytes then keeps its initial value.
  result.ok = converter.LoadSheetFromMemory(sheet, name) && converter.WriteOutputToMemory(result.bytes);
  result.console = console.Text();
  return result;
}

// The process id keeps test processes running at once apart, and the atomic counter keeps apart
// the folders of one process, even across threads.
TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("sheetconv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process that had the same id earlier may have left a folder of this name, and Names must
  // list just what this test made.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  // Set explicitly because the umask may have taken bits away, and user 65534 must be able to
  // enter.
  std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

TempDir::~TempDir() {
  std::error_code error;
  // The overload with an error code reports a failed removal there instead of throwing out of a
  // destructor.
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::Path(std::string_view name) const { return (path_ / name).string(); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = Path(name);
  {
    // The inner block closes the file, so the bytes are written out before the path is handed to a
    // program.
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  return path;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened gives an empty string, just as an empty file does; FileExists tells
// them apart.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow a link, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Sorts a run under a resource limit into the outcomes a test may accept. Failures to start are
// looked at first, since such a run has none of the program's own messages to compare.
UnderLimit JudgeRunUnderLimit(const RunResult& r, const std::string& program, const std::string& sheet,
                              bool startupMayFail) {
  const bool execRefused = r.status == kChildCannotStart && r.out.empty();
  // Without startupMayFail these same endings go on to the checks below. The crash counts as a
  // failed start only while both outputs are empty, that is, before the program said anything.
  if (startupMayFail &&
      (execRefused || r.LoaderFailed() || (r.signal == SIGSEGV && r.out.empty() && r.err.empty()))) {
    return UnderLimit::NotStarted;
  }
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.err, "");
  const std::string named = Msg(MsgSheetName, {sheet});
  if (r.status == 0 && r.out == named + MsgConverting + MsgComplete) return UnderLimit::Converted;
  // Only the end is compared, because memory may run out before or after the earlier messages are
  // printed.
  if (r.status == 1 && std::string_view(r.out).ends_with(std::string(MsgOutOfMemory) + MsgStop)) {
    return UnderLimit::OutOfMemory;
  }
  // pointsetconv names the sheet before it tests that its Converter exists.
  if (r.status == 1 && r.out == (program == "pointsetconv" ? named : "")) return UnderLimit::NoConverter;
  ADD_FAILURE() << program << " ended with status " << r.status << ", signal " << r.signal << ", console " << r.out;
  return UnderLimit::Other;
}

std::string ProgramPath(const std::string& program) { return std::string(SHEETCONV_PROGRAM_DIR) + "/" + program; }

namespace {

/// Copies of the built programs that every user may run, in a folder every user may
/// enter: the build folder may be private (a checkout in root's home, a umask of 077).
class ProgramCopies {
 public:
  ~ProgramCopies() {
    std::error_code error;
    // An empty folder_ means that no copy was asked for. Forked children that fail leave through
    // _exit, which skips this destructor; otherwise they would delete the copies the test still
    // uses.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }

  std::string PathOf(const std::string& program) {
    // Held during the copying too, so a second thread cannot find a file that exists but is half
    // written.
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder_.empty()) {
      folder_ = std::filesystem::temp_directory_path() / ("sheetconv-programs-" + std::to_string(getpid()));
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
      std::filesystem::permissions(folder_, std::filesystem::perms(0755));
    }
    const std::filesystem::path copy = folder_ / program;
    if (!std::filesystem::exists(copy)) {
      std::filesystem::copy_file(ProgramPath(program), copy);
      std::filesystem::permissions(copy, std::filesystem::perms(0755));
    }
    return copy.string();
  }

 private:
  std::mutex mutex_;
  std::filesystem::path folder_;
};

ProgramCopies programCopies;

bool RunningAsRoot() { return geteuid() == 0; }

/// In a child that never became the program: says why on standard error, in pieces
/// and without the free store (another thread of the test may have held its lock at
/// the fork), and ends with status.
[[noreturn]] void ChildFails(int status, std::initializer_list<std::string_view> why) {
  for (const std::string_view part : why) (void)!write(2, part.data(), part.size());
  (void)!write(2, "\n", 1);
  // Not exit, which would run the test's exit handlers and flush its buffered output a second
  // time.
  _exit(status);
}

/// In a child: becomes user and group kNobody, or ends with kChildCannotDropPrivileges.
void BecomeNobody() {
  // The order matters: setgroups and setgid need root's rights, which setuid gives up. Clearing
  // the supplementary groups keeps root's groups from still granting access.
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    ChildFails(kChildCannotDropPrivileges, {"cannot become user 65534"});
  }
}

}  // namespace

// An empty result means that nothing stands in the way; otherwise it is the reason. Without root
// no user change takes place, so there is nothing to test.
std::string WhyNobodyCannotRun(const TempDir& dir) {
  if (!RunningAsRoot()) return "";
  if (getpwuid(kNobody) == nullptr) return "there is no user 65534 to run the program as";
  // Whether that user can enter the folder and reach the program copy, asked of a
  // child that has become it.
  const std::string folder = dir.Path("");
  // Made before the fork, since PathOf takes a lock and allocates, which a child of a threaded
  // process must avoid.
  const std::string program = programCopies.PathOf("grid3x8conv");
  const pid_t pid = fork();
  if (pid == 0) {
    BecomeNobody();
    // access judges by the real user id, which setuid called by root changes along with the
    // effective one.
    _exit(access(folder.c_str(), X_OK) == 0 && access(program.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  // The test for a failed fork comes first: waitpid with -1 would wait for any child of the test.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return "cannot start a child process";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildCannotDropPrivileges) return "cannot become user 65534";
  return "user 65534 cannot enter " + folder + " (a temporary folder inside a private one?)";
}

std::string ExamplePath(const std::string& name) { return std::string(SHEETCONV_EXAMPLES_DIR) + "/" + name; }

namespace {

/// argv for a program at path: its path, then args.
struct Argv {
  Argv(std::string programPath, const std::vector<std::string>& args) : path(std::move(programPath)), copies(args) {
    pointers.push_back(path.data());
    for (auto& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
  }
  std::string path;
  std::vector<std::string> copies;
  std::vector<char*> pointers;
};

void MakePipe(int fds[2]) {
  // Close-on-exec, so that runs started at once from several threads get none of
  // each other's pipes.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

void SetLimit(int resource, rlim_t value) {
  // Sets the soft and the hard limit alike, so an unprivileged program cannot raise it again.
  rlimit limit{value, value};
  setrlimit(resource, &limit);
}

/// In the child, after its descriptors 0 to 2 are in place: no other descriptor of
/// the test reaches the program, and SIGPIPE has its default action.
[[noreturn]] void Exec(const Argv& argv) {
  close_range(3, ~0u, 0);
  // An ignored signal stays ignored across execv, and Run and Interactive ignore SIGPIPE in the
  // test process.
  signal(SIGPIPE, SIG_DFL);
  SetLimit(RLIMIT_CORE, 0);  // a signal that dumps core leaves no core file behind
  execv(argv.path.c_str(), argv.pointers.data());
  // Reached only when execv fails, as it does not return on success.
  ChildFails(kChildCannotStart, {"cannot start ", argv.path, ": ", std::strerror(errno)});
}

// Splits a wait status: exit code 3 gives status 3 and signal 0, while death by SIGKILL gives
// status -1 and signal 9.
RunResult Ended(int status) {
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  // Writing to a program that has closed its input then returns an error instead of killing the
  // test.
  std::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  MakePipe(inPipe);
  MakePipe(outPipe);
  MakePipe(errPipe);
  // Closed before the program starts, so that its first write to standard output
  // already finds no reader.
  if (options.stdoutReaderGone) close(outPipe[0]);
  // Root runs an unprivileged program from a copy that user 65534 can reach.
  const bool asNobody = options.unprivileged && RunningAsRoot();
  const Argv argv(asNobody ? programCopies.PathOf(program) : ProgramPath(program), args);
  const int stdoutFile = options.stdoutFile.empty()
                             ? -1
                             : open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (options.standardInput == StandardInput::Pipe) {
      // A descriptor made by dup2 lacks close-on-exec, so 0 to 2 stay open in the program while
      // the pipe's own descriptors are closed.
      dup2(inPipe[0], 0);
    } else {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    }
    if (options.closeStdout) {
      close(1);
    } else {
      dup2(stdoutFile >= 0 ? stdoutFile : outPipe[1], 1);
    }
    dup2(errPipe[1], 2);
    // Limits come after the open and dup2 calls, which a low descriptor limit could make fail.
    // They last across execv, so the program's loading is already subject to them.
    if (options.addressSpaceLimit != 0) SetLimit(RLIMIT_AS, options.addressSpaceLimit);
    if (options.fileSizeLimit >= 0) SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(options.fileSizeLimit));
    if (options.openFileLimit >= 0) SetLimit(RLIMIT_NOFILE, static_cast<rlim_t>(options.openFileLimit));
    // Runs before the change of user, so it still has root's rights when the test has them.
    if (options.inChild) options.inChild();
    // Root may write anywhere; the nobody user is held to a folder's permissions.
    if (asNobody) BecomeNobody();
    Exec(argv);
  }
  if (stdoutFile >= 0) close(stdoutFile);
  // The parent must give up the child's ends: while it held a write end itself, reading that pipe
  // would never reach its end and the loop below would not finish.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (options.standardInput != StandardInput::Pipe || options.input.empty()) {
    close(inPipe[1]);
    inPipe[1] = -1;
  }
  bool outOpen = true, errOpen = true;
  if (options.stdoutReaderGone) outOpen = false;

  std::string out, err;
  std::size_t written = 0;
  const std::string& input = options.input;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  bool killed = false;
  // Input still unsent does not keep the loop going; the end of both outputs does end it.
  while (outOpen || errOpen) {
    pollfd fds[3];
    int count = 0;
    if (outOpen) fds[count++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[count++] = {errPipe[0], POLLIN, 0};
    if (inPipe[1] >= 0) fds[count++] = {inPipe[1], POLLOUT, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Past the deadline the child is killed once, and polling goes on without a time limit to
    // collect what is left in the pipes.
    if (left <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    const int ready = poll(fds, static_cast<nfds_t>(count), killed ? -1 : static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < count; ++i) {
      // A closed pipe also shows up here as a hang-up; reading goes on until read returns 0, so no
      // remaining text is lost.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inPipe[1]) {
        ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // An error here means that the program no longer reads, so the rest of the input is
        // dropped. The -1 keeps the descriptor from being polled or closed again.
        if (n <= 0 || written == input.size()) {
          close(inPipe[1]);
          inPipe[1] = -1;
        }
        continue;
      }
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      bool isOut = fds[i].fd == outPipe[0];
      if (n <= 0) {
        (isOut ? outOpen : errOpen) = false;
      } else {
        (isOut ? out : err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  if (inPipe[1] >= 0) close(inPipe[1]);
  if (!options.stdoutReaderGone) close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result = Ended(status);
  result.out = std::move(out);
  result.err = std::move(err);
  // Added to the error text so that a failed comparison shows the timeout rather than just signal
  // 9.
  if (killed) result.err += "(killed: still running after " + std::to_string(options.timeoutSeconds) + " s)\n";
  return result;
}

namespace {

/// In a child: starts the program as pid 1 of a new pid namespace, passes every
/// signal on to it and ends as it ends.
[[noreturn]] void ExecAsInit(const Argv& argv) {
  sigset_t all, previous;
  sigfillset(&all);
  // Blocked before the fork, so a signal arriving at any moment stays pending for sigwait instead
  // of ending this process.
  sigprocmask(SIG_BLOCK, &all, &previous);
  // unshare leaves the caller in its old namespace; the next child it forks becomes pid 1 of the
  // new one.
  if (unshare(CLONE_NEWPID) != 0) {
    ChildFails(kChildCannotMakeNamespace, {"cannot make a pid namespace"});
  }
  const pid_t init = fork();
  if (init == 0) {
    // The signal mask survives execv, so the program would otherwise start with its signals
    // blocked.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    Exec(argv);
  }
  if (init < 0) _exit(kChildCannotStart);
  for (;;) {
    int signal = 0;
    if (sigwait(&all, &signal) != 0) continue;
    if (signal != SIGCHLD) {
      // Linux discards a signal sent this way if pid 1 has left it at its default action, apart
      // from SIGKILL and SIGSTOP.
      kill(init, signal);
      continue;
    }
    int status = 0;
    // SIGCHLD also comes when the child merely stops; WNOHANG then returns 0 and the loop goes on.
    if (waitpid(init, &status, WNOHANG) != init) continue;
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    // Ended by a signal: end by the same one.
    std::signal(WTERMSIG(status), SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, WTERMSIG(status));
    // The signal is still blocked, so it normally stays pending and takes effect at the unblocking
    // below. The waiting test then sees the signal that ended the program.
    raise(WTERMSIG(status));
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    _exit(kChildCannotStart);
  }
}

}  // namespace

// Standard error is not redirected, so it goes where the test's own goes. With asInit, pid_ is the
// process that passes signals on, not the program itself.
Interactive::Interactive(const std::string& program, const std::vector<std::string>& args, bool asInit,
                         const std::function<void()>& inChild) {
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  MakePipe(in);
  MakePipe(out);
  const Argv argv(ProgramPath(program), args);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (inChild) inChild();
    if (asInit) ExecAsInit(argv);
    Exec(argv);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

Interactive::~Interactive() {
  // Wait has no time limit, and a program cannot see the end of its input while this descriptor is
  // open, so it is closed first.
  CloseInput();
  if (pid_ > 0) Wait();
  if (output_ >= 0) close(output_);
}

// False also when only part of the text was written, or when nobody reads the pipe any more.
bool Interactive::Type(std::string_view text) {
  return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Interactive::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// Compares with the end of all text gathered so far: if out already ends with tail, it returns
// true without reading, and text following tail makes it wait on. The timeout covers the whole
// call, not each read.
bool Interactive::ReadUntil(std::string_view tail, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!std::string_view(out).ends_with(tail)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
  }
  return true;
}

// Text that does arrive is kept in out for later calls. The end of the output counts as quiet too.
bool Interactive::Quiet(int ms) {
  std::size_t before = out.size();
  ReadSome(ms);
  return out.size() == before;
}

void Interactive::Signal(int signal) {
  // After Wait pid_ is -1, and kill with -1 would signal every process the test may signal.
  if (pid_ > 0) kill(pid_, signal);
}

RunResult Interactive::Wait() {
  // Reads to the end before reaping, since a program blocked on a full pipe could not finish.
  while (ReadSome(-1)) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // Keeps the destructor from waiting a second time.
  pid_ = -1;
  RunResult result = Ended(status);
  result.out = out;
  return result;
}

// Takes at most 4096 bytes. False stands for a timeout, an error and the end of output alike; a
// negative ms waits without limit.
bool Interactive::ReadSome(int ms) {
  pollfd fd{output_, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(output_, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Checks that a refused sheet leaves the folder as it was: the old output bytes intact and no
// extra file beside them. messageFor receives the sheet's full path because the folder's name
// differs from run to run.
void ExpectStopsKeepingEarlierOutput(const std::string& program, std::string_view sheetText,
                                     std::string (*messageFor)(const std::string& sheet)) {
  SCOPED_TRACE(program + " on the sheet \"" + std::string(sheetText) + "\"");
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", sheetText);
  const std::string out = dir.Write("out.bin", "old");
  const RunResult r = Run(program, {sheet, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + messageFor(sheet) + MsgStop);
  EXPECT_EQ(ReadFile(out), "old");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.bin", "sheet.txt"}));
}

}  // namespace sheetconv::testing
