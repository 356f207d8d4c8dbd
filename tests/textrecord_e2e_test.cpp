// textrecordconv and checkedtextrecordconv run as a user runs them: output bytes,
// console bytes, exit status, and the width check's waits on standard input.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "tests/support.h"
#include "writers/linewidth.h"
#include "writers/textrecord.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::Stdin;
using testing::TempDir;

const char kWorkedExample[] = "#records\n12,header\n1,ab,c/d,e,f,g,h,i,2,3\n2/5,\x82\x77,q,r,s,t,u,v,-1,40\n";

std::string Done(const std::string& sheet) { return Msg(MsgSheetName, {sheet}) + MsgConverting; }

std::string Warning(const std::string& line, int excess) {
  return Msg(MsgWidthOver, {line, excess}) + MsgPressEnter;
}

TEST(TextRecordRun, WorkedExampleFromBothPrograms) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kWorkedExample);
  const std::string expected = Hex(
      "02 00 0c 00 01 00 03 00 61 62 00 04 00 63 0a 64 00 02 00 65 00 02 00 66 00 02 00 67 00 02 00 68 00"
      "02 00 69 00 02 00 03 00 02 00 03 00 82 77 00 02 00 71 00 02 00 72 00 02 00 73 00 02 00 74 00"
      "02 00 75 00 02 00 76 00 ff ff 28 00");
  for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
    std::string out = dir.Path(std::string(program) + ".bin");
    auto r = testing::Run(program, {sheet, out});
    EXPECT_EQ(r.status, 0) << program;
    EXPECT_EQ(r.out, Done(sheet) + MsgComplete) << program;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testing::ReadFile(out), expected) << program;
  }
}

TEST(TextRecordRun, WidthWarningsDoNotChangeTheOutput) {
  TempDir dir;
  const std::string wide(36, 'w'), wider(40, 'v');
  std::string sheet = dir.Write("sheet.txt", "0\n1,x," + wide + ",c,d,e,f,g,2,3\n2,x,ok/" + wider + "/" + wide +
                                                 ",c,d,e,f,g,2,3\n3,x,y," + wider + ",d,e,f,g,2,3\n");
  std::string plainOut = dir.Path("plain.bin");
  ASSERT_EQ(testing::Run("textrecordconv", {sheet, plainOut}).status, 0);
  const std::string expected = testing::ReadFile(plainOut);
  const std::string console = Done(sheet) + Warning(wide, 1) + Warning(wider, 3) + Warning(wide, 1) + MsgComplete;

  // Standard input at its end, answers for every wait, answers for only some, and
  // answers that are not words.
  for (const char* typed : {"", "a\nb\nc\n", "\n  \nfirst second\n", "one two three four\n", "\n\n \t\n"}) {
    std::string out = dir.Path("checked.bin");
    auto r = testing::Run("checkedtextrecordconv", {sheet, out}, *typed ? Stdin::Pipe : Stdin::Null, typed);
    EXPECT_EQ(r.status, 0) << typed;
    EXPECT_EQ(r.out, console) << typed;
    EXPECT_EQ(testing::ReadFile(out), expected) << typed;
  }
}

TEST(TextRecordRun, BlankLineIsAShortRecordOnlyInTextrecordconv) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", "#c\n0\n\n1,a,b,c,d,e,f,g,2,3\n\n");
  std::string out = dir.Write("out.bin", "old");
  auto r = testing::Run("textrecordconv", {sheet, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Done(sheet) + Msg(MsgMissingField, {sheet, 3, 2}) + MsgStop);
  EXPECT_FALSE(testing::FileExists(out));

  r = testing::Run("checkedtextrecordconv", {sheet, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Done(sheet) + MsgComplete);
  EXPECT_EQ(testing::ReadFile(out).size(), 4u + 27u + 7u);
}

TEST(TextRecordRun, BadSheetsStopWithoutOutput) {
  TempDir dir;
  struct Case {
    const char* sheet;
    std::string (*message)(const std::string& sheet);
  };
  for (const Case& c : {
           Case{"# nothing but comments\n#\n", [](const std::string& s) { return Msg(MsgNoDataLines, {s}); }},
           Case{"0\n1,a,b,c,d,e,f,g,2\n", [](const std::string& s) { return Msg(MsgMissingField, {s, 2, 10}); }},
       }) {
    for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
      std::string sheet = dir.Write("sheet.txt", c.sheet);
      std::string out = dir.Write("out.bin", "old");
      auto r = testing::Run(program, {sheet, out});
      EXPECT_EQ(r.status, 1) << program << c.sheet;
      EXPECT_EQ(r.out, Done(sheet) + c.message(sheet) + MsgStop) << program << c.sheet;
      EXPECT_FALSE(testing::FileExists(out)) << program << c.sheet;
    }
  }
}

TEST(TextRecordRun, ShippedExamplesConvert) {
  TempDir dir;
  for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
    std::string sheet = testing::ExamplePath(std::string(program) + ".txt");
    std::string out = dir.Path("out.bin");
    auto r = testing::Run(program, {sheet, out});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_GT(testing::ReadFile(out).size(), 4u) << program;
  }
  auto r = testing::Run("checkedtextrecordconv",
                        {testing::ExamplePath("checkedtextrecordconv.txt"), dir.Path("out.bin")});
  EXPECT_NE(r.out.find(MsgPressEnter), std::string::npos);
}

/// A running program whose standard input and output are pipes held by the test.
class Interactive {
 public:
  Interactive(const std::string& program, const std::vector<std::string>& args) {
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::string path = testing::ProgramPath(program);
    std::vector<std::string> copies(args);
    std::vector<char*> argv{path.data()};
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Interactive() {
    CloseInput();
    if (pid_ > 0) Wait();
    if (output_ >= 0) close(output_);
  }
  Interactive(const Interactive&) = delete;
  Interactive& operator=(const Interactive&) = delete;

  bool Started() const { return pid_ > 0 && output_ >= 0; }
  void Type(std::string_view text) { ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  /// Reads output until it ends with tail; false when that takes longer than timeoutMs.
  bool ReadUntil(std::string_view tail, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::string_view(out).ends_with(tail)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  /// True when the program prints nothing for ms milliseconds.
  bool Quiet(int ms) {
    std::size_t before = out.size();
    ReadSome(ms);
    return out.size() == before;
  }
  /// Reads the rest of the output and returns the exit status.
  int Wait() {
    while (ReadSome(-1)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out;

 private:
  /// Waits up to ms (forever when negative) for output; false at its end or on timeout.
  bool ReadSome(int ms) {
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

TEST(TextRecordRun, PromptIsShownBeforeTheWaitAndAWordEndsIt) {
  TempDir dir;
  const std::string wide(36, 'w');
  std::string sheet = dir.Write("sheet.txt", "0\n1,x," + wide + ",c,d,e,f,g,2,3\n2,x," + wide + ",c,d,e,f,g,2,3\n");
  std::string out = dir.Path("out.bin");
  Interactive run("checkedtextrecordconv", {sheet, out});
  ASSERT_TRUE(run.Started());

  // Standard output is a pipe here, so the prompt arrives only if it was flushed.
  ASSERT_TRUE(run.ReadUntil(MsgPressEnter, 20000)) << run.out;
  EXPECT_EQ(run.out, Done(sheet) + Warning(wide, 1));
  // Empty lines and blanks are no answer.
  run.Type("\n  \n\t\n");
  EXPECT_TRUE(run.Quiet(300));
  run.Type("yes\n");
  ASSERT_TRUE(run.ReadUntil(Done(sheet) + Warning(wide, 1) + Warning(wide, 1), 20000)) << run.out;
  EXPECT_TRUE(run.Quiet(300));
  run.Type("again\n");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.out, Done(sheet) + Warning(wide, 1) + Warning(wide, 1) + MsgComplete);
  EXPECT_EQ(testing::ReadFile(out).size(), 4u + 2 * (27u + 6 * 1 + 36));
}

}  // namespace
}  // namespace sheetconv
