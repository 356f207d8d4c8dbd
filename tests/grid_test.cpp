#include <gtest/gtest.h>

#include <string>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"
#include "writers/grid.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;
using testing::Written;

// Small layouts keep the expected bytes short; the programs' own layouts are run
// end to end in grid_e2e_test.cpp.
constexpr int kOneRow[] = {3};
// Caption is field 1 of line 0; one row of 3 on line 1.
constexpr GridLayout kFirstField{1, 1, kOneRow};
constexpr int kTwoRows[] = {2, 1};
// Caption is field 2 of line 0; line 1 passed over; rows of 2 and 1 on lines 2 and 3.
constexpr GridLayout kSecondField{2, 2, kTwoRows};

Written Convert(Writer writer, std::string_view sheet) {
  return testing::ConvertInMemory(sheet, writer, BlankLinePolicy::SkipBlankLines, "g.txt");
}

struct Case {
  Writer writer;
  const char* sheet;
  const char* bytes;
};

constexpr Writer kFirst = WriteGridAs<kFirstField>;
constexpr Writer kSecond = WriteGridAs<kSecondField>;

TEST(Grid, CaptionJoinAndLineBreak) {
  const char* row = "r,1,2,3\n";
  const char* rowBytes = " 01 00 02 00 03 00";
  struct CaptionCase {
    const char* line0;
    const char* caption;
  };
  for (const CaptionCase& c : {
           // Last field of line 0: the line break is the caption's last byte.
           CaptionCase{"Cap\n", "04 00 43 61 70 0A"},
           // A comma after the caption: no line break; later fields are ignored.
           CaptionCase{"Cap,\n", "03 00 43 61 70"},
           CaptionCase{"Cap,more,9\n", "03 00 43 61 70"},
           // A//B/C: each "/" run becomes one line break.
           CaptionCase{"A//B/C,\n", "05 00 41 0A 42 0A 43"},
           // Leading runs vanish; a run right before the line break gives two breaks.
           CaptionCase{"//A/\n", "03 00 41 0A 0A"},
           CaptionCase{"A/,x\n", "01 00 41"},
           // Only "/": left as it is.
           CaptionCase{"///,x\n", "03 00 2F 2F 2F"},
           // Shift-JIS bytes pass through.
           CaptionCase{",\x82\xA0/\x82\xA2\n", "06 00 82 A0 0A 82 A2 0A"},
       }) {
    Written w = Convert(kFirst, std::string(c.line0) + row);
    ASSERT_TRUE(w.ok) << c.line0 << w.console;
    EXPECT_EQ(w.bytes, Hex(std::string(c.caption) + rowBytes)) << c.line0;
  }
}

TEST(Grid, WhichLinesAndFieldsAreRead) {
  for (const Case& c : {
           // Comment and blank lines take no line index, before and between lines.
           Case{kFirst, "#c\n\nC,\n#c\n\nr,1,2,3\n", "01 00 43 01 00 02 00 03 00"},
           // Field 1 is skipped even when it holds a number.
           Case{kFirst, "C,\n7,1,2,3\n", "01 00 43 01 00 02 00 03 00"},
           // A row line beginning with a comma: its first value stands in for the label.
           Case{kFirst, "C,\n,1,2,3,4\n", "01 00 43 02 00 03 00 04 00"},
           // A trailing comma makes the line break a field of its own, read as 0.
           Case{kFirst, "C,\nr,1,2,\n", "01 00 43 01 00 02 00 00 00"},
           // The last value converts as if its line break were absent.
           Case{kFirst, "C,\nr,1,2,-3\n", "01 00 43 01 00 02 00 FD FF"},
           // Extra fields and extra lines are ignored.
           Case{kFirst, "C,\nr,1,2,3,4,5\nmore\nr,9,9,9\n", "01 00 43 01 00 02 00 03 00"},
           // Field 1 of line 0 skipped whatever it holds; line 1 is never read, here
           // a line that could not be a row.
           Case{kSecond, "5,Cap\nx\nr,1,2\ns,3,4\n", "04 00 43 61 70 0A 01 00 02 00 03 00"},
           Case{kSecond, ",,t,,Cap,x\na,b,,c\nr,1,2,3\ns,4\n", "03 00 43 61 70 01 00 02 00 04 00"},
           // A comment or blank line where line 1 belongs is not line 1.
           Case{kSecond, "t,C,\n#c\n\nskipped\nr,1,2\ns,3\n", "01 00 43 01 00 02 00 03 00"},
       }) {
    Written w = Convert(c.writer, c.sheet);
    ASSERT_TRUE(w.ok) << c.sheet << w.console;
    EXPECT_EQ(w.bytes, Hex(c.bytes)) << c.sheet;
  }
}

TEST(Grid, MissingLinesAndFieldsStopWithTheirSheetLine) {
  struct FailCase {
    Writer writer;
    const char* sheet;
    std::string console;
  };
  for (const FailCase& c : {
           FailCase{kFirst, "", Msg(MsgSheetEndsEarly, {"g.txt", 0, 1})},
           FailCase{kFirst, "#c\nC\n\n", Msg(MsgSheetEndsEarly, {"g.txt", 3, 2})},
           FailCase{kSecond, "t,C\nx\nr,1,2\n", Msg(MsgSheetEndsEarly, {"g.txt", 3, 4})},
           // Line 0 without any field, and without its second field.
           FailCase{kFirst, ",,,", Msg(MsgMissingField, {"g.txt", 1, 1})},
           FailCase{kSecond, "title\nx\nr,1,2\ns,3\n", Msg(MsgMissingField, {"g.txt", 1, 2})},
           // Row lines one field short, and with the label only.
           FailCase{kFirst, "C\n\nr,1,2\n", Msg(MsgMissingField, {"g.txt", 3, 4})},
           FailCase{kSecond, "t,C\nx\nr,1,2\ns\n", Msg(MsgMissingField, {"g.txt", 4, 2})},
       }) {
    Written w = Convert(c.writer, c.sheet);
    EXPECT_FALSE(w.ok) << c.sheet;
    EXPECT_EQ(w.console, c.console) << c.sheet;
  }
}

}  // namespace
}  // namespace sheetconv
