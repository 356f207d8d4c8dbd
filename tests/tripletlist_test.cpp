#include <gtest/gtest.h>

#include <string>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"
#include "writers/tripletlist.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::Written;

Written Convert(std::string_view sheet) { return testing::ConvertInMemory(sheet, WriteTripletList); }

TEST(TripletList, ZeroAndNegativeCounts) {
  Written w = Convert("lead,0\nvalues,0\nlist\ntail,-3\n5,6\n");
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Hex("00 00 00 00 FD FF 05 00 06 00"));
}

TEST(TripletList, FieldRulesOnEachLineKind) {
  struct Case {
    const char* sheet;
    const char* bytes;
  };
  for (const Case& c : {
           // 40000 and 65535 are negative counts: written as read, no entries.
           Case{"lead,40000\nv,65535\nlist\nt,0\n1,2\n", "40 9C FF FF 00 00 01 00 02 00"},
           // Triplet lines have no label; a trailing comma makes the line break field 3.
           Case{"lead,+2\nx,1,2,3\n1,2,\nv,1\nlist, 7\nt,0\n,,9,,8,,\n",
                "02 00 00 00 01 00 02 00 01 00 02 00 00 00 01 00 07 00 00 00 09 00 08 00"},
           // Leading commas and comma runs change nothing.
           Case{",lead,,,0\n#c\n\nvalues,,0\nlist\ntail,0\n3,4\n", "00 00 00 00 00 00 03 00 04 00"},
       }) {
    Written w = Convert(c.sheet);
    ASSERT_TRUE(w.ok) << c.sheet << w.console;
    EXPECT_EQ(w.bytes, Hex(c.bytes)) << c.sheet;
  }
}

TEST(TripletList, MissingLinesAndFieldsStopWithTheirSheetLine) {
  struct Case {
    const char* sheet;
    std::string console;
  };
  for (const Case& c : {
           Case{"", Msg(MsgSheetEndsEarly, {"t.txt", 0, 1})},
           Case{"#c\nlead\n", Msg(MsgMissingField, {"t.txt", 2, 2})},
           Case{"lead,1\n\n1,2\n", Msg(MsgMissingField, {"t.txt", 3, 3})},
           Case{"lead,0\nvalues,2\nlist,1\n", Msg(MsgMissingField, {"t.txt", 3, 3})},
           Case{"lead,0\nvalues,0\nlist\ntail,2\n1,2,3\n", Msg(MsgSheetEndsEarly, {"t.txt", 5, 6})},
           Case{"lead,0\nvalues,0\nlist\ntail,0\n5\n", Msg(MsgMissingField, {"t.txt", 5, 2})},
           // Without the value line the tail count line is taken in its place, and
           // the closing line 5,6 becomes a tail count of 6.
           Case{"lead,0\nvalues,0\ntail,0\n5,6\n", Msg(MsgSheetEndsEarly, {"t.txt", 4, 5})},
       }) {
    Written w = Convert(c.sheet);
    EXPECT_FALSE(w.ok) << c.sheet;
    EXPECT_EQ(w.console, c.console) << c.sheet;
  }
}

}  // namespace
}  // namespace sheetconv
