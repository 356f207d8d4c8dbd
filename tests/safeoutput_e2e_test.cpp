// What a run leaves at its output path and beside it, whatever it meets: the sheet
// named as the output, an earlier output, links, devices, standard output, signals,
// limits and other runs on the same path.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

/// Everything in the folder: a file's bytes, "-> target" for a link, "<dir>" for a
/// folder, "<fifo>" for a FIFO.
std::map<std::string, std::string> Listing(const TempDir& dir) {
  std::map<std::string, std::string> listing;
  for (const std::string& name : dir.Names()) {
    const std::filesystem::path path = dir.Path(name);
    if (std::filesystem::is_symlink(path)) {
      listing[name] = "-> " + std::filesystem::read_symlink(path).string();
    } else if (std::filesystem::is_directory(path)) {
      listing[name] = "<dir>";
    } else if (std::filesystem::is_fifo(path)) {
      listing[name] = "<fifo>";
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

std::string OwnerModeLinks(uid_t user, gid_t group, mode_t mode, nlink_t links) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
  return "owner " + std::to_string(user) + ":" + std::to_string(group) + ", mode " + octal + ", links " +
         std::to_string(links);
}

/// What a replacement must keep of an entry: owner, group, permissions, links and
/// user. extended attributes, as text.
std::string Attributes(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) return "<gone>";
  std::string text = OwnerModeLinks(entry.st_uid, entry.st_gid, entry.st_mode, entry.st_nlink);
  if (S_ISLNK(entry.st_mode)) return text;
  char names[1024];
  const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    if (std::strncmp(names + at, "user.", 5) != 0) continue;
    char value[256];
    const ssize_t length = lgetxattr(path.c_str(), names + at, value, sizeof value);
    text += std::string(", ") + (names + at) + "=" + std::string(value, length > 0 ? static_cast<std::size_t>(length) : 0);
  }
  return text;
}

std::map<std::string, std::string> AttributesOfAll(const TempDir& dir) {
  std::map<std::string, std::string> all;
  for (const std::string& name : dir.Names()) all[name] = Attributes(dir.Path(name));
  return all;
}

/// The attributes of a file a run makes: the runner's, and 0666 less the umask.
std::string NewFileAttributes(uid_t user, gid_t group) { return OwnerModeLinks(user, group, 0666 & ~CurrentUmask(), 1); }

// Placeholders in a row's expected listing.
const std::string kSheet = "<the sheet>";
const std::string kResult = "<the converted bytes>";
const std::string kConsole = "<the console>";

enum class Ends { Complete, IsSheet, IsConsole, MissingField, NotFound, WriteFailed, SheetReadFailed, Signal };

/// What a row needs of the machine beyond a plain run.
enum class Needs {
  Nothing,
  Root,             ///< files of another user
  UserAttributes,   ///< a file system that keeps user. extended attributes
};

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
  Needs needs = Needs::Nothing;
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

/// An earlier output that belongs to user 65534, with the given permissions.
std::string OthersOld(const TempDir& dir, mode_t mode) {
  const std::string out = Old(dir);
  if (chown(out.c_str(), testing::kNobody, testing::kNobody) != 0 || chmod(out.c_str(), mode) != 0) return "";
  return out;
}
std::string HardLinkedOld(const TempDir& dir) {
  const std::string out = Old(dir);
  std::filesystem::create_hard_link(out, dir.Path("other.bin"));
  return out;
}
std::string OldWithAttribute(const TempDir& dir) {
  const std::string out = Old(dir);
  setxattr(out.c_str(), "user.note", "kept", 4, 0);
  return out;
}
/// A folder where everyone may make files but remove only their own, holding an
/// earlier output of the folder's owner that everyone may write.
std::string WritableInStickyFolder(const TempDir& dir) {
  std::filesystem::permissions(Old(dir), std::filesystem::perms(0666));
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(01777));
  return dir.Path("out.bin");
}
/// Like WritableInReadOnlyFolder, with an earlier output larger than the row's size limit.
std::string LargeWritableInReadOnlyFolder(const TempDir& dir) {
  std::filesystem::permissions(dir.Write("out.bin", std::string(100, 'x')), std::filesystem::perms(0666));
  return ReadOnlyFolder(dir);
}
/// Names such as earlier programs gave their temporary files.
std::string NamesLikeTemporaries(const TempDir& dir) {
  for (const char* name : {"new.bin.1.tmp", "new.bin.1-1.tmp", "new.bin.1-99.tmp", "new.bin.aB3dE5gH7j.tmp"}) {
    dir.Write(name, name);
  }
  return dir.Path("new.bin");
}
/// An earlier output with another file mounted over it, seen so by the program only.
std::string MountedOld(const TempDir& dir) {
  dir.Write("mounted.bin", "mounted");
  return Old(dir);
}
RunOptions WithMountOverOld(const TempDir& dir) {
  return {.inChild = [source = dir.Path("mounted.bin"), target = dir.Path("out.bin")] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      _exit(testing::kChildCannotStart);
    }
  }};
}

std::string FifoSheet(const TempDir& dir) {
  std::filesystem::remove(dir.Path("sheet.txt"));
  mkfifo(dir.Path("sheet.txt").c_str(), 0644);
  return Old(dir);
}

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
      // Once the output is in place the run has succeeded, whatever the console does.
      {"standard output's reader gone after the conversion", kGood, Old, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}},
       [](const TempDir&) { return RunOptions{.stdoutReaderGone = true}; }},

      // A replaced output changes nothing but its bytes (every row checks owner,
      // permissions, links and attributes); where a new file could not be the old one
      // in all of that, the old one is rewritten in place.
      {"another user's output", kGood, [](const TempDir& d) { return OthersOld(d, 0644); }, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}}, nullptr, "grid3x8conv", Needs::Root},
      {"another user's setuid output", kGood, [](const TempDir& d) { return OthersOld(d, 04777); }, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}}, nullptr, "grid3x8conv", Needs::Root},
      {"another user's output, bad sheet", kBad, [](const TempDir& d) { return OthersOld(d, 04777); },
       Ends::MissingField, {{"out.bin", "old"}, {"sheet.txt", kSheet}}, nullptr, "grid3x8conv", Needs::Root},
      {"hard-linked output: both names get the new bytes", kGood, HardLinkedOld, Ends::Complete,
       {{"other.bin", kResult}, {"out.bin", kResult}, {"sheet.txt", kSheet}}},
      {"hard-linked output, bad sheet", kBad, HardLinkedOld, Ends::MissingField,
       {{"other.bin", "old"}, {"out.bin", "old"}, {"sheet.txt", kSheet}}},
      {"output with a user attribute", kGood, OldWithAttribute, Ends::Complete,
       {{"out.bin", kResult}, {"sheet.txt", kSheet}}, nullptr, "grid3x8conv", Needs::UserAttributes},
      // The rename is refused over a mount point: the file seen there takes the bytes.
      {"a file mounted over the output", kGood, MountedOld, Ends::Complete,
       {{"mounted.bin", kResult}, {"out.bin", "old"}, {"sheet.txt", kSheet}}, WithMountOverOld, "grid3x8conv",
       Needs::Root},
      {"sticky folder, the folder owner's output written by another user", kGood, WritableInStickyFolder,
       Ends::Complete, {{"out.bin", kResult}, {"sheet.txt", kSheet}}, Unprivileged},
      {"in-place rewrite over the file size limit", kGood, LargeWritableInReadOnlyFolder, Ends::WriteFailed,
       {{"out.bin", std::string(100, 'x')}, {"sheet.txt", kSheet}},
       [](const TempDir&) { return RunOptions{.fileSizeLimit = 10, .unprivileged = true}; }},
      {"names like temporary files are left alone", kGood, NamesLikeTemporaries, Ends::Complete,
       {{"new.bin", kResult},
        {"new.bin.1-1.tmp", "new.bin.1-1.tmp"},
        {"new.bin.1-99.tmp", "new.bin.1-99.tmp"},
        {"new.bin.1.tmp", "new.bin.1.tmp"},
        {"new.bin.aB3dE5gH7j.tmp", "new.bin.aB3dE5gH7j.tmp"},
        {"sheet.txt", kSheet}}},
      {"a FIFO as the sheet is refused at once", kGood, FifoSheet, Ends::SheetReadFailed,
       {{"out.bin", "old"}, {"sheet.txt", "<fifo>"}}},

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
  if (c.needs == Needs::Root && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  if (c.needs == Needs::UserAttributes && getxattr(out.c_str(), "user.note", nullptr, 0) < 0) {
    GTEST_SKIP() << "the temporary folder's file system keeps no user. attributes";
  }
  ASSERT_NE(out, "") << "the folder could not be prepared";
  if (options.unprivileged) {
    const std::string why = testing::WhyNobodyCannotRun(dir);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  const bool asNobody = options.unprivileged && geteuid() == 0;
  const auto before = AttributesOfAll(dir);
  const auto r = testing::Run(c.program, {sheet, out}, options);
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));

  // Every entry keeps what it had; an entry the run made has the runner's owner and
  // the usual permissions.
  for (const auto& [name, attributes] : AttributesOfAll(dir)) {
    const auto earlier = before.find(name);
    const std::string expected = earlier != before.end() ? earlier->second
                                 : asNobody ? NewFileAttributes(testing::kNobody, testing::kNobody)
                                            : NewFileAttributes(geteuid(), getegid());
    EXPECT_EQ(attributes, expected) << name;
  }

  std::string console = Msg(MsgSheetName, {sheet});
  if (c.ends != Ends::SheetReadFailed) console += MsgConverting;
  switch (c.ends) {
    case Ends::Complete: console += MsgComplete; break;
    case Ends::IsSheet: console += Msg(MsgOutputIsSheet, {out, sheet}) + MsgStop; break;
    case Ends::IsConsole: console += Msg(MsgOutputIsConsole, {out}) + MsgStop; break;
    case Ends::MissingField: console += Msg(MsgMissingField, {sheet, 2, 4}) + MsgStop; break;
    case Ends::NotFound: console += Msg(MsgOutputNotFound, {out}) + MsgStop; break;
    case Ends::WriteFailed: console += Msg(MsgWriteFailed, {out}) + MsgStop; break;
    case Ends::SheetReadFailed: console += Msg(MsgSheetReadFailed, {sheet}) + MsgStop; break;
    case Ends::Signal: break;
  }
  if (c.ends == Ends::Signal) {
    EXPECT_EQ(r.signal, SIGPIPE);
  } else {
    EXPECT_EQ(r.status, c.ends == Ends::Complete ? 0 : 1);
    const bool consoleElsewhere = options.closeStdout || options.stdoutReaderGone || !options.stdoutFile.empty();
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
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGKILL}) {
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

TEST(SafeOutput, ASignalTheCallerIgnoresStaysIgnored) {
  // As under nohup: a hang-up during the wait changes nothing, and the run completes.
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", kWide);
  const std::string out = Old(dir);
  testing::Interactive run("checkedtextrecordconv", {sheet, out}, false, [] { std::signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil(MsgPressEnter, 20000)) << run.out;
  run.Signal(SIGHUP);
  EXPECT_TRUE(run.Quiet(200));
  ASSERT_TRUE(run.Type("go\n"));
  run.CloseInput();
  const auto ended = run.Wait();
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(testing::ReadFile(out), Converted("checkedtextrecordconv", kWide));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.bin", "sheet.txt"}));
}

TEST(SafeOutput, SignalToTheProgramAsPid1EndsItAndLeavesTheEarlierOutput) {
  // As pid 1 of a namespace (a container's first process) a signal's default action
  // does not end the process: the program ends itself, with 128 + the signal.
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a pid namespace";
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", kWide);
  const std::string out = Old(dir);
  testing::Interactive run("checkedtextrecordconv", {sheet, out}, /*asInit=*/true);
  ASSERT_TRUE(run.Started());
  if (!run.ReadUntil(MsgPressEnter, 20000)) {
    const auto ended = run.Wait();
    if (ended.status == testing::kChildCannotMakeNamespace) GTEST_SKIP() << "no pid namespace can be made here";
    FAIL() << "no prompt; status " << ended.status << ", console " << ended.out;
  }
  EXPECT_EQ(dir.Names().size(), 3u);  // the temporary file is there
  run.Signal(SIGTERM);
  const auto ended = run.Wait();
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, 128 + SIGTERM);
  EXPECT_EQ(Listing(dir), (std::map<std::string, std::string>{{"out.bin", "old"}, {"sheet.txt", kWide}}));
}

TEST(SafeOutput, OutputPathNearThePathLimit) {
  // Every step after opening the output works in its folder, so a path that can be
  // opened at all can be replaced, and its temporary file's longer name does not
  // matter.
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", kGood);
  // Folders up to out.bin making a path of PATH_MAX - 6 bytes, so that even a short
  // suffix beside the name would pass the limit.
  const std::string name = "out.bin";
  const std::size_t folderLength = PATH_MAX - 6 - name.size();
  std::string folder = dir.Path("");
  while (folder.size() < folderLength) {
    const std::size_t left = folderLength - folder.size();
    folder += std::string(left > 250 ? 200 : left - 1, 'd') + "/";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  const std::string out = folder + name;
  ASSERT_EQ(out.size(), static_cast<std::size_t>(PATH_MAX) - 6);
  const std::string expected = Converted("grid3x8conv", kGood);
  for (const char* what : {"a new output", "an earlier output"}) {
    SCOPED_TRACE(what);
    const auto r = testing::Run("grid3x8conv", {sheet, out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete);
    EXPECT_EQ(testing::ReadFile(out), expected);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
    EXPECT_EQ(names, std::vector<std::string>{out});
  }
}

TEST(SafeOutput, RootInAnotherUsersFolderMakesNoFileOfItsOwnSetuid) {
  // User 65534 swaps, over and over, a setuid file of its own and a link to a file
  // only root may touch into the place of the output, while root converts to it.
  // Whatever each run meets, the file it writes keeps its owner and permissions.
  if (geteuid() != 0) GTEST_SKIP() << "the swap needs root to run the program and another user to swap";
  TempDir outside;
  const std::string secret = outside.Write("secret", "root's own");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  TempDir dir;
  const std::string why = testing::WhyNobodyCannotRun(dir);
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(chown(dir.Path("").c_str(), testing::kNobody, testing::kNobody), 0);
  const std::string sheet = outside.Write("sheet.txt", kGood);
  const std::string out = dir.Path("out.bin");

  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgid(testing::kNobody) != 0 || setuid(testing::kNobody) != 0) _exit(1);
    const std::string file = dir.Path("file.new"), link = dir.Path("link.new");
    for (;;) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 04777);
      if (fd >= 0) {
        fchmod(fd, 04777);
        close(fd);
      }
      rename(file.c_str(), out.c_str());
      symlink(secret.c_str(), link.c_str());
      rename(link.c_str(), out.c_str());
    }
  }
  for (int run = 0; run < 300; ++run) testing::Run("grid3x8conv", {sheet, out});
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);

  struct stat file {};
  ASSERT_EQ(stat(secret.c_str(), &file), 0);
  EXPECT_EQ(file.st_uid, 0u);
  EXPECT_EQ(file.st_mode & 07777, 0600u);
  for (const std::string& name : dir.Names()) {
    ASSERT_EQ(lstat(dir.Path(name).c_str(), &file), 0);
    if ((file.st_mode & (S_ISUID | S_ISGID)) != 0) {
      EXPECT_EQ(file.st_uid, testing::kNobody) << name;
    }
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

TEST(SafeOutput, FullDiskStopsAnInPlaceRewriteBeforeItsFirstByte) {
  // A small file system of this test's own, full to the last block and inode, holding
  // a hard-linked earlier output: that file is rewritten in place or not at all.
  if (geteuid() != 0) GTEST_SKIP() << "only root can mount a file system";
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", LongTextRecordSheet('1', false));
  const std::string fs = dir.Path("fs");
  std::filesystem::create_directory(fs);
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", fs.c_str(), "tmpfs", 0, "size=64k,nr_inodes=4,mode=0755") != 0) {
    GTEST_SKIP() << "no file system of its own can be mounted here";
  }
  const std::string earlier(100, 'x');
  const std::string out = fs + "/out.bin";
  {
    std::ofstream file(out, std::ios::binary);
    file << earlier;
  }
  ASSERT_EQ(link(out.c_str(), (fs + "/other.bin").c_str()), 0);
  {
    std::ofstream filler(fs + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
      filler.flush();
    }
  }
  const auto r = testing::Run("textrecordconv", {sheet, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + Msg(MsgWriteFailed, {out}) + MsgStop);
  EXPECT_EQ(testing::ReadFile(out), earlier);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(fs)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"filler", "other.bin", "out.bin"}));
  umount(fs.c_str());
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
/// JudgeRunUnderLimit; an earlier output is never changed unless it converted.
[[maybe_unused]] testing::UnderLimit RunUnderLimit(const std::string& program, const std::string& sheetText,
                                                   const std::string& expected, std::size_t limit,
                                                   bool startupMayFail) {
  SCOPED_TRACE(program + " under " + std::to_string(limit) + " bytes");
  TempDir dir;
  const std::string sheet = dir.Write("sheet.txt", sheetText);
  const std::string out = Old(dir);
  const auto r = testing::Run(program, {sheet, out}, {.addressSpaceLimit = limit});
  const auto ended = testing::JudgeRunUnderLimit(r, program, sheet, startupMayFail);
  const bool converted = ended == testing::UnderLimit::Converted;
  EXPECT_EQ(Listing(dir), (std::map<std::string, std::string>{{"out.bin", converted ? expected : "old"},
                                                              {"sheet.txt", sheetText}}));
  return ended;
}

TEST(SafeOutput, EveryAddressSpaceLimitConvertsOrReportsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
#else
  constexpr std::size_t kLowest = 1u << 20;  // below it the kernel may refuse the exec itself
  for (const std::string program : {"grid3x8conv", "pointsetconv"}) {
    const std::string sheetText = testing::ReadFile(testing::ExamplePath(program + ".txt"));
    const std::string expected = Converted(program, sheetText);
    // Coarse steps up to the first limit that converts, then page by page through
    // the megabyte below it, where every allocation of a run fails in turn. Once a
    // limit lets the program start, every larger one must too.
    std::size_t first = 0;
    bool started = false;
    for (std::size_t limit = kLowest; limit <= 256u << 20 && first == 0; limit += 64u << 10) {
      const auto ended = RunUnderLimit(program, sheetText, expected, limit, !started);
      started = started || ended != testing::UnderLimit::NotStarted;
      if (ended == testing::UnderLimit::Converted) first = limit;
    }
    ASSERT_NE(first, 0u) << program << " did not convert under any limit";
    started = false;
    for (std::size_t limit = std::max(kLowest, first - (1u << 20)); limit < first + (64u << 10);
         limit += 4u << 10) {
      started = started || RunUnderLimit(program, sheetText, expected, limit, !started) != testing::UnderLimit::NotStarted;
    }
  }
#endif
}

}  // namespace
}  // namespace sheetconv
