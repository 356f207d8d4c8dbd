#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/console.h"
#include "tests/support.h"
#include "writers/linewidth.h"

namespace sheetconv {
namespace {

using testing::Msg;

/// A read stream over bytes, held in a temporary file.
class InputStream {
 public:
  explicit InputStream(std::string_view bytes) : file_(std::tmpfile()) {
    if (file_ == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  ~InputStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  std::FILE* get() const { return file_; }
  /// What the stream has not handed out yet.
  std::string Rest() const {
    std::string rest;
    for (int c = std::getc(file_); c != EOF; c = std::getc(file_)) rest.push_back(static_cast<char>(c));
    return rest;
  }

 private:
  std::FILE* file_;
};

std::string Warning(const std::string& line, int excess) {
  return Msg(MsgWidthOver, {line, excess}) + MsgPressEnter;
}

TEST(WaitForWord, TakesOneWordPerWait) {
  struct Case {
    std::string input;
    int words;  // waits that end on a word before the input runs out
  };
  const std::string longWord(100000, 'x');
  for (const Case& c : {
           Case{"", 0},
           // Enter alone, or blanks, do not end a wait; the input then ends.
           Case{"\n", 0},
           Case{" \t\r\v\f\n\n", 0},
           Case{"\n\n \t word\n", 1},
           Case{"\n\n \t word\nnext", 2},
           // Two words on one line end two waits.
           Case{"one two\n", 2},
           // A word of any length is read to its end and discarded.
           Case{longWord + " tail", 2},
           // Shift-JIS bytes are word bytes.
           Case{"\x82\xA0\x82\xA2\n", 1},
       }) {
    InputStream in(c.input);
    ASSERT_NE(in.get(), nullptr);
    int words = 0;
    while (words <= c.words && WaitForWord(in.get())) ++words;
    EXPECT_EQ(words, c.words) << c.input.substr(0, 20);
    EXPECT_EQ(in.Rest(), "");
    // Once the input has ended, every further wait ends at once.
    EXPECT_FALSE(WaitForWord(in.get()));
  }
}

TEST(WaitForWord, LeavesTheRestOfTheInputUnread) {
  const std::string longWord(100000, 'x');
  InputStream in("\n  first " + longWord + "\tthird\n");
  ASSERT_TRUE(WaitForWord(in.get()));
  ASSERT_TRUE(WaitForWord(in.get()));
  EXPECT_EQ(in.Rest(), "\tthird\n");
}

TEST(WaitForWord, PipeEndsEachWaitAtTheEndOfItsWord) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* in = fdopen(fds[0], "r");
  ASSERT_NE(in, nullptr);
  // The writing end stays open: a wait that read past the end of its word, or past
  // the line, would block here.
  const char typed[] = "one two\n";
  ASSERT_EQ(write(fds[1], typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  EXPECT_TRUE(WaitForWord(in));
  EXPECT_TRUE(WaitForWord(in));
  close(fds[1]);
  EXPECT_FALSE(WaitForWord(in));
  std::fclose(in);
}

TEST(WaitForWord, UnreadableInputEndsTheWaitAtOnce) {
  std::FILE* writeOnly = std::fopen("/dev/null", "w");
  ASSERT_NE(writeOnly, nullptr);
  EXPECT_FALSE(WaitForWord(writeOnly));
  EXPECT_TRUE(std::ferror(writeOnly));
  EXPECT_FALSE(WaitForWord(writeOnly));
  std::fclose(writeOnly);
}

TEST(CheckLineWidth, WarnsForEachLineOverMaxLineBytes) {
  struct Case {
    std::string text;
    std::string console;
  };
  const std::string a34(34, 'a'), a35(35, 'a'), a36(36, 'a'), a40(40, 'a');
  // ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲ (36 bytes), then 短い on a line of its own.
  std::string wide;
  for (int i = 0; i < 18; ++i) wide += {'\x82', static_cast<char>(0x60 + i)};
  for (const Case& c : {
           Case{"", ""},
           Case{a34, ""},
           Case{a35, Warning(a35, 0)},
           Case{a36, Warning(a36, 1)},
           Case{std::string(37, 'a'), Warning(std::string(37, 'a'), 1)},
           Case{a40, Warning(a40, 3)},
           Case{std::string(100, 'a'), Warning(std::string(100, 'a'), 33)},
           // Lines end at 0x0A, which belongs to no line.
           Case{std::string(20, 'a') + "\n" + std::string(20, 'b'), ""},
           Case{"\n" + a36, Warning(a36, 1)},
           Case{a36 + "\n", Warning(a36, 1)},
           Case{a34 + "\n\n" + a34 + "\n", ""},
           // Longer texts whose lines all fit, and a short line before a long one.
           Case{std::string(17, 'a') + "\n" + std::string(17, 'b'), ""},
           Case{a34 + "\n", ""},
           Case{"\n" + a34, ""},
           Case{"b\n" + a35, Warning(a35, 0)},
           Case{wide + "\n\x92\x5A\x82\xA2", Warning(wide, 1)},
           // Two over-long lines: two warnings, in text order.
           Case{a35 + "\nshort\n" + std::string(40, 'b'), Warning(a35, 0) + Warning(std::string(40, 'b'), 3)},
           // The line is printed byte for byte, placeholders and all.
           Case{"%s%d" + a35, Warning("%s%d" + a35, 2)},
       }) {
    InputStream in("");
    ConsoleCapture console;
    CheckLineWidth(c.text, in.get());
    EXPECT_EQ(console.Text(), c.console) << c.text;
  }
}

TEST(CheckLineWidth, WaitsOnceForEachWarning) {
  InputStream in("\n\nfirst second third");
  ConsoleCapture console;
  CheckLineWidth(std::string(35, 'a') + "\n" + std::string(10, 'b') + "\n" + std::string(36, 'c'), in.get());
  EXPECT_EQ(console.Text(), Warning(std::string(35, 'a'), 0) + Warning(std::string(36, 'c'), 1));
  EXPECT_EQ(in.Rest(), " third");
}

}  // namespace
}  // namespace sheetconv
