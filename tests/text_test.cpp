#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // A line break is an ordinary byte unless it is listed as a delimiter: "a/\n" has the pieces "a"
  // and "\n", which join to "a\n\n", while with "/\n" as delimiters the final break disappears. A
  // text of delimiters only, such as "///", stays as it is.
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
  // The joined text is 3 bytes with its terminator at index 3; the old terminator was at 4, so XYZ
  // from index 5 on must survive.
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

/// The joining rule read off its contract: the pieces are the maximal runs of
/// non-delimiters, put together with one line break between two; no piece, no change.
std::string JoinedPieces(const std::string& text, std::string_view delimiters) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (delimiters.find(c) == std::string_view::npos) {
      piece += c;
    } else if (!piece.empty()) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  if (pieces.empty()) return text;
  std::string joined = pieces[0];
  for (std::size_t i = 1; i < pieces.size(); ++i) joined += "\n" + pieces[i];
  return joined;
}

// Every text of up to 8 bytes over a piece byte and two delimiters, and longer texts
// up to the buffer's 511 bytes, through both delimiter paths and WorkText.
TEST(JoinSubLines, AgreesWithThePiecesOfEveryShortTextAndOfLongOnes) {
  std::vector<std::string> texts = {""};
  // The list grows while it is walked, so it is indexed rather than iterated. Texts come out in
  // order of length, and the walk stops at the first one of 8 bytes, leaving 1 + 3 + 9 + ... +
  // 6561 = 9841 texts.
  for (std::size_t from = 0; from < texts.size() && texts[from].size() < 8; ++from) {
    for (char c : {'a', '/', '-'}) texts.push_back(texts[from] + c);
  }
  for (const std::string& unit : {std::string("ab/"), std::string("\x82\xA0//"), std::string(40, 'x') + "/",
                                  std::string(70, 'y') + "///-/", std::string("/-")}) {
    // The body leaves room for the leading "//" and the terminator. With "ab/" it reaches 507
    // bytes, and 4 bytes of 'z' then fill the buffer to exactly 511.
    std::string body;
    while (body.size() + unit.size() <= LineBufferSize - 3) body += unit;
    texts.push_back("//" + body);
    texts.push_back(body + std::string(LineBufferSize - 1 - body.size(), 'z'));
  }
  for (const std::string& text : texts) {
    for (const char* delimiters : {"/", "/-"}) {
      EXPECT_EQ(Join(text, delimiters), JoinedPieces(text, delimiters)) << text << " with " << delimiters;
    }
    WorkText work;
    work.Assign(text);
    work.JoinSlashes();
    EXPECT_EQ(work.View(), JoinedPieces(text, "/")) << text;
  }
}

/// The text through every path that joins it: in place with delimiters and with the
/// delimiters and one more byte (the set path when d is alone), and WorkText's
/// in-place and copying joins when d is "/".
void ExpectJoinedEverywhere(const std::string& text, const char* delimiters) {
  const std::string expected = JoinedPieces(text, delimiters);
  EXPECT_EQ(Join(text, delimiters), expected) << testing::PrintToString(text) << " with " << delimiters;
  if (std::string_view(delimiters) != "/") return;
  WorkText inPlace;
  inPlace.Assign(text);
  inPlace.JoinSlashes();
  EXPECT_EQ(inPlace.View(), expected) << testing::PrintToString(text);
  WorkText copied;
  copied.AssignJoined(text);
  EXPECT_EQ(copied.View(), expected) << testing::PrintToString(text);
}

// The one-byte join takes the text in blocks of 32 and 8 bytes: runs of one to three
// delimiters at every position of texts of every length up to 80 bytes, so that runs
// start, end and cross every block and word boundary, and end texts of every length.
TEST(JoinSubLines, RunsAtEveryPositionOfTextsUpTo80Bytes) {
  for (std::size_t length = 0; length <= 80; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (std::size_t run = 1; run <= 3 && at + run <= length; ++run) {
        std::string text(length, 'a');
        text.replace(at, run, run, '/');
        ExpectJoinedEverywhere(text, "/");
        // The same text with a second run further on.
        if (at + run + 2 < length) {
          std::string twice = text;
          twice.replace(at + run + 1, 1, 1, '/');
          twice.replace(length - 2, 2, "//");
          ExpectJoinedEverywhere(twice, "/");
        }
      }
    }
  }
}

// Shift-JIS two-byte characters whose second byte is 0x2F ("/") or near it, and
// delimiters other than "/" (among them bytes above 0x7F), in long pseudo-random texts.
TEST(JoinSubLines, PseudoRandomTextsOfBytesAroundTheDelimiter) {
  const char alphabet[] = {'a', '/', '/', '\xAF', '\x2F', '\x0F', '\x8F', '\n', '-', '\xFF', ','};
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = next() % (round < 1500 ? 40 : LineBufferSize);
    const std::size_t kinds = 2 + next() % (sizeof alphabet - 2);
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next() % kinds];
    for (const char* delimiters : {"/", "\xAF", "\n", "-", "/-"}) ExpectJoinedEverywhere(text, delimiters);
  }
}

TEST(WorkText, AssignJoinedKeepsTheFrontOfALongText) {
  std::string text = "a/b" + std::string(LineBufferSize, 'c');
  WorkText work;
  work.AssignJoined(text);
  EXPECT_EQ(work.View(), "a\nb" + std::string(LineBufferSize - 4, 'c'));
  work.AssignJoined(std::string(LineBufferSize + 5, '/'));
  EXPECT_EQ(work.View(), std::string(LineBufferSize - 1, '/'));
  work.AssignJoined("");
  EXPECT_EQ(work.View(), "");
}

TEST(StripChar, Table) {
  struct Case {
    const char* text;
    char byte;
    const char* result;
  };
  // Every occurrence goes, not just the last; asking for '\0' removes nothing.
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
  // Stripping also takes the break that JoinSlashes put in, so A and B end up side by side.
  text.StripLineBreaks();
  EXPECT_EQ(text.View(), "AB");
}

}  // namespace
}  // namespace sheetconv
