// What a run leaves at its output path and beside it, whatever it meets: the sheet
// named as the output, an earlier output, links, devices, standard output, signals,
// limits and other runs on the same path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "frame/messages.h"
#include "tests/support.h"
#include "writers/linewidth.h"

namespace sheetconv {
namespace {

using testing::Msg;
using testing::RunOptions;
using testing::TempDir;

const std::string kGood = "t,Cap\na,1,2,3,4,5,6,7,8\nb,9,10,11,12,13,14,15,16\nc,17,18,19,20,21,22,23,24\n";
const std::string kBad = "t,Cap\na,1,2\n";  // row 1 lacks its third value

/// Everything in the folder: a file's bytes, "-> target" for a link, "<dir>" for a folder.
std::map<std::string, std::string> Listing(const TempDir& dir) {
  std::map<std::string, std::string> listing;
  for (const std::string& name : dir.Names()) {
    const std::filesystem::path path = dir.Path(name);
    if (std::filesystem::is_symlink(path)) {
      listing[name] = "-> " + std::filesystem::read_symlink(path).string();
    } else if (std::filesystem::is_directory(path)) {
      listing[name] = "<dir>";
    } else {
      listing[name] = testing::ReadFile(path.string());
    }
  }
  return listing;
}

/// The converted bytes of a sheet, from a plain run into a folder of its own.
std::string Converted(const std::string& program, const std::string& sheetText) {
  TempDir dir;
  const std::string out = dir.Path("out.bin");
  EXPECT_EQ(testing::Run(program, {dir.Write("sheet.txt", sheetText), out}).status, 0);
  return testing::ReadFile(out);
}

mode_t Permissions(const std::string& path) {
  struct stat file {};
  return stat(path.c_str(), &file) == 0 ? file.st_mode & 07777 : 0;
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Placeholders in a row's expected listing.
const std::string kSheet = "<the sheet>";
const std::string kResult = "<the converted bytes>";
const std::string kConsole = "<the console>";

enum class Ends { Complete, IsSheet, IsConsole, MissingField, NotFound, WriteFailed, Signal };

struct Case {
  const char* what;
  std::string sheet;
  /// Prepares the folder, where sheet.txt is already written, and returns the output
  /// argument.
  std::string (*prepare)(const TempDir& dir);
  Ends ends;
  std::map<std::string, std::string> files;  // the folder afterwards
  RunOptions (*options)(const TempDir& dir) = nullptr;
  const char* program = "grid3x8conv";
};

/// How gtest shows a row.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string Old(const TempDir& dir) { return dir.Write("out.bin", "old"); }
std::string LinkToOld(const TempDir& dir) {
  Old(dir);
  std::filesystem::create_symlink("out.bin", dir.Path("link.bin"));
  return dir.Path("link.bin");
}

/// A folder where nobody but root can make a file, and a new output in it.
std::string ReadOnlyFolder(const TempDir& dir) {
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0555));
  return dir.Path("out.bin");
}
/// An earlier output that anybody may write, in such a folder.
std::string WritableInReadOnlyFolder(const TempDir& dir) {
  std::filesystem::permissions(Old(dir), std::filesystem::perms(0666));
  return ReadOnlyFolder(dir);
}
RunOptions Unprivileged(const TempDir&) { return {.unprivileged = true}; }

std::string SheetItself(const TempDir& dir) { return dir.Path("sheet.txt"); }
/// dir/../<dir's name>/./sheet.txt
std::string OtherSpelling(const TempDir& dir) {
  const std::filesystem::path sheet = dir.Path("sheet.txt");
  return (sheet.parent_path() / ".." / sheet.parent_path().filename() / "." / "sheet.txt").string();
}
std::string SymbolicLinkToSheet(const TempDir& dir) {
  std::filesystem::create_symlink("sheet.txt", dir.Path("link"));
  return dir.Path("link");
}
std::string HardLinkToSheet(const TempDir& dir) {
  std::filesystem::create_hard_link(dir.Path("sheet.txt"), dir.Path("hard"));
  return dir.Path("hard");
}

/// A text record sheet whose second text is over the width limit, so that
/// checkedtextrecordconv warns and waits.
const std::string kWide = "0\n1,x," + std::string(36, 'w') + ",c,d,e,f,g,2,3\n";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // The sheet itself, however it is named, is never written.
      {"sheet by its path", kGood, SheetItself, Ends::IsSheet, {{"sheet.txt", kSheet}}},
      {"sheet by its path, bad sheet", kBad, SheetItself, Ends::IsSheet, {{"sheet.txt", kSheet}}},
      {"sheet by another spelling", kGood, OtherSpelling, Ends::IsSheet, {{"sheet.txt", kSheet}}},
      {"sheet by another spelling, bad sheet", kBad, OtherSpelling, Ends::IsSheet, {{"sheet.txt", kSheet}}},
      {"sheet through a symbolic link", kGood, SymbolicLinkToSheet, Ends::IsSheet,
       {{"link", "-> sheet.txt"}, {"sheet.txt", kSheet}}},
      {"sheet through a symbolic link, bad sheet", kBad, SymbolicLinkToSheet, Ends::IsSheet,
       {{"link", "-> sheet.txt"}, {"sheet.txt", kSheet}}},
      {"sheet through a hard link", kGood, HardLinkToSheet, Ends::IsSheet, {{"hard", kSheet}, {"sheet.txt", kSheet}}},
      {"sheet through a hard link, bad sheet", kBad, HardLinkToSheet, Ends::IsSheet,
       {{"hard", kSheet}, {"sheet.txt", kSheet}}},

      // An earlier output is replaced only by a complete one.
      {"earlier output, bad sheet", kBad, Old, Ends::MissingField, {{"out.bin", "old"}, {"sheet.txt", kSheet}}},
      {"earlier output, good sheet", kGood, Old, Ends::Complete, {{"out.bin", kResult}, {"sheet.txt", kSheet}}},
      {"earlier output through a link, bad sheet", kBad, LinkToOld, Ends::MissingField,
       {{"link.bin", "-> out.bin"}, {"out.bin", "old"}, {"sheet.txt", kSheet}}},
      {"link: its target is replaced, the link stays", kGood, LinkToOld, Ends::Complete,
       {{"link.bin", "-> out.bin"}, {"out.bin", kResult}, {"sheet.txt", kSheet}}},
      {"link to nothing yet: its target is made", kGood,
       [](const TempDir& d) {
         std::filesystem::create_symlink("new.bin", d.Path("link.bin"));
         return d.Path("link.bin");
       },
       Ends::Complete, {{"link.bin", "-> new.bin"}, {"new.bin", kResult}, {"sheet.txt", kSheet}}},
      {"file size limit below the output's size", kGood, Old, Ends::WriteFailed,
       {{"out.bin", "old"}, {"sheet.txt", kSheet}}, [](const TempDir&) { return RunOptions{.fileSizeLimit = 10}; }},
      // A folder where no file can be made, holding a writable output: that file is
      // rewritten in place, and only by a complete output.
      {"read-only folder, good sheet", kGood, WritableInReadOnlyFolder, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}}, Unprivileged},
      {"read-only folder, bad sheet", kBad, WritableInReadOnlyFolder, Ends::MissingField,
       {{"out.bin", "old"}, {"sheet.txt", kSheet}}, Unprivileged},
      {"read-only folder, new output", kGood, ReadOnlyFolder, Ends::NotFound, {{"sheet.txt", kSheet}}, Unprivileged},
      {"standard output's reader gone while the program waits", kWide, Old, Ends::Signal,
       {{"out.bin", "old"}, {"sheet.txt", kSheet}}, [](const TempDir&) { return RunOptions{.stdoutReaderGone = true}; },
       "checkedtextrecordconv"},

      // Outputs that cannot be created leave nothing behind.
      {"a folder as output", kGood,
       [](const TempDir& d) {
         std::filesystem::create_directory(d.Path("sub"));
         return d.Path("sub");
       },
       Ends::NotFound, {{"sheet.txt", kSheet}, {"sub", "<dir>"}}},
      {"a missing folder", kGood, [](const TempDir& d) { return d.Path("no/such/out.bin"); }, Ends::NotFound,
       {{"sheet.txt", kSheet}}},

      // Devices are written directly; standard output's own file is refused.
      {"/dev/null", kGood, [](const TempDir&) { return std::string("/dev/null"); }, Ends::Complete,
       {{"sheet.txt", kSheet}}},
      {"/dev/stdout", kGood, [](const TempDir&) { return std::string("/dev/stdout"); }, Ends::IsConsole,
       {{"sheet.txt", kSheet}}},
      {"the file standard output goes to", kGood, [](const TempDir& d) { return d.Path("log.txt"); }, Ends::IsConsole,
       {{"log.txt", kConsole}, {"sheet.txt", kSheet}},
       [](const TempDir& d) { return RunOptions{.stdoutFile = d.Path("log.txt")}; }},
      {"/dev/null as output and standard output", kGood, [](const TempDir&) { return std::string("/dev/null"); },
       Ends::Complete, {{"sheet.txt", kSheet}}, [](const TempDir&) { return RunOptions{.stdoutFile = "/dev/null"}; }},
      // The width warning is flushed while the output is open: into the output, were
      // it on descriptor 1.
      {"standard output closed", kWide, [](const TempDir& d) { return d.Path("out.bin"); }, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}}, [](const TempDir&) { return RunOptions{.closeStdout = true}; },
       "checkedtextrecordconv"},
  };
  return cases;
}

class WhatARunLeaves : public ::testing::TestWithParam<Case> {};

TEST_P(WhatARunLeaves, InTheFolder) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", c.sheet);
  const std::string out = c.prepare(dir);
  const RunOptions options = c.options != nullptr ? c.options(dir) : RunOptions{};
  if (options.unprivileged) {
    const std::string why = testing::WhyNobodyCannotRun(dir);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  const auto r = testing::Run(c.program, {sheet, out}, options);
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));

  std::string console = Msg(MsgSheetName, {sheet}) + MsgConverting;
  switch (c.ends) {
    case Ends::Complete: console += MsgComplete; break;
    case Ends::IsSheet: console += Msg(MsgOutputIsSheet, {out, sheet}) + MsgStop; break;
    case Ends::IsConsole: console += Msg(MsgOutputIsConsole, {out}) + MsgStop; break;
    case Ends::MissingField: console += Msg(MsgMissingField, {sheet, 2, 4}) + MsgStop; break;
    case Ends::NotFound: console += Msg(MsgOutputNotFound, {out}) + MsgStop; break;
    case Ends::WriteFailed: console += Msg(MsgWriteFailed, {out}) + MsgStop; break;
    case Ends::Signal: break;
  }
  if (c.ends == Ends::Signal) {
    EXPECT_EQ(r.signal, SIGPIPE);
  } else {
    EXPECT_EQ(r.status, c.ends == Ends::Complete ? 0 : 1);
    const bool consoleElsewhere = options.closeStdout || !options.stdoutFile.empty();
    EXPECT_EQ(r.out, consoleElsewhere ? "" : console);
  }
  EXPECT_EQ(r.err, "");

  std::map<std::string, std::string> expected = c.files;
  for (auto& [name, content] : expected) {
    if (content == kSheet) content = c.sheet;
    if (content == kResult) content = Converted(c.program, c.sheet);
    if (content == kConsole) content = console;
  }
  EXPECT_EQ(Listing(dir), expected);
}

/// A row's description as a test name: letters and digits, the rest as "_".
std::string RowName(const ::testing::TestParamInfo<Case>& row) {
  std::string name;
  for (const char* p = row.param.what; *p != '\0'; ++p) {
    const bool alnum = std::isalnum(static_cast<unsigned char>(*p)) != 0;
    if (alnum) name += *p;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(SafeOutput, WhatARunLeaves, ::testing::ValuesIn(Cases()), RowName);

TEST(SafeOutput, ReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", kGood);
  const std::string old = Old(dir);
  ASSERT_EQ(chmod(old.c_str(), 0640), 0);
  ASSERT_EQ(testing::Run("grid3x8conv", {sheet, old}).status, 0);
  EXPECT_EQ(Permissions(old), 0640u);

  const std::string fresh = dir.Path("new.bin");
  ASSERT_EQ(testing::Run("grid3x8conv", {sheet, fresh}).status, 0);
  EXPECT_EQ(Permissions(fresh), 0666u & ~CurrentUmask());
}

TEST(SafeOutput, SignalDuringTheWidthWaitLeavesTheEarlierOutput) {
  const std::string& sheetText = kWide;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const std::string sheet = dir.Write("sheet.txt", sheetText);
    const std::string out = Old(dir);
    testing::Interactive run("checkedtextrecordconv", {sheet, out});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil(MsgPressEnter, 20000)) << run.out;
    // The program is waiting now, with its temporary file beside the output.
    EXPECT_EQ(dir.Names().size(), 3u);
    run.Signal(signal);
    EXPECT_EQ(run.Wait().signal, signal);
    auto listing = Listing(dir);
    if (signal == SIGKILL) {
      // Nothing can remove the temporary file then, but it is named after the output
      // and the output itself is untouched.
      ASSERT_EQ(listing.size(), 3u);
      const std::string temporary = std::next(listing.begin())->first;
      EXPECT_TRUE(temporary.starts_with("out.bin.") && temporary.ends_with(".tmp")) << temporary;
      listing.erase(temporary);
    }
    EXPECT_EQ(listing, (std::map<std::string, std::string>{{"out.bin", "old"}, {"sheet.txt", sheetText}}));
  }
}

/// A text record sheet of many records with long texts, so that its output spans
/// many write blocks; when bad, its last record lacks a field.
std::string LongTextRecordSheet(char fill, bool bad) {
  std::string sheet = "1\n";
  const std::string text(200, fill);
  for (int i = 0; i < 3000; ++i) sheet += "1," + text + ",b,c,d,e,f,g,2,3\n";
  if (bad) sheet += "1,a,b\n";
  return sheet;
}

TEST(SafeOutput, RunsOnOnePathAtOnceLeaveOneCompleteOutput) {
  const std::string first = LongTextRecordSheet('1', false), second = LongTextRecordSheet('2', false);
  const std::set<std::string> complete = {Converted("textrecordconv", first), Converted("textrecordconv", second)};
  ASSERT_GT(complete.begin()->size(), 8u << 16);

  for (int trial = 0; trial < 3; ++trial) {
    TempDir dir;
    const std::string sheets[] = {dir.Write("first.txt", first), dir.Write("second.txt", second),
                                  dir.Write("bad.txt", LongTextRecordSheet('3', true))};
    const std::string out = dir.Path("out.bin");
    std::vector<testing::RunResult> results(30);
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < results.size(); ++i) {
      runs.emplace_back([&, i] { results[i] = testing::Run("textrecordconv", {sheets[i % 3], out}); });
    }
    for (auto& run : runs) run.join();
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].status, i % 3 == 2 ? 1 : 0) << i;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bad.txt", "first.txt", "out.bin", "second.txt"}));
    EXPECT_EQ(complete.count(testing::ReadFile(out)), 1u);
  }
}

/// Runs program on sheetText under an address-space limit, judged by
/// JudgeRunUnderLimit; an earlier output is never changed unless it converted. True
/// when it converted.
[[maybe_unused]] bool ConvertsUnderLimit(const std::string& program, const std::string& sheetText, const std::string& expected,
                        std::size_t limit) {
  SCOPED_TRACE(program + " under " + std::to_string(limit) + " bytes");
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", sheetText);
  const std::string out = Old(dir);
  const auto r = testing::Run(program, {sheet, out}, {.addressSpaceLimit = limit});
  const bool converted = testing::JudgeRunUnderLimit(r, program, sheet) == testing::UnderLimit::Converted;
  EXPECT_EQ(Listing(dir), (std::map<std::string, std::string>{{"out.bin", converted ? expected : "old"},
                                                              {"sheet.txt", sheetText}}));
  return converted;
}

TEST(SafeOutput, EveryAddressSpaceLimitConvertsOrReportsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
#else
  for (const std::string program : {"grid3x8conv", "pointsetconv"}) {
    const std::string sheetText = testing::ReadFile(testing::ExamplePath(program + ".txt"));
    const std::string expected = Converted(program, sheetText);
    // Coarse steps up to the first limit that converts, then page by page through
    // the megabyte below it, where every allocation of a run fails in turn.
    std::size_t first = 0;
    for (std::size_t limit = 1u << 20; limit <= 256u << 20 && first == 0; limit += 64u << 10) {
      if (ConvertsUnderLimit(program, sheetText, expected, limit)) first = limit;
    }
    ASSERT_NE(first, 0u) << program << " did not convert under any limit";
    for (std::size_t limit = first - (1u << 20); limit < first + (64u << 10); limit += 4u << 10) {
      ConvertsUnderLimit(program, sheetText, expected, limit);
    }
  }
#endif
}

}  // namespace
}  // namespace sheetconv
