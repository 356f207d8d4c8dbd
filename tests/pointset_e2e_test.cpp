// pointsetconv run as a user would: the written file, the console and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "frame/messages.h"
#include "tests/support.h"
#include "writers/pointset.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::TempDir;

const std::string kExampleSheet =
    "# points\ntitle,Pts\ncount,2\np1,1.5,-2.25,0.5,L1\np2,1,2,0,L2\nm1,0.3,-0.5,1.005\n"
    "m2,100,32.768,-32.769\n\nA/B\nC,\n1,7\ne1,x,3,p/q\n0,0\n1,9\ne2,y,4,r\n0,0\nrow1,10,20\nrow2,30,-1\n";

const std::string kExampleBytes =
    "05 00 50 74 73 0A 00  02 00"
    "00 18 00 00  01 DC FF FF  00 08 00 00  02 00 4C 31"
    "00 10 00 00  00 20 00 00  00 00 00 00  02 00 4C 32"
    "2C 01 0C FE EC 03  A0 86 00 80 FF 7F"
    "04 00 41 0A 42 0A  01 00 43"
    "01 00 07 00  03 00 65 31 00  02 00 78 00  03 00  04 00 70 0A 71 0A"
    "00 00 00 00"
    "01 00 09 00  03 00 65 32 00  02 00 79 00  04 00  02 00 72 0A"
    "00 00 00 00"
    "0A 00 14 00  1E 00 FF FF";

struct Converted {
  testing::RunResult run;
  bool written = false;
  std::string bytes;
};

Converted Convert(const TempDir& dir, const std::string& sheetText) {
  const std::string sheet = dir.Write("sheet.txt", sheetText);
  const std::string out = dir.Path("out.bin");
  Converted c{testing::Run("pointsetconv", {sheet, out}), testing::FileExists(out), {}};
  if (c.written) c.bytes = testing::ReadFile(out);
  return c;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PointSetRun, ExampleSheetByteForByte) {
  TempDir dir;
  Converted c = Convert(dir, kExampleSheet);
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.run.out, Msg(MsgSheetName, {dir.Path("sheet.txt")}) + MsgConverting + MsgComplete);
  EXPECT_EQ(c.run.err, "");
  EXPECT_EQ(c.bytes.size(), 118u);
  EXPECT_EQ(c.bytes, Hex(kExampleBytes));
}

TEST(PointSetRun, ShippedExampleIsTheExampleSheet) {
  TempDir dir;
  const std::string out = dir.Path("out.bin");
  auto r = testing::Run("pointsetconv", {testing::ExamplePath("pointsetconv.txt"), out});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing::ReadFile(out), Hex(kExampleBytes));
}

TEST(PointSetRun, VariantsOfTheExampleSheet) {
  struct Case {
    std::string sheet;
    std::string bytes;
  };
  const std::string extraLines = "row3,1,2\nmore,lines\n";
  for (const Case& c : {
           // A comma after the title keeps its line break out.
           Case{Replaced(kExampleSheet, "title,Pts\n", "title,Pts,\n"),
                Replaced(kExampleBytes, "05 00 50 74 73 0A 00", "04 00 50 74 73 00")},
           // A comma after an entry body keeps its line break out.
           Case{Replaced(kExampleSheet, "e1,x,3,p/q\n", "e1,x,3,p/q,\n"),
                Replaced(kExampleBytes, "04 00 70 0A 71 0A", "03 00 70 0A 71")},
           // A label loses its line break, and a comma after it changes nothing.
           Case{Replaced(kExampleSheet, ",L1\n", ",L1,\n"), kExampleBytes},
           // White space before a real, and bytes after its number.
           Case{Replaced(Replaced(kExampleSheet, "p1,1.5,", "p1,\t 1.5xyz,"), "m2,100,", "m2, 100abc,"), kExampleBytes},
           // Further fields on the lines whose last named field carries no line break
           // into the file, and further lines after the last row.
           Case{"# points\ntitle,Pts\ncount,2,9\np1,1.5,-2.25,0.5,L1,9\np2,1,2,0,L2,9,9\nm1,0.3,-0.5,1.005,9\n"
                "m2,100,32.768,-32.769,9\n\nA/B\nC,9\n1,7,9\ne1,x,3,p/q\n0,0,9\n1,9,9\ne2,y,4,r\n0,0,9\n"
                "row1,10,20,9\nrow2,30,-1,9\n" + extraLines,
                kExampleBytes},
       }) {
    TempDir dir;
    Converted run = Convert(dir, c.sheet);
    EXPECT_EQ(run.run.status, 0) << c.sheet << run.run.out;
    EXPECT_EQ(run.bytes, Hex(c.bytes)) << c.sheet;
  }
}

TEST(PointSetRun, ZeroAndNegativeCounts) {
  struct Case {
    std::string sheet;
    std::string bytes;
  };
  for (const Case& c : {
           // No points: the texts are lines 2 and 3, and a row adds nothing.
           Case{"t,T,\nn,0\nA\nB\n0,0\n0,0\n1,5\ne,f,3,b\n0,0\nr,1,2\n",
                "02 00 54 00  00 00  02 00 41 0A  02 00 42 0A  00 00 00 00  00 00 00 00"
                "01 00 05 00  02 00 65 00 02 00 66 00 03 00 02 00 62 0A  00 00 00 00"},
           // A point count of -1 takes lines 0 and 1 again for the texts: their first fields.
           Case{"title,Pts\ncount,-1\n1,2\ne,f,3,b\n0,0\n0,0\n0,0\nr,9\n",
                "05 00 50 74 73 0A 00  FF FF  05 00 74 69 74 6C 65  05 00 63 6F 75 6E 74"
                "01 00 02 00  02 00 65 00 02 00 66 00 03 00 02 00 62 0A"
                "00 00 00 00  00 00 00 00  00 00 00 00"},
           // Entry counts 3, -1, 0, 0: three entries and two rows.
           Case{"t,T,\nn,1\np,1,0,0,L\nm,0,0,0\nA,\nB,\n3,1\na,b,1,x\nc,d,2,y\ne,f,3,z\n-1,2\n0,3\n0,4\n"
                "r,7\nr,8\n",
                "02 00 54 00  01 00  00 10 00 00 00 00 00 00 00 00 00 00 01 00 4C  00 00 00 00 00 00"
                "01 00 41  01 00 42  03 00 01 00"
                "02 00 61 00 02 00 62 00 01 00 02 00 78 0A"
                "02 00 63 00 02 00 64 00 02 00 02 00 79 0A"
                "02 00 65 00 02 00 66 00 03 00 02 00 7A 0A"
                "FF FF 02 00  00 00 03 00  00 00 04 00  07 00 08 00"},
       }) {
    TempDir dir;
    Converted run = Convert(dir, c.sheet);
    EXPECT_EQ(run.run.status, 0) << c.sheet << run.run.out;
    EXPECT_EQ(run.bytes, Hex(c.bytes)) << c.sheet;
  }
}

TEST(PointSetRun, EntryTotalWrapsModulo65536) {
  // -20000 + -20000 is -40000, which as a signed 16-bit sum is 25536 rows.
  std::string sheet = "t,T,\nn,1\np,0,0,0,L\nm,0,0,0\nA,\nB,\n-20000,0\n-20000,0\n0,0\n0,0\n";
  std::string expected = Hex("02 00 54 00  01 00  00 00 00 00 00 00 00 00 00 00 00 00 01 00 4C  00 00 00 00 00 00"
                             "01 00 41  01 00 42  E0 B1 00 00  E0 B1 00 00  00 00 00 00  00 00 00 00");
  for (int k = 0; k < 25536; ++k) {
    sheet += "r," + std::to_string(k) + "\n";
    expected += static_cast<char>(k & 0xFF);
    expected += static_cast<char>(k >> 8);
  }
  sheet += "r,-1\n";  // one line more than the rows: ignored
  TempDir dir;
  Converted run = Convert(dir, sheet);
  EXPECT_EQ(run.run.status, 0) << run.run.out;
  EXPECT_EQ(run.bytes.size(), 49u + 2u * 25536u);
  EXPECT_EQ(run.bytes, expected);
}

TEST(PointSetRun, SheetWithoutTheLinesItNeedsStopsAndKeepsTheEarlierOutput) {
  struct Case {
    std::string sheet;
    std::string (*message)(const std::string& sheet);
  };
  for (const Case& c : {
           Case{"title,Pts\ncount,-2\nA\nB\n0,0\n0,0\n0,0\n0,0\n",
                [](const std::string& s) { return Msg(MsgPointCountBeforeStart, {s, 2, -2}); }},
           // The example sheet without its last row.
           Case{Replaced(kExampleSheet, "row2,30,-1\n", ""),
                [](const std::string& s) { return Msg(MsgSheetEndsEarly, {s, 17, 16}); }},
           Case{Replaced(kExampleSheet, "row2,30,-1\n", "row2,30\n"),
                [](const std::string& s) { return Msg(MsgMissingField, {s, 18, 3}); }},
       }) {
    testing::ExpectStopsKeepingEarlierOutput("pointsetconv", c.sheet, c.message);
  }
}

}  // namespace
}  // namespace sheetconv
