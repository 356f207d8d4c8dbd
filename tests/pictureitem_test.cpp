#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"
#include "writers/pictureitem.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::Written;

Written Convert(std::string_view sheet) {
  return testing::ConvertInMemory(sheet, WritePictureItem, BlankLinePolicy::SkipBlankLines, "p.txt");
}

struct Case {
  std::string sheet;
  const char* bytes;
};

void ExpectWritten(const Case& c) {
  Written w = Convert(c.sheet);
  ASSERT_TRUE(w.ok) << c.sheet << w.console;
  EXPECT_EQ(w.console, "") << c.sheet;
  EXPECT_EQ(w.bytes, Hex(c.bytes)) << c.sheet;
}

// Heading H, picture name F.bmp, no items.
const std::string kHead = "h,H\nf,F\nc,0\n";
const std::string kHeadBytes = "02 00 48 00 06 00 46 2E 62 6D 70 00 00 00 ";

TEST(PictureItem, ExampleSheet) {
  ExpectWritten({"# sample sheet\nhead,Cat\nfile,img01\ncount,2\n5,-2,Red\n300,7,Blue\nnote,\x82\xA0\x82\xE8\nA/B\n",
                 "04 00 43 61 74 00  0A 00 69 6D 67 30 31 2E 62 6D 70 00  02 00"
                 "05 00 FE FF 03 00 52 65 64  2C 01 07 00 04 00 42 6C 75 65  01 00  04 00 41 0A 42 0A"});
}

TEST(PictureItem, NoItemsAndNoNote) {
  // Further fields are ignored, and the line after a 0 flag is never read.
  ExpectWritten({"head,Dog,\nfile,pic,x\ncount,0\nnote,no\nxyz\n",
                 "04 00 44 6F 67 00 08 00 70 69 63 2E 62 6D 70 00 00 00 00 00"});
}

TEST(PictureItem, OnlyTheExactFlagTextAnnouncesTheNote) {
  const std::string note = "01 00 04 00 41 0A 42 0A";
  // No blank is trimmed and a CR that does not end the line is a byte of the flag.
  // After a 0 flag comes a line without fields: reading it would stop the run.
  for (const auto& [flag, tail] : std::initializer_list<std::pair<std::string, std::string>>{
           {"n,\x82\xA0\x82\xE8\nA/B\n", note},
           {"n,\x82\xA0\x82\xE8,more\nA/B\n", note},
           {",,n,,\x82\xA0\x82\xE8,,\nA/B\n", note},
           {"n,\x82\xA0\x82\xE8\r\nA/B\n", note},
           {"n, \x82\xA0\x82\xE8\n,", "00 00"},
           {"n,\x82\xA0\x82\xE8 \n,", "00 00"},
           {"n,\x82\xA0\x82\xE8\x82\xA0\n,", "00 00"},
           {"n,\x82\xA0\n,", "00 00"},
           {"n,\x82\xA0\x82\xE8\r,x\n,", "00 00"},
           {"n,\x82\xC8\x82\xB5\n,", "00 00"},
           {"n,\n,", "00 00"},
       }) {
    ExpectWritten({kHead + flag, (kHeadBytes + tail).c_str()});
  }
}

TEST(PictureItem, NoteIsFieldOneWithSlashesJoinedAndItsLineBreakKept) {
  const std::string flag = "n,\x82\xA0\x82\xE8\n";
  for (const auto& [note, bytes] : std::initializer_list<std::pair<std::string, std::string>>{
           {"A/B,C\n", "03 00 41 0A 42"},
           {"A/B/\n", "05 00 41 0A 42 0A 0A"},
           {"A/B", "03 00 41 0A 42"},
           {"//A///B\n", "04 00 41 0A 42 0A"},
           {",A\n", "02 00 41 0A"},
           {"\n\nA\n", "02 00 41 0A"},
           {",,\n", "01 00 0A"},
       }) {
    ExpectWritten({kHead + flag + note, (kHeadBytes + "01 00 " + bytes).c_str()});
  }
}

TEST(PictureItem, TextsLoseTheirLineBreaksAndKeepSlashes) {
  for (const Case& c : {
           Case{"h,\nf,\nc,0\nn,x\n", "01 00 00  05 00 2E 62 6D 70 00  00 00 00 00"},
           Case{"h,A/B,x\nf,a/b.bmp\nc,0\nn,x\n",
                "04 00 41 2F 42 00  0C 00 61 2F 62 2E 62 6D 70 2E 62 6D 70 00  00 00 00 00"},
           Case{"h,H\nf,F\nc,3\n7,8,\n70000,-1,a/b\n 1 ,x2,\x83\x4C\x83\x62\nn,x\n",
                "02 00 48 00  06 00 46 2E 62 6D 70 00  03 00"
                "07 00 08 00 00 00  70 11 FF FF 03 00 61 2F 62  01 00 00 00 04 00 83 4C 83 62  00 00"},
       }) {
    ExpectWritten(c);
  }
}

TEST(PictureItem, TextsThatFillTheirLineAreWrittenWhole) {
  // A 512-byte sheet line is stored as a 511-byte piece without line break and a
  // blank piece, which is skipped: the name is 509 bytes, 514 with ".bmp" and NUL.
  const std::string longest(509, 'n');
  Written w = Convert("h," + longest + "\nf," + longest + "\nc,0\nn,x\n");
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex("FE 01") + longest + '\0' + Hex("02 02") + longest + ".bmp" + '\0' + Hex("00 00 00 00"));

  // With its line break the name fills 508 bytes of a 511-byte line.
  const std::string name(508, 'm');
  w = Convert("h,H\nf," + name + "\nc,0\nn,x\n");
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex("02 00 48 00 01 02") + name + ".bmp" + '\0' + Hex("00 00 00 00"));
}

TEST(PictureItem, MissingLinesAndFieldsStopWithTheirSheetLine) {
  const std::string on = "\x82\xA0\x82\xE8";
  struct Failure {
    std::string sheet;
    std::string console;
  };
  for (const Failure& c : {
           Failure{"", Msg(MsgSheetEndsEarly, {"p.txt", 0, 1})},
           Failure{"#c\nhead\n", Msg(MsgMissingField, {"p.txt", 2, 2})},
           Failure{"h,H\n\nfile\n", Msg(MsgMissingField, {"p.txt", 3, 2})},
           Failure{"h,H\nf,F\n", Msg(MsgSheetEndsEarly, {"p.txt", 2, 3})},
           Failure{"h,H\nf,F\ncount\n", Msg(MsgMissingField, {"p.txt", 3, 2})},
           Failure{"h,H\nf,F\nc,2\n1,2,x\n", Msg(MsgSheetEndsEarly, {"p.txt", 4, 5})},
           Failure{"h,H\nf,F\nc,1\n1\n", Msg(MsgMissingField, {"p.txt", 4, 2})},
           Failure{"h,H\nf,F\nc,1\n1,2\n", Msg(MsgMissingField, {"p.txt", 4, 3})},
           Failure{"h,H\nf,F\nc,1\n1,2,x\n", Msg(MsgSheetEndsEarly, {"p.txt", 4, 5})},
           Failure{"h,H\nf,F\nc,1\n1,2,x\nnote\n", Msg(MsgMissingField, {"p.txt", 5, 2})},
           Failure{kHead + "n," + on + "\n", Msg(MsgSheetEndsEarly, {"p.txt", 4, 5})},
           Failure{kHead + "n," + on + "\n,,", Msg(MsgMissingField, {"p.txt", 5, 1})},
           // The count 32767 needs lines past any sheet this short.
           Failure{"h,H\nf,F\nc,32767\n", Msg(MsgSheetEndsEarly, {"p.txt", 3, 4})},
       }) {
    Written w = Convert(c.sheet);
    EXPECT_FALSE(w.ok) << c.sheet;
    EXPECT_EQ(w.console, c.console) << c.sheet;
  }
}

TEST(PictureItem, NegativeCountStopsNamingTheCountLine) {
  // A negative count would put the flag on a line already taken, or before line 0.
  for (const auto& [count, value] : std::initializer_list<std::pair<const char*, int>>{
           {"-1", -1}, {"-3", -3}, {"-4", -4}, {"40000", -25536}, {"65535", -1}}) {
    Written w = Convert(std::string("h,H\n#c\n\nf,F\nc,") + count + "\nn,\x82\xA0\x82\xE8\nA\n");
    EXPECT_FALSE(w.ok) << count;
    EXPECT_EQ(w.console, Msg(MsgNegativeItemCount, {"p.txt", 5, value})) << count;
  }
}

}  // namespace
}  // namespace sheetconv
