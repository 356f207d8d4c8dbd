// The shared run of every converter, seen from outside: console bytes, exit status
// and which files exist afterwards.
#include <gtest/gtest.h>

#include <string>

#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::TempDir;

// Each count decides how much of the sheet after it is used: lead,2 takes two triplets, values,3
// takes 10, 20 and 30 and leaves 999 out, and tail,1 takes one triplet before the closing pair
// 100,-1. That makes 17 numbers of two bytes each, the 34 bytes that other tests here check by
// size alone.
const std::string kTripletSheet =
    "# triplet list sample\nlead,2\n1,2,3\n-4,5,65535\n\nvalues,3\nlist,10,20,30,999\ntail,1\n7,8,9\n"
    "100,-1\ntrailing,ignored\n";

TEST(Run, TripletExampleSheetByteForByte) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kTripletSheet);
  std::string out = dir.Path("out.bin");
  auto r = testing::Run("tripletlistconv", {sheet, out, "ignored"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(testing::ReadFile(out),
            Hex("02 00 01 00 02 00 03 00 FC FF 05 00 FF FF 03 00 0A 00 14 00 1E 00 01 00 07 00 08 00 09 00 64 00 FF FF"));
}

TEST(Run, ShippedExampleConverts) {
  TempDir dir;
  std::string out = dir.Path("out.bin");
  auto r = testing::Run("tripletlistconv", {testing::ExamplePath("tripletlistconv.txt"), out});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing::ReadFile(out).size(), 34u);
}

TEST(Run, ReplacesAnExistingOutputAndCopesWithCrLfAndOddPaths) {
  TempDir dir;
  std::string crlf;
  for (char c : kTripletSheet) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Blanks, a percent sign and Shift-JIS bytes reach the console unchanged.
  std::string sheet = dir.Write("a %s \x83\x56.txt", crlf);
  // The old file is longer than the new output, so a program that overwrote it without truncating
  // would leave 100 bytes instead of 34.
  std::string out = dir.Write("out.bin", std::string(100, 'x'));
  auto r = testing::Run("tripletlistconv", {sheet, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete);
  EXPECT_EQ(testing::ReadFile(out).size(), 34u);
}

TEST(Run, SheetThatCannotBeOpened) {
  TempDir dir;
  std::string out = dir.Path("out.bin");
  for (const std::string& sheet : {dir.Path("missing.txt"), std::string(), dir.Path("")}) {
    auto r = testing::Run("tripletlistconv", {sheet, out});
    EXPECT_EQ(r.status, 1);
    // MsgConverting is absent because the sheet is loaded before conversion begins, so no output
    // file has been created when the run stops.
    EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + Msg(MsgSheetReadFailed, {sheet}) + MsgStop);
    EXPECT_FALSE(testing::FileExists(out));
  }
}

TEST(Run, OutputThatCannotBeCreated) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kTripletSheet);
  for (const std::string& out : {dir.Path("no/such/dir/out.bin"), std::string(), dir.Path("")}) {
    auto r = testing::Run("tripletlistconv", {sheet, out});
    EXPECT_EQ(r.status, 1);
    // Here the sheet has loaded, so MsgConverting comes before the failure, and the message names
    // the output path even when that is empty.
    EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + Msg(MsgOutputNotFound, {out}) + MsgStop);
  }
  EXPECT_TRUE(testing::FileExists(dir.Path("")));
}

TEST(Run, OutputThatCannotBeWrittenIsNotASuccess) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kTripletSheet);
  // On Linux /dev/full opens normally but fails every write with "no space left", so this reaches
  // the write error, not the open error tested above.
  auto r = testing::Run("tripletlistconv", {sheet, "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + Msg(MsgWriteFailed, {"/dev/full"}) + MsgStop);
  // Cleanup after a failed write must not unlink the device node, which could succeed when the
  // tests run as root.
  EXPECT_TRUE(testing::FileExists("/dev/full"));
}

TEST(Run, MissingLineOrFieldKeepsTheEarlierOutput) {
  struct Case {
    const char* sheet;
    std::string (*message)(const std::string& sheet);
  };
  for (const Case& c : {
           // With values,0 a list line is still required. Three lines are kept and the fourth is
           // missing, while the comment brings the sheet's own line count to 4 as well.
           Case{"#head\nlead,1\n1,2,3\nvalues,0\n",
                [](const std::string& s) { return Msg(MsgSheetEndsEarly, {s, 4, 4}); }},
           Case{"lead,1\n\n1,2\nvalues,0\nlist\ntail,0\n1,2\n",
                [](const std::string& s) { return Msg(MsgMissingField, {s, 3, 3}); }},
       }) {
    testing::ExpectStopsKeepingEarlierOutput("tripletlistconv", c.sheet, c.message);
  }
}

TEST(Run, SheetTooLargeForTheMemoryStopsCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  TempDir dir;
  std::string text;
  // Each line is 503 bytes with its LF, below the 511 byte piece limit, and 32000 stays below the
  // limit of 32767 lines, so memory is what runs out first.
  for (int i = 0; i < 32000; ++i) text += "filler,line," + std::string(490, 'x') + "\n";
  std::string sheet = dir.Write("sheet.txt", text);
  std::string out = dir.Path("out.bin");
  // The 32000 line buffers need 16 MB; the program itself runs in far less.
  auto r = testing::Run("tripletlistconv", {sheet, out}, {.addressSpaceLimit = 12u << 20});
  if (testing::JudgeRunUnderLimit(r, "tripletlistconv", sheet, true) == testing::UnderLimit::NotStarted) {
    GTEST_SKIP() << "the program cannot start under 12 MiB here: " << r.err;
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgOutOfMemory + MsgStop);
  EXPECT_FALSE(testing::FileExists(out));
#endif
}

TEST(Run, TooFewArgumentsPrintUsage) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kTripletSheet);
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{sheet}}) {
    auto r = testing::Run("tripletlistconv", args);
    // Status 2 sets wrong usage apart from the 1 of a failed run, and no sheet name is printed
    // even when a sheet was given.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, Msg(MsgUsage, {"tripletlistconv"}));
  }
}

}  // namespace
}  // namespace sheetconv
