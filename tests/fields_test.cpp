#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/console.h"
#include "frame/fields.h"
#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

TEST(ParseInt16Field, Table) {
  struct Case {
    const char* field;
    std::uint16_t value;
  };
  for (const Case& c : {
           Case{"0", 0x0000},        Case{"-1", 0xFFFF},       Case{"65535", 0xFFFF},
           Case{"32767", 0x7FFF},    Case{"-32768", 0x8000},   Case{"40000", 0x9C40},
           Case{"-40000", 0x63C0},   Case{"70000", 0x1170},    Case{" 7", 0x0007},
           Case{"\t\v\f\r\n 9", 9},  Case{"+5", 5},            Case{"12x", 12},
           Case{"abc", 0},           Case{"", 0},              Case{"-", 0},
           Case{"+-3", 0},           Case{"- 3", 0},           Case{"8\n", 8},
           Case{"2\n5", 2},          Case{"\n7", 7},
           // Modulo 65536 however many digits: 10^20 = 0x56BC75E2D63100000.
           Case{"100000000000000000000", 0x0000},
           Case{"99999999999999999999999999", static_cast<std::uint16_t>(0xFFFF)},
           Case{"-99999999999999999999999999", 1},
       }) {
    EXPECT_EQ(ParseInt16Field(c.field), c.value) << c.field;
  }
}

std::vector<std::string> Cut(std::string_view text) {
  FieldCutter cutter(text);
  std::vector<std::string> fields;
  for (std::string_view field; cutter.Next(field);) fields.emplace_back(field);
  return fields;
}

TEST(FieldCutter, MaximalRunsOfNonCommas) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Cut("lead,2\n"), (V{"lead", "2\n"}));
  EXPECT_EQ(Cut(",lead,,,2,\n"), (V{"lead", "2", "\n"}));
  EXPECT_EQ(Cut(",,,"), V{});
  EXPECT_EQ(Cut(""), V{});
  EXPECT_EQ(Cut(" , "), (V{" ", " "}));
  // Fields around and well past the length scanned directly before memchr.
  const std::string longField(40, 'x');
  EXPECT_EQ(Cut("abc,abcd,abcde,," + longField + "," + longField + "\n"),
            (V{"abc", "abcd", "abcde", longField, longField + "\n"}));
}

TEST(SheetLine, NamesTheMissingFieldAndTheSheetLine) {
  std::string sheet = "data.txt";
  SheetLine line("a,1\n", 12, &sheet);
  std::uint16_t value = 0;
  ConsoleCapture console;
  EXPECT_TRUE(line.Skip());
  EXPECT_TRUE(line.Int16(value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(console.Text(), "");
  EXPECT_FALSE(line.Skip());
  EXPECT_EQ(console.Text(), testing::Msg(MsgMissingField, {"data.txt", 12, 3}));

  // A joined copy is cut from its first field again.
  line.Reset("x\ny,z");
  std::string_view field;
  ASSERT_TRUE(line.Next(field));
  EXPECT_EQ(field, "x\ny");
}

}  // namespace
}  // namespace sheetconv
