// The three grid programs run as a user would: output bytes, console bytes, exit
// status, and no output file left when the sheet lacks a line or field.
#include <gtest/gtest.h>

#include <string>

#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::TempDir;

struct Example {
  const char* program;
  std::string sheet;
  std::string bytes;
};

// Defined ahead of kExamples because globals of one file are initialised in order, and the table
// below uses this string while it is being built.
const std::string kEightValues = "01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 ";

// Values keep their low 16 bits and are written low byte first: 40000 is 40 9C, and 70000 becomes
// 70000 - 65536 = 4464, or 70 11. A field is read as far as it is a number, so 12x gives 12 and
// abc gives 0. In the second sheet the third row takes seven values, so its eighth, 99, is not
// written.
const Example kExamples[] = {
    {"grid3x8conv",
     "#3x8 sample\nStage/One\nr1,1,2,3,4,5,6,7,8\n\nr2,-1,0,10,100,1000,32767,-32768,65535\n"
     "r3,40000,-40000,70000, 7,+5,12x,abc,9\n",
     Hex("0A 00 53 74 61 67 65 0A 4F 6E 65 0A " + kEightValues +
         "FF FF 00 00 0A 00 64 00 E8 03 FF 7F 00 80 FF FF"
         "40 9C C0 63 70 11 07 00 05 00 0C 00 00 00 09 00")},
    {"mixedgridconv",
     "title,Mixed/Grid,extra\nanything\na,1,2,3,4,5,6,7,8,9\nb,10,20,30,40,50,60,70,80,90\n"
     "c,1,1,1,1,1,1,1,99\nd,-1,-2,-3,-4,-5,-6,-7,-8,-9\n",
     Hex("0A 00 4D 69 78 65 64 0A 47 72 69 64"
         "01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00"
         "0A 00 14 00 1E 00 28 00 32 00 3C 00 46 00 50 00 5A 00"
         "01 00 01 00 01 00 01 00 01 00 01 00 01 00"
         "FF FF FE FF FD FF FC FF FB FF FA FF F9 FF F8 FF F7 FF")},
    {"grid4x8conv",
     "name,\x82\xA0/\x82\xA2\nanything\nr1,1,2,3,4,5,6,7,8\nr2,1,2,3,4,5,6,7,8\nr3,1,2,3,4,5,6,7,8\n"
     "r4,1,2,3,4,5,6,7,8\n",
     Hex("06 00 82 A0 0A 82 A2 0A " + kEightValues + kEightValues + kEightValues + kEightValues)},
};

TEST(GridRun, ExampleSheetsByteForByte) {
  TempDir dir;
  for (const Example& e : kExamples) {
    std::string sheet = dir.Write("sheet.txt", e.sheet);
    std::string out = dir.Write("out.bin", std::string(200, 'x'));  // replaced
    auto r = testing::Run(e.program, {sheet, out});
    EXPECT_EQ(r.status, 0) << e.program;
    EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete) << e.program;
    EXPECT_EQ(testing::ReadFile(out), e.bytes) << e.program;
  }
  // These sizes check the table itself, as length word and caption, then two bytes for each value:
  // 12 + 3 * 8 * 2 = 60, 12 + (9 + 9 + 7 + 9) * 2 = 80 and 8 + 4 * 8 * 2 = 72.
  EXPECT_EQ(kExamples[0].bytes.size(), 60u);
  EXPECT_EQ(kExamples[1].bytes.size(), 80u);
  EXPECT_EQ(kExamples[2].bytes.size(), 72u);
}

TEST(GridRun, ShippedExamplesAreTheExampleSheets) {
  for (const Example& e : kExamples) {
    // Keeps the shipped files and the table identical: a change to either alone fails here.
    EXPECT_EQ(testing::ReadFile(testing::ExamplePath(std::string(e.program) + ".txt")), e.sheet) << e.program;
  }
}

TEST(GridRun, MissingLineOrFieldKeepsTheEarlierOutput) {
  struct Case {
    const char* program;
    const char* sheet;
    std::string (*message)(const std::string& sheet);
  };
  // The two numbers of MsgSheetEndsEarly count differently. The first is the sheet's own line
  // count with comments and blank lines, the second the kept line that was needed. The first sheet
  // has 5 lines, of which 3 are kept, and a fourth is wanted.
  for (const Case& c : {
           // Rows on lines 1 to 3, but the sheet ends after line 2.
           Case{"grid3x8conv", "#c\nCap\nr1,1,2,3,4,5,6,7,8\n\nr2,1,2,3,4,5,6,7,8\n",
                [](const std::string& s) { return Msg(MsgSheetEndsEarly, {s, 5, 4}); }},
           Case{"grid4x8conv", "n,C\nx\nr,1,2,3,4,5,6,7,8\nr,1,2,3,4,5,6,7,8\nr,1,2,3,4,5,6,7,8\n",
                [](const std::string& s) { return Msg(MsgSheetEndsEarly, {s, 5, 6}); }},
           // Line 0 without its caption field.
           Case{"mixedgridconv", "title\nx\na,1,2,3,4,5,6,7,8,9\n",
                [](const std::string& s) { return Msg(MsgMissingField, {s, 1, 2}); }},
           // Row 1 of mixedgridconv needs 9 values: fields 2 to 10.
           Case{"mixedgridconv", "t,C\nx\na,1,2,3,4,5,6,7,8\n",
                [](const std::string& s) { return Msg(MsgMissingField, {s, 3, 10}); }},
       }) {
    testing::ExpectStopsKeepingEarlierOutput(c.program, c.sheet, c.message);
  }
}

}  // namespace
}  // namespace sheetconv
