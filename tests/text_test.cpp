#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"

namespace sheetconv {
namespace {

std::string Join(std::string text, const char* delimiters) {
  char buffer[LineBufferSize] = {};
  text.copy(buffer, sizeof buffer - 1);
  EXPECT_EQ(JoinSubLines(buffer, delimiters), buffer);
  return buffer;
}

std::string Strip(std::string text, char byte) {
  char buffer[LineBufferSize] = {};
  text.copy(buffer, sizeof buffer - 1);
  EXPECT_EQ(StripChar(buffer, byte), buffer);
  return buffer;
}

TEST(JoinSubLines, Table) {
  struct Case {
    const char* text;
    const char* delimiters;
    const char* result;
  };
  for (const Case& c : {
           Case{"a//b/c", "/", "a\nb\nc"},
           Case{"//a/b//", "/", "a\nb"},
           Case{"///", "/", "///"},
           Case{"", "/", ""},
           Case{"abc", "/", "abc"},
           Case{"a/b\n", "/", "a\nb\n"},
           Case{"a/\n", "/", "a\n\n"},
           Case{"/\n", "/", "\n"},
           Case{"a,b/c,d\n", "/", "a,b\nc,d\n"},
           Case{"a/b\n", "/\n", "a\nb"},
           Case{"a/b\n", "", "a/b\n"},
           Case{"x/-/y", "/-", "x\ny"},
           Case{"\x82\xA0/\x82\xA2", "/", "\x82\xA0\n\x82\xA2"},
       }) {
    EXPECT_EQ(Join(c.text, c.delimiters), c.result) << c.text;
  }
}

TEST(JoinSubLines, LeavesTheBytesAfterTheTextAlone) {
  char buffer[16] = "a//b\0XYZ";
  JoinSubLines(buffer, "/");
  EXPECT_STREQ(buffer, "a\nb");
  EXPECT_EQ(std::string(buffer + 5, 3), "XYZ");
}

TEST(JoinSubLines, FullLengthText) {
  std::string text(255, 'a');
  text += '/';
  text += std::string(255, 'b');
  EXPECT_EQ(Join(text, "/"), std::string(255, 'a') + "\n" + std::string(255, 'b'));
}

TEST(StripChar, Table) {
  struct Case {
    const char* text;
    char byte;
    const char* result;
  };
  for (const Case& c : {
           Case{"a\n", '\n', "a"},
           Case{"a\n.bmp", '\n', "a.bmp"},
           Case{"\n\n", '\n', ""},
           Case{"abc", '\n', "abc"},
           Case{"", '\n', ""},
           Case{"a\nb", '\0', "a\nb"},
       }) {
    EXPECT_EQ(Strip(c.text, c.byte), c.result) << c.text;
  }
}

TEST(WorkText, JoinsAndStripsItsCopy) {
  WorkText text;
  text.Assign("A//B\n");
  text.JoinSlashes();
  EXPECT_EQ(text.View(), "A\nB\n");
  text.StripLineBreaks();
  EXPECT_EQ(text.View(), "AB");
}

}  // namespace
}  // namespace sheetconv
