#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

/// Takes up to count fields from cutter with NextInt16Words; adds the words written
/// to words and returns the number taken.
int TakeWords(FieldCutter& cutter, int count, std::vector<std::uint16_t>& words) {
  std::vector<unsigned char> bytes(2 * static_cast<std::size_t>(count));
  const int taken = cutter.NextInt16Words(count, reinterpret_cast<char*>(bytes.data()));
  for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(taken); i += 2) {
    words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return taken;
}

// NextInt16Words reads short digit fields on a path of its own, away from the end of
// the text, and hands the rest to the general path that NextInt16 takes for every
// field: each piece, at each place in a line, must give what the plain rule gives by
// either and leave the cutter where Next would. Each text is copied to a buffer of its exact
// size, so that the sanitizer build catches a read past it.
TEST(FieldCutter, NextInt16WordsMatchesThePlainRule) {
  // Field shapes, then two pieces that are not one field: nothing and a comma run.
  const std::vector<std::string> pieces = {
      "7", "42", "1234", "65535", "65536", "123456", "99999999999999999999", "00000", "007", "-1", "+5", "-40000",
      " 12", "\t-3", "12x", "1 2", "x", "-", "8\n", "\n7", "12\r\n", "", "3,,,4"};
  for (const std::string& a : pieces) {
    for (const std::string& b : pieces) {
      for (const std::string& text : {a + "," + b, a + ",," + b + ",\n", "label," + a + "," + b + ",1,22,333\n",
                                      "," + a + "," + b + ",55555,-6,777,8\n"}) {
        const std::unique_ptr<char[]> copy(new char[text.size()]);
        std::memcpy(copy.get(), text.data(), text.size());
        const std::string_view exact(copy.get(), text.size());
        const std::vector<std::string> fields = Cut(exact);
        const int count = static_cast<int>(fields.size());
        std::vector<std::uint16_t> plain;
        for (const std::string& field : fields) plain.push_back(ParseInt16Field(field));

        // After a field cut by Next, as a writer skips a label, asking for one more
        // than there is.
        FieldCutter cutter(exact);
        std::string_view field;
        std::vector<std::uint16_t> words;
        if (cutter.Next(field)) words.push_back(ParseInt16Field(field));
        const int rest = count - static_cast<int>(words.size());
        EXPECT_EQ(TakeWords(cutter, rest + 1, words), rest) << text;
        EXPECT_EQ(words, plain) << text;

        // Every field by NextInt16, then no further one.
        FieldCutter single(exact);
        words.clear();
        for (std::uint16_t value = 0; single.NextInt16(value);) words.push_back(value);
        EXPECT_EQ(words, plain) << text;

        // k fields as words, or one by one by NextInt16, then the next one by Next.
        for (int k = 0; k < count; ++k) {
          FieldCutter taking(exact);
          words.clear();
          EXPECT_EQ(TakeWords(taking, k, words), k) << text;
          EXPECT_EQ(words, std::vector<std::uint16_t>(plain.begin(), plain.begin() + k)) << text;
          ASSERT_TRUE(taking.Next(field)) << text;
          EXPECT_EQ(field, fields[static_cast<std::size_t>(k)]) << text;

          FieldCutter oneByOne(exact);
          std::uint16_t value = 0;
          for (int i = 0; i < k; ++i) ASSERT_TRUE(oneByOne.NextInt16(value)) << text;
          ASSERT_TRUE(oneByOne.Next(field)) << text;
          EXPECT_EQ(field, fields[static_cast<std::size_t>(k)]) << text;
        }
      }
    }
  }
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
