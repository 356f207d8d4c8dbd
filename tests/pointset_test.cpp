#include <gtest/gtest.h>

#include <string>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"
#include "writers/pointset.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::Written;

Written Convert(std::string_view sheet) { return testing::ConvertInMemory(sheet, WritePointSet); }

// Two texts and four empty groups, the end of a sheet without entries or rows.
constexpr char kEmptyTail[] = "A,\nB,\n0,0\n0,0\n0,0\n0,0\n";
constexpr char kEmptyTailBytes[] = "01 00 41 01 00 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

TEST(PointSet, RealFieldsThroughTheWriter) {
  // White space before a number, bytes after it and a d exponent, in both kinds of line.
  Written w = Convert(std::string("t,T,\nn,1\np, 1.5,\t-2.25e0,12abc,L\nm, 0.3,12abc,1d3\n") + kEmptyTail);
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex(std::string("02 00 54 00 01 00 00 18 00 00 01 DC FF FF 00 C0 00 00 01 00 4C"
                                     "2C 01 E0 2E 40 42") +
                         kEmptyTailBytes));
}

TEST(PointSet, TextsKeepTheirBytes) {
  // Shift-JIS bytes (0x5C among them) pass through; a label loses its line break, a
  // text keeps it when it ends its line, and "/" runs become line breaks (the last
  // one too, with the line break after it).
  Written w = Convert(
      "t,\x83\x5C\nn,1\np,0,0,0,\x83\x5C\nm,0,0,0\n\x82\xA0/\x82\xA2\nB,\n1,0\n\x83\x5C,\x82\xA0,5,a//b/\n"
      "0,0\n0,0\n0,0\nrow,-2\n");
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex("04 00 83 5C 0A 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 83 5C"
                         "00 00 00 00 00 00 06 00 82 A0 0A 82 A2 0A 01 00 42"
                         "01 00 00 00 03 00 83 5C 00 03 00 82 A0 00 05 00 05 00 61 0A 62 0A 0A"
                         "00 00 00 00 00 00 00 00 00 00 00 00 FE FF"));
}

TEST(PointSet, LongestTitle) {
  // A title that fills its line piece: 508 bytes and the line break.
  const std::string title(508, 'x');
  Written w = Convert("t," + title + "\nn,0\n" + kEmptyTail);
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex("FE 01") + title + Hex(std::string("0A 00 00 00") + kEmptyTailBytes));
}

TEST(PointSet, MissingLinesAndFieldsStopWithTheirSheetLine) {
  struct Case {
    const char* sheet;
    std::string console;
  };
  for (const Case& c : {
           Case{"", Msg(MsgSheetEndsEarly, {"t.txt", 0, 1})},
           Case{"title\n", Msg(MsgMissingField, {"t.txt", 1, 2})},
           Case{"t,x\n", Msg(MsgSheetEndsEarly, {"t.txt", 1, 2})},
           Case{"t,x\nn\n", Msg(MsgMissingField, {"t.txt", 2, 2})},
           Case{"t,x\nn,1\np,1,2,3\n", Msg(MsgMissingField, {"t.txt", 3, 5})},
           Case{"t,x\nn,1\np,1,2,3,L\n", Msg(MsgSheetEndsEarly, {"t.txt", 3, 4})},
           Case{"t,x\nn,1\np,1,2,3,L\nm,1,2\n", Msg(MsgMissingField, {"t.txt", 4, 4})},
           Case{"t,x\nn,32767\n", Msg(MsgSheetEndsEarly, {"t.txt", 2, 3})},
           // The text lines of a point count of -2 or less lie before line 0.
           Case{"t,x\nn,-2\nA\nB\n0,0\n0,0\n0,0\n0,0\n", Msg(MsgPointCountBeforeStart, {"t.txt", 2, -2})},
           Case{"#c\nt,x\n\nn,-16000\n", Msg(MsgPointCountBeforeStart, {"t.txt", 4, -16000})},
           Case{"t,x\nn,-1\n", Msg(MsgSheetEndsEarly, {"t.txt", 2, 3})},
           // A line of commas alone has no first field.
           Case{"t,x\nn,0\nA\n,,,", Msg(MsgMissingField, {"t.txt", 4, 1})},
           Case{"t,x\nn,0\nA\nB\n5\n", Msg(MsgMissingField, {"t.txt", 5, 2})},
           Case{"t,x\nn,0\nA\nB\n1,0\ne,f,3\n", Msg(MsgMissingField, {"t.txt", 6, 4})},
           // The second entry line is taken where the next header would be.
           Case{"t,x\nn,0\nA\nB\n2,0\ne,f,3,b\n0,0\n", Msg(MsgMissingField, {"t.txt", 7, 3})},
           Case{"t,x\nn,0\nA\nB\n0,0\n0,0\n0,0\n", Msg(MsgSheetEndsEarly, {"t.txt", 7, 8})},
           // Row lines are needed even when they hold no cells.
           Case{"t,x\nn,0\nA\nB\n1,0\ne,f,3,b\n0,0\n0,0\n0,0\n", Msg(MsgSheetEndsEarly, {"t.txt", 9, 10})},
           Case{"t,x\nn,1\np,1,2,3,L\nm,1,2,3\nA\nB\n1,0\ne,f,3,b\n0,0\n0,0\n0,0\nr\n",
                Msg(MsgMissingField, {"t.txt", 12, 2})},
       }) {
    Written w = Convert(c.sheet);
    EXPECT_FALSE(w.ok) << c.sheet;
    EXPECT_EQ(w.console, c.console) << c.sheet;
  }
}

}  // namespace
}  // namespace sheetconv
