// pictureitemconv run as a user runs it: output bytes, console bytes, exit status.
#include <gtest/gtest.h>

#include <string>

#include "frame/messages.h"
#include "tests/support.h"
#include "writers/pictureitem.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::TempDir;

TEST(PictureItemRun, ShippedExampleGivesTheExampleFile) {
  TempDir dir;
  std::string sheet = testing::ExamplePath("pictureitemconv.txt");
  std::string out = dir.Path("out.bin");
  auto r = testing::Run("pictureitemconv", {sheet, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete);
  // The first two texts are stored with a closing zero byte that their length counts, so Cat has
  // length 4 and img01.bmp length 10. The item texts Red and Blue have none. Item numbers take 16
  // bits, low byte first: FE FF is -2 and 2C 01 is 300.
  EXPECT_EQ(testing::ReadFile(out),
            Hex("04 00 43 61 74 00 0A 00 69 6D 67 30 31 2E 62 6D 70 00 02 00 05 00 FE FF 03 00 52 65 64"
                "2C 01 07 00 04 00 42 6C 75 65 01 00 04 00 41 0A 42 0A"));
}

TEST(PictureItemRun, NoItemsWithCrLfLines) {
  TempDir dir;
  std::string sheet = dir.Write("sheet.txt", "head,Dog,\r\nfile,pic,x\r\n\r\ncount,0\r\nnote,no\r\nxyz\r\n");
  std::string out = dir.Write("out.bin", std::string(64, 'x'));
  auto r = testing::Run("pictureitemconv", {sheet, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Msg(MsgSheetName, {sheet}) + MsgConverting + MsgComplete);
  // The count of 0 is followed by no item bytes, and with "no" in the note line the text xyz is
  // not written. These 20 bytes replace the old 64.
  EXPECT_EQ(testing::ReadFile(out), Hex("04 00 44 6F 67 00 08 00 70 69 63 2E 62 6D 70 00 00 00 00 00"));
}

TEST(PictureItemRun, BadSheetStopsAndKeepsTheEarlierOutput) {
  struct Case {
    const char* sheet;
    std::string (*message)(const std::string& sheet);
  };
  for (const Case& c : {
           Case{"h,H\nf,F\n# count\nc,-2\n1,2,x\nn,x\n",
                [](const std::string& s) { return Msg(MsgNegativeItemCount, {s, 4, -2}); }},
           Case{"h,H\nf,F\nc,1\n1,2\nn,x\n",
                [](const std::string& s) { return Msg(MsgMissingField, {s, 4, 3}); }},
           Case{"h,H\nf,F\nc,0\nn,\x82\xA0\x82\xE8\n",
                [](const std::string& s) { return Msg(MsgSheetEndsEarly, {s, 4, 5}); }},
       }) {
    testing::ExpectStopsKeepingEarlierOutput("pictureitemconv", c.sheet, c.message);
  }
}

}  // namespace
}  // namespace sheetconv
