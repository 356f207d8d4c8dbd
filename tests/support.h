#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/console.h"
#include "frame/converter.h"

namespace sheetconv::testing {

/// Bytes from hexadecimal pairs, blanks and commas between them ignored: "02 00 FF".
std::string Hex(std::string_view pairs);

/// A message as the programs print it.
inline std::string Msg(std::string_view format, std::initializer_list<MsgArg> args = {}) {
  return FormatMessage(format, args);
}

/// What a writer made of a sheet held in memory: whether loading and writing
/// succeeded, the bytes written and the console messages.
struct Written {
  bool ok = false;
  std::string bytes;
  std::string console;
};

/// Loads sheet, as the file called name, under policy and runs writer into memory,
/// the way a program would on that sheet.
Written ConvertInMemory(std::string_view sheet, Writer writer,
                        BlankLinePolicy policy = BlankLinePolicy::SkipBlankLines, const char* name = "t.txt");

/// A fresh directory, removed with everything in it at the end of the test. It and
/// the files Write makes may be read by every user whatever the umask, so that a
/// program run as another user (RunOptions::unprivileged) can reach them.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// The path of name inside the directory.
  std::string Path(std::string_view name) const;
  /// Writes bytes into name and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  /// The names of the entries in the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

/// How a program's standard input is connected.
enum class StandardInput { Null, Pipe };

/// How a program is started; the defaults give a plain run with standard input at
/// its end and standard output and error read by the test.
struct RunOptions {
  StandardInput standardInput = StandardInput::Null;
  std::string input{};                // fed through the pipe when standardInput is StandardInput::Pipe
  std::size_t addressSpaceLimit = 0;  // RLIMIT_AS in bytes, when not 0
  long fileSizeLimit = -1;            // RLIMIT_FSIZE in bytes, when not negative
  long openFileLimit = -1;            // RLIMIT_NOFILE, when not negative
  bool closeStdout = false;           // start with descriptor 1 closed
  bool stdoutReaderGone = false;      // standard output a pipe that nobody reads
  std::string stdoutFile{};           // standard output written to this file instead
  /// When the test is root: run a copy of the program that every user may run, as
  /// user and group 65534 (see WhyNobodyCannotRun). Otherwise: as the test's user.
  bool unprivileged = false;
  /// Runs in the child just before the program starts (as root, before any change of
  /// user); a child it cannot prepare should end with kChildCannotStart.
  std::function<void()> inChild{};
  /// A program still running after this long is killed (and the test fails).
  int timeoutSeconds = 120;
};

/// Exit statuses of a child that never became the program; it says why on
/// standard error.
inline constexpr int kChildCannotDropPrivileges = 120;
inline constexpr int kChildCannotStart = 121;
inline constexpr int kChildCannotMakeNamespace = 122;

/// The user an unprivileged run takes when the test is root.
inline constexpr uid_t kNobody = 65534;

/// Why a run with RunOptions::unprivileged cannot work on dir ("" when it can): as
/// root, there must be a user 65534 and it must be able to enter dir.
std::string WhyNobodyCannotRun(const TempDir& dir);

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out;     // standard output, byte for byte
  std::string err;     // standard error

  /// The dynamic loader could not map or relocate a library (under an address-space
  /// limit) and said so on standard error: nothing of the program ran.
  bool LoaderFailed() const { return status == 127 && out.empty() && !err.empty(); }
};

/// Runs the built program (by name) with args and returns what it printed and how
/// it ended.
RunResult Run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

/// A running program whose standard input and output are pipes held by the test.
class Interactive {
 public:
  /// With asInit, the program runs as pid 1 of a new pid namespace (root only; a
  /// child that cannot make one ends with kChildCannotMakeNamespace), and every
  /// Signal reaches it through the process that started it.
  /// inChild runs in the child just before the program starts.
  Interactive(const std::string& program, const std::vector<std::string>& args, bool asInit = false,
              const std::function<void()>& inChild = {});
  ~Interactive();
  Interactive(const Interactive&) = delete;
  Interactive& operator=(const Interactive&) = delete;

  bool Started() const { return pid_ > 0 && output_ >= 0; }
  /// Writes text to the program's standard input; false when that fails.
  bool Type(std::string_view text);
  void CloseInput();
  /// Reads output until it ends with tail; false when that takes longer than timeoutMs.
  bool ReadUntil(std::string_view tail, int timeoutMs);
  /// True when the program prints nothing for ms milliseconds.
  bool Quiet(int ms);
  /// Sends the program a signal.
  void Signal(int signal);
  /// Reads the rest of the output and returns how the program ended.
  RunResult Wait();

  std::string out;

 private:
  /// Waits up to ms (forever when negative) for output; false at its end or on timeout.
  bool ReadSome(int ms);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

/// How a run under an address-space limit ended.
enum class UnderLimit {
  Converted,    ///< status 0 and the console of a complete run
  OutOfMemory,  ///< status 1, the console ending with MsgOutOfMemory and MsgStop
  NoConverter,  ///< status 1 and only what precedes the Converter's creation
  NotStarted,   ///< nothing of the program ran (see JudgeRunUnderLimit)
  Other,        ///< anything else, a test failure already reported
};
/// Judges a run of program on sheet under an address-space limit: it converts, or
/// stops with the out-of-memory message, or ends as a run whose Converter cannot be
/// made; never a signal, never a word on standard error from the program. Where
/// startupMayFail (no smaller limit has let the program start), it may also not start
/// at all: the kernel refuses the exec (kChildCannotStart), the dynamic loader cannot
/// map a library (RunResult::LoaderFailed), or the C library of a static program,
/// which cannot report a failed allocation of its own start-up, ends by SIGSEGV
/// before anything is printed.
UnderLimit JudgeRunUnderLimit(const RunResult& r, const std::string& program, const std::string& sheet,
                              bool startupMayFail);

/// The path of the built program.
std::string ProgramPath(const std::string& program);
/// The path of a shipped example sheet.
std::string ExamplePath(const std::string& name);

/// Writes sheetText as sheet.txt into a fresh folder, beside an out.bin that an earlier
/// run left, and runs program on the two. Expects the run to stop: exit status 1, the
/// console MsgSheetName, MsgConverting, messageFor(the sheet's path) and MsgStop, out.bin
/// still holding what it held, and no other file in the folder.
void ExpectStopsKeepingEarlierOutput(const std::string& program, std::string_view sheetText,
                                     std::string (*messageFor)(const std::string& sheet));

}  // namespace sheetconv::testing
