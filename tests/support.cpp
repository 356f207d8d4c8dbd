#include "tests/support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sheetconv::testing {

std::string Hex(std::string_view pairs) {
  std::string bytes;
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
  result.ok = converter.LoadSheetFromMemory(sheet, name) && converter.WriteOutputToMemory(result.bytes);
  result.console = console.Text();
  return result;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("sheetconv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::Path(std::string_view name) const { return (path_ / name).string(); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = Path(name);
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string ProgramPath(const std::string& program) { return std::string(SHEETCONV_PROGRAM_DIR) + "/" + program; }

std::string ExamplePath(const std::string& name) { return std::string(SHEETCONV_EXAMPLES_DIR) + "/" + name; }

namespace {

/// argv for the built program: its path, then args.
struct Argv {
  Argv(const std::string& program, const std::vector<std::string>& args) : path(ProgramPath(program)), copies(args) {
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
  rlimit limit{value, value};
  setrlimit(resource, &limit);
}

/// In the child, after its descriptors 0 to 2 are in place: no other descriptor of
/// the test reaches the program, and SIGPIPE has its default action.
[[noreturn]] void Exec(const Argv& argv) {
  close_range(3, ~0u, 0);
  signal(SIGPIPE, SIG_DFL);
  execv(argv.path.c_str(), argv.pointers.data());
  _exit(127);
}

RunResult Ended(int status) {
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  std::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  MakePipe(inPipe);
  MakePipe(outPipe);
  MakePipe(errPipe);
  const Argv argv(program, args);
  const int stdoutFile = options.stdoutFile.empty()
                             ? -1
                             : open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (options.standardInput == StandardInput::Pipe) {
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
    if (options.addressSpaceLimit != 0) SetLimit(RLIMIT_AS, options.addressSpaceLimit);
    if (options.fileSizeLimit >= 0) SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(options.fileSizeLimit));
    if (options.openFileLimit >= 0) SetLimit(RLIMIT_NOFILE, static_cast<rlim_t>(options.openFileLimit));
    // Root may write anywhere; the nobody user is held to a folder's permissions.
    if (options.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(126);
    }
    Exec(argv);
  }
  if (stdoutFile >= 0) close(stdoutFile);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (options.standardInput != StandardInput::Pipe || options.input.empty()) {
    close(inPipe[1]);
    inPipe[1] = -1;
  }
  bool outOpen = true, errOpen = true;
  if (options.stdoutReaderGone) {
    close(outPipe[0]);
    outOpen = false;
  }

  std::string out, err;
  std::size_t written = 0;
  const std::string& input = options.input;
  while (outOpen || errOpen) {
    pollfd fds[3];
    int count = 0;
    if (outOpen) fds[count++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[count++] = {errPipe[0], POLLIN, 0};
    if (inPipe[1] >= 0) fds[count++] = {inPipe[1], POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inPipe[1]) {
        ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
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
  return result;
}

Interactive::Interactive(const std::string& program, const std::vector<std::string>& args) {
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  MakePipe(in);
  MakePipe(out);
  const Argv argv(program, args);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    Exec(argv);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

Interactive::~Interactive() {
  CloseInput();
  if (pid_ > 0) Wait();
  if (output_ >= 0) close(output_);
}

bool Interactive::Type(std::string_view text) {
  return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Interactive::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool Interactive::ReadUntil(std::string_view tail, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!std::string_view(out).ends_with(tail)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
  }
  return true;
}

bool Interactive::Quiet(int ms) {
  std::size_t before = out.size();
  ReadSome(ms);
  return out.size() == before;
}

void Interactive::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

RunResult Interactive::Wait() {
  while (ReadSome(-1)) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  RunResult result = Ended(status);
  result.out = out;
  return result;
}

bool Interactive::ReadSome(int ms) {
  pollfd fd{output_, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(output_, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace sheetconv::testing

// A run that stops, checked as each program's end-to-end tests need it.
#include <gtest/gtest.h>

#include "frame/messages.h"

namespace sheetconv::testing {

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
