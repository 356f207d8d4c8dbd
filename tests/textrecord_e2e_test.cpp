// textrecordconv and checkedtextrecordconv run as a user runs them: output bytes,
// console bytes, exit status, and the width check's waits on standard input.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "tests/support.h"
#include "tests/textrecord_sheets.h"
#include "writers/linewidth.h"
#include "writers/textrecord.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::kExampleSheet;
using testing::kExampleSheetBytes;
using testing::Msg;
using testing::StandardInput;
using testing::TempDir;

// The console of a run up to the point where conversion begins. Each test appends what follows:
// warnings, then MsgComplete or an error and MsgStop.
std::string Done(const std::string& sheet) { return Msg(MsgSheetName, {sheet}) + MsgConverting; }

// The excess is not a count of surplus bytes: in these tests a 36-byte line is reported with 1 and
// a 40-byte line with 3.
std::string Warning(const std::string& line, int excess) {
  return Msg(MsgWidthOver, {line, excess}) + MsgPressEnter;
}

TEST(TextRecordRun, ExampleSheetFromBothPrograms) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", kExampleSheet);
  const std::string expected = Hex(kExampleSheetBytes);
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
  // Record 2's second text joins into three lines, of which "ok" passes and the other two warn in
  // order. Record 3 has its wide text in the third text field, which is not checked, so the sheet
  // gives three warnings in all.
  std::string sheet = dir.Write("sheet.txt", "0\n1,x," + wide + ",c,d,e,f,g,2,3\n2,x,ok/" + wider + "/" + wide +
                                                 ",c,d,e,f,g,2,3\n3,x,y," + wider + ",d,e,f,g,2,3\n");
  std::string plainOut = dir.Path("plain.bin");
  ASSERT_EQ(testing::Run("textrecordconv", {sheet, plainOut}).status, 0);
  // The unchecked program's file is the reference, so its run has to succeed before anything can
  // be compared with it.
  const std::string expected = testing::ReadFile(plainOut);
  const std::string console = Done(sheet) + Warning(wide, 1) + Warning(wider, 3) + Warning(wide, 1) + MsgComplete;

  // Standard input at its end, answers for every wait, answers for only some, and
  // answers that are not words.
  for (const char* typed : {"", "a\nb\nc\n", "\n  \nfirst second\n", "one two three four\n", "\n\n \t\n"}) {
    std::string out = dir.Path("checked.bin");
    auto r = testing::Run("checkedtextrecordconv", {sheet, out},
                          {.standardInput = *typed ? StandardInput::Pipe : StandardInput::Null, .input = typed});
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
  // The line number counts the comment line, so the blank line is 3. Its line break is taken as
  // field 1, which leaves field 2 as the first one missing.
  EXPECT_EQ(r.out, Done(sheet) + Msg(MsgMissingField, {sheet, 3, 2}) + MsgStop);
  EXPECT_EQ(testing::ReadFile(out), "old");

  r = testing::Run("checkedtextrecordconv", {sheet, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Done(sheet) + MsgComplete);
  // 4 bytes of header, then one record: 27 bytes are its three 2-byte numbers plus a 2-byte length
  // and a closing zero for each of seven texts (6 + 7 * 3), and 7 are the one-letter texts
  // themselves.
  EXPECT_EQ(testing::ReadFile(out).size(), 4u + 27u + 7u);
}

TEST(TextRecordRun, BadSheetsStopAndKeepTheEarlierOutput) {
  struct Case {
    const char* sheet;
    // A plain function pointer, so the lambdas below cannot capture. The sheet's path arrives as
    // an argument because the folder is only made inside ExpectStopsKeepingEarlierOutput.
    std::string (*message)(const std::string& sheet);
  };
  for (const Case& c : {
           Case{"# nothing but comments\n#\n", [](const std::string& s) { return Msg(MsgNoDataLines, {s}); }},
           Case{"0\n1,a,b,c,d,e,f,g,2\n", [](const std::string& s) { return Msg(MsgMissingField, {s, 2, 10}); }},
       }) {
    for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
      testing::ExpectStopsKeepingEarlierOutput(program, c.sheet, c.message);
    }
  }
}

// Many times the output's write buffer, with records of every length, so that the
// buffer fills at every place in a record: the file holds what memory would.
TEST(TextRecordRun, LongOutputIsWhatAConversionInMemoryWrites) {
  std::string sheet = "0\n";
  for (int k = 0; k < 3000; ++k) {
    sheet += std::to_string(k);
    for (int i = 0; i < 7; ++i) {
      // Lengths run from 1 to 61 bytes. Even with "//" in all seven texts a line stays under 460
      // bytes, so none is split into a second stored line.
      std::string text(static_cast<std::size_t>((k * 7 + i * 13) % 61 + 1), static_cast<char>('a' + i));
      if ((k + i) % 3 == 0) text.insert(text.size() / 2, "//");
      sheet += "," + text;
    }
    sheet += ",1,2\n";
  }
  const testing::Written expected = testing::ConvertInMemory(sheet, WriteTextRecords);
  ASSERT_TRUE(expected.ok);
  ASSERT_GT(expected.bytes.size(), 10u * 65536);

  TempDir dir;
  std::string out = dir.Path("out.bin");
  for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
    // Many second texts are wide enough to warn. Standard input is at its end by default, so the
    // checked program's waits return at once.
    EXPECT_EQ(testing::Run(program, {dir.Write("sheet.txt", sheet), out}).status, 0) << program;
    EXPECT_EQ(testing::ReadFile(out), expected.bytes) << program;
  }
}

TEST(TextRecordRun, ShippedExamplesConvert) {
  TempDir dir;
  for (const char* program : {"textrecordconv", "checkedtextrecordconv"}) {
    std::string sheet = testing::ExamplePath(std::string(program) + ".txt");
    std::string out = dir.Path("out.bin");
    auto r = testing::Run(program, {sheet, out});
    EXPECT_EQ(r.status, 0) << r.out;
    // More than the 4-byte header, so at least one record was written.
    EXPECT_GT(testing::ReadFile(out).size(), 4u) << program;
  }
  auto r = testing::Run("checkedtextrecordconv",
                        {testing::ExamplePath("checkedtextrecordconv.txt"), dir.Path("out.bin")});
  // The shipped checked example has to contain a line that is too wide, so that it shows the
  // prompt.
  EXPECT_NE(r.out.find(MsgPressEnter), std::string::npos);
}

TEST(TextRecordRun, PromptIsShownBeforeTheWaitAndAWordEndsIt) {
  TempDir dir;
  const std::string wide(36, 'w');
  std::string sheet = dir.Write("sheet.txt", "0\n1,x," + wide + ",c,d,e,f,g,2,3\n2,x," + wide + ",c,d,e,f,g,2,3\n");
  std::string out = dir.Path("out.bin");
  testing::Interactive run("checkedtextrecordconv", {sheet, out});
  ASSERT_TRUE(run.Started());

  // Standard output is a pipe here, so the prompt arrives only if it was flushed.
  ASSERT_TRUE(run.ReadUntil(MsgPressEnter, 20000)) << run.out;
  EXPECT_EQ(run.out, Done(sheet) + Warning(wide, 1));
  // Empty lines and blanks are no answer.
  ASSERT_TRUE(run.Type("\n  \n\t\n"));
  EXPECT_TRUE(run.Quiet(300));
  ASSERT_TRUE(run.Type("yes\n"));
  // The whole console is the tail here, because the output read so far already ends with
  // MsgPressEnter and the prompt alone could match before the second warning arrives.
  ASSERT_TRUE(run.ReadUntil(Done(sheet) + Warning(wide, 1) + Warning(wide, 1), 20000)) << run.out;
  EXPECT_TRUE(run.Quiet(300));
  ASSERT_TRUE(run.Type("again\n"));
  EXPECT_EQ(run.Wait().status, 0);
  EXPECT_EQ(run.out, Done(sheet) + Warning(wide, 1) + Warning(wide, 1) + MsgComplete);
  // Each record is 27 fixed bytes, six one-letter texts and the 36-byte one, 69 in all, so the
  // file has 4 + 2 * 69 = 142 bytes.
  EXPECT_EQ(testing::ReadFile(out).size(), 4u + 2 * (27u + 6 * 1 + 36));
}

}  // namespace
}  // namespace sheetconv
