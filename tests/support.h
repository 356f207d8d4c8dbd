#pragma once

#include <filesystem>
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

/// A fresh directory, removed with everything in it at the end of the test.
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

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

/// How a program's standard input is connected.
enum class Stdin { Null, Pipe };

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  std::string out;     // standard output, byte for byte
  std::string err;     // standard error
};

/// Runs the built program (by name) with args, feeding input through a pipe when
/// stdin is Stdin::Pipe, and returns what it printed and its exit status. A non-zero
/// addressSpaceLimit caps the program's address space at that many bytes.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              Stdin stdin = Stdin::Null, std::string_view input = {}, std::size_t addressSpaceLimit = 0);

/// The path of the built program.
std::string ProgramPath(const std::string& program);
/// The path of a shipped example sheet.
std::string ExamplePath(const std::string& name);

}  // namespace sheetconv::testing
