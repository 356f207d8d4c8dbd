#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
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
      "7", "42", "1234", "65535", "65536", "99999", "123456", "99999999999999999999", "00000", "007", "-1", "+5",
      "-40000", "+65535", "-99999", "-123456", " 12", "\t-3", "12x", "1 2", "x", "-", "+", "+-3", "-+3", "--1",
      "8\n", "\n7", "12\r\n", "1:", "9/", "/5", ":5", "-:", "3\x82\xA0", "\x82\xA0", "", "3,,,4"};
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

// The short-field path reads a fixed number of bytes from a field's start without a
// bounds check, so each field shape is tried at every distance from the end of the
// text (and so at every place relative to an 8-byte boundary), after fields that took
// that path and before the ends a line can have. Each text is in a buffer of its
// exact size, for the sanitizer build.
TEST(FieldCutter, NextInt16WordsAtEveryDistanceFromTheEnd) {
  const std::vector<std::string> fields = {"5",      "63",     "-7",     "+12",    "4095",   "-32768", "65535",
                                           "99999",  "-99999", "65536",  "123456", "1234567", " 9",    "x1",
                                           "1x",     "-",      "+-1",    "9:",     "0/",     "\xFF" "1", "1\xFF"};
  const std::vector<std::string> ends = {"", "\n", "\r\n", ",", ",,\n", ",7", ",-8\n"};
  for (const std::string& field : fields) {
    for (const std::string& after : ends) {
      for (int before = 0; before <= 17; ++before) {
        // before bytes of one-digit fields, and a comma run where before is odd
        std::string text;
        for (int i = 0; i < before / 2; ++i) text += "1,";
        if (before % 2 != 0) text += ",";
        text += field + after;
        const std::unique_ptr<char[]> copy(new char[text.size()]);
        std::memcpy(copy.get(), text.data(), text.size());
        const std::string_view exact(copy.get(), text.size());
        std::vector<std::uint16_t> plain;
        for (const std::string& cut : Cut(exact)) plain.push_back(ParseInt16Field(cut));

        FieldCutter cutter(exact);
        std::vector<std::uint16_t> words;
        const int count = static_cast<int>(plain.size());
        EXPECT_EQ(TakeWords(cutter, count + 2, words), count) << text;
        EXPECT_EQ(words, plain) << text;
        std::string_view rest;
        EXPECT_FALSE(cutter.Next(rest)) << text;
      }
    }
  }
}

/// Takes the fields of text, copied into a buffer of its exact size (so that a read
/// past its end is caught), in two calls of NextInt16Words split at every field, and
/// expects the words of the plain rule.
void ExpectPlainWordsAtEverySplit(const std::string& text) {
  const std::unique_ptr<char[]> copy(new char[text.size()]);
  std::memcpy(copy.get(), text.data(), text.size());
  const std::string_view exact(copy.get(), text.size());
  std::vector<std::uint16_t> plain;
  for (const std::string& field : Cut(exact)) plain.push_back(ParseInt16Field(field));
  const int count = static_cast<int>(plain.size());
  for (int first = 0; first <= count; ++first) {
    SCOPED_TRACE(text + " split after field " + std::to_string(first));
    FieldCutter cutter(exact);
    std::vector<std::uint16_t> words;
    EXPECT_EQ(TakeWords(cutter, first, words), first);
    EXPECT_EQ(TakeWords(cutter, count - first + 1, words), count - first);
    EXPECT_EQ(words, plain);
  }
}

// Texts drawn at random from the bytes that matter here (digits, commas, signs, white
// space, line breaks, the bytes next to the digits and non-ASCII ones), with a fixed
// seed: every way of cutting them into calls must give the plain rule's words.
TEST(FieldCutter, NextInt16WordsMatchesThePlainRuleOnDrawnTexts) {
  const std::string alphabet = "0123456789012345678901234567890123456789,,,,,,,,,,--++ \t\n\r/:x\x80\xFF";
  std::mt19937 draw(20240607);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t length = draw() % 48;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[draw() % alphabet.size()];
    ExpectPlainWordsAtEverySplit(text);
  }
}

// Values of the short-field path against the rule written out, one per shape.
TEST(FieldCutter, NextInt16WordsValues) {
  struct Case {
    const char* text;
    std::vector<std::uint16_t> words;
  };
  for (const Case& c : {
           Case{"1,22,333,4444,55555,666666,\n", {1, 22, 333, 4444, 55555, 666666 - 655360, 0}},
           Case{"-1,+22,-333,+4444,-55555,-65536,-65537,x\n",
                {65535, 22, 65536 - 333, 4444, 65536 - 55555, 0, 65535, 0}},
           // Runs of one- and two-digit fields, left for other shapes and taken up again.
           Case{"1,22,3,44,555,6,77,-8,99,0\n", {1, 22, 3, 44, 555, 6, 77, 65536 - 8, 99, 0}},
           Case{"12,34,,56,7,,8,90,\n", {12, 34, 56, 7, 8, 90, 0}},
           Case{"09,90,00,1:,2/,3x,45\n", {9, 90, 0, 1, 2, 3, 45}},
           Case{"12\x80,3\xBA,\xC0" "5,7\n", {12, 3, 0, 7}},
           Case{"99,99,99,99,99,99,99,9\n", {99, 99, 99, 99, 99, 99, 99, 9}},
           Case{"65535,65536,65537,131071,-32768,-32769,0\n", {65535, 0, 1, 65535, 32768, 32767, 0}},
           Case{"12:,3/,/4,:5,6\n7,89,0\n", {12, 3, 0, 0, 6, 89, 0}},
           Case{",,12,,,-3,,\x82\xA0" "4,5\x82\xA0,,,,\n", {12, 65536 - 3, 0, 5, 0}},
           Case{" 12, -3,\t+4,- 5,+-6,1 2,\v7\n", {12, 65536 - 3, 4, 0, 0, 1, 7}},
           Case{"00000,000001,-00000,+0,00012345\n", {0, 1, 0, 0, 12345}},
       }) {
    FieldCutter cutter(c.text);
    std::vector<std::uint16_t> words;
    const int count = static_cast<int>(c.words.size());
    EXPECT_EQ(TakeWords(cutter, count + 1, words), count) << c.text;
    EXPECT_EQ(words, c.words) << c.text;
  }
}

// Two two-digit fields are checked as one six-byte number, and signed fields are read
// in blocks sized by the room left before the end: every byte of a run of such fields
// is replaced in turn by each byte that lies next to a digit or a comma in the code
// table, or that changes the field's shape, and the words must still be the plain
// rule's however the fields are split between two calls.
TEST(FieldCutter, NextInt16WordsWithEachByteOfARunReplaced) {
  const std::vector<std::string> runs = {"12,34,56,78,90,11,22,33,4\n", "-12,+345,6789,-1,+23456,-7,8,99,-5\n"};
  const std::string replacements = {'/', ':', '+', '-', ',', ' ', '0', '9', '\n', '\x80', '\xAC', '\xFF'};
  for (const std::string& run : runs) {
    for (std::size_t at = 0; at < run.size(); ++at) {
      for (const char byte : replacements) {
        std::string text = run;
        text[at] = byte;
        ExpectPlainWordsAtEverySplit(text);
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
