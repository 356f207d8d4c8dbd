/*
 * Loads sheets from memory and from files and checks which lines a Converter keeps, which sheet
 * line numbers they carry and what reaches the console. The in-memory tests go through Load, which
 * gives each load its own Converter and captured console and copies the results out, so they can
 * be compared after the Converter is gone. The tests on real paths call LoadSheet directly and
 * look at the Converter itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;

bool NoWriter(Converter&, Output&) { return true; }

struct Loaded {
  bool ok = false;
  std::vector<std::string> lines;
  std::vector<std::uint32_t> sheetLines;
  std::string console;
};

Loaded Load(std::string_view sheet, BlankLinePolicy policy, std::size_t chunkSize = 0) {
  Converter converter(policy, NoWriter);
  ConsoleCapture console;
  Loaded result;
  result.ok = converter.LoadSheetFromMemory(sheet, "sheet.txt", chunkSize);
  // Each line is read as a C string, so its copy ends at the first NUL. After the oversized sheet
  // below no lines are left, and the loop adds nothing.
  for (int k = 0; k < converter.LineCount; ++k) {
    result.lines.emplace_back(converter.Lines[k]);
    result.sheetLines.push_back(converter.SheetLineNumber(k));
  }
  result.console = console.Text();
  return result;
}

TEST(LoadSheet, ExampleSheetUnderBothPolicies) {
  const std::string sheet = Hex(
      "23 20 41 0D 0A  41 2C 31 0D 0A  0D 0A  20 2C 2C 0A  20 23 0A  42 0D 2C 32 0D 0A  43 2C 33 1A 44 0D 0A");
  Loaded skip = Load(sheet, BlankLinePolicy::SkipBlankLines);
  ASSERT_TRUE(skip.ok);
  EXPECT_EQ(skip.lines, (std::vector<std::string>{"A,1\n", " ,,\n", " #\n", "B\r,2\n", "C,3"}));
  EXPECT_EQ(skip.sheetLines, (std::vector<std::uint32_t>{2, 4, 5, 6, 7}));
  EXPECT_EQ(skip.console, "");

  Loaded keep = Load(sheet, BlankLinePolicy::KeepBlankLines);
  ASSERT_TRUE(keep.ok);
  EXPECT_EQ(keep.lines, (std::vector<std::string>{"A,1\n", "\n", " ,,\n", " #\n", "B\r,2\n", "C,3"}));
  EXPECT_EQ(keep.sheetLines, (std::vector<std::uint32_t>{2, 3, 4, 5, 6, 7}));
}

TEST(LoadSheet, EmptyAndCommentOnlySheetsHoldNoLine) {
  for (std::string sheet : {"", "#only\r\n#comments", "\x1A" "data after the end\n"}) {
    Loaded loaded = Load(sheet, BlankLinePolicy::SkipBlankLines);
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.lines.empty()) << sheet;
  }
  EXPECT_EQ(Load("\n\r\n", BlankLinePolicy::KeepBlankLines).lines, (std::vector<std::string>{"\n", "\n"}));
}

TEST(LoadSheet, LongLinesAreCutInto511BytePieces) {
  struct Case {
    std::size_t length;  // bytes before the LF
    std::vector<std::size_t> skipPieces, keepPieces;
  };
  // A piece holds up to 511 bytes with its LF, and CR LF counts as one byte. 510 bytes and the LF
  // fill one piece, 511 push the LF into a second piece that counts as blank, and 700 give 701 =
  // 511 + 190.
  for (const Case& c : {Case{510, {511}, {511}}, Case{511, {511}, {511, 1}}, Case{700, {511, 190}, {511, 190}}}) {
    std::string sheet(c.length, 'x');
    sheet += "\r\nnext\n";
    for (auto policy : {BlankLinePolicy::SkipBlankLines, BlankLinePolicy::KeepBlankLines}) {
      Loaded loaded = Load(sheet, policy);
      const auto& pieces = policy == BlankLinePolicy::SkipBlankLines ? c.skipPieces : c.keepPieces;
      ASSERT_EQ(loaded.lines.size(), pieces.size() + 1) << c.length;
      std::string joined;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(loaded.lines[i].size(), pieces[i]) << c.length;
        // Pieces of one line share its sheet line number, so the line after them is still number
        // 2.
        EXPECT_EQ(loaded.sheetLines[i], 1u);
        joined += loaded.lines[i];
      }
      // Under SkipBlankLines the blank piece after 511 bytes is dropped with its LF.
      bool lfDropped = c.length == 511 && policy == BlankLinePolicy::SkipBlankLines;
      EXPECT_EQ(joined, std::string(c.length, 'x') + (lfDropped ? "" : "\n"));
      EXPECT_EQ(loaded.lines.back(), "next\n");
      EXPECT_EQ(loaded.sheetLines.back(), 2u);
    }
  }
}

TEST(LoadSheet, EachPieceIsJudgedByItself) {
  // A long comment: only its first piece is a comment. A later piece that starts
  // with "#" is dropped while the pieces around it are kept.
  std::string longComment(1, '#');
  longComment.append(520, 'c').append("\n");
  // The comment is 522 bytes with its LF. The first piece, # and 510 c, is dropped; the other 10 c
  // and the LF do not begin with # and are kept.
  EXPECT_EQ(Load(longComment, BlankLinePolicy::SkipBlankLines).lines,
            (std::vector<std::string>{std::string(10, 'c') + "\n"}));
  std::string data = std::string(511, 'a') + "#" + std::string(510, 'b') + "tail\n";
  EXPECT_EQ(Load(data, BlankLinePolicy::SkipBlankLines).lines,
            (std::vector<std::string>{std::string(511, 'a'), "tail\n"}));
}

TEST(LoadSheet, NulEndsTheStoredTextAndCrStaysAByte) {
  using namespace std::string_literals;
  EXPECT_EQ(Load("ab\0cd\nef\n"s, BlankLinePolicy::SkipBlankLines).lines,
            (std::vector<std::string>{"ab", "ef\n"}));
  // This line is stored as empty text yet is not dropped as blank, since its first byte is NUL and
  // neither # nor LF.
  EXPECT_EQ(Load("\0#\n"s, BlankLinePolicy::SkipBlankLines).lines, (std::vector<std::string>{""}));
  // Only the CR directly before an LF is removed, so one of the two stays, as does the CR that
  // ends the sheet.
  EXPECT_EQ(Load("a\rb\r\r\nc\r", BlankLinePolicy::SkipBlankLines).lines,
            (std::vector<std::string>{"a\rb\r\n", "c\r"}));
}

TEST(LoadSheet, CrLfAcrossTheEndOfA511BytePiece) {
  // The CR LF after 510 bytes reads as the piece's 511th byte, an LF.
  std::string sheet = std::string(510, 'x') + "\r\n" + "y\n";
  // KeepBlankLines makes a miscount visible: if the CR counted towards the 511 bytes, the LF would
  // fall into a piece of its own and appear as an extra blank line.
  EXPECT_EQ(Load(sheet, BlankLinePolicy::KeepBlankLines).lines,
            (std::vector<std::string>{std::string(510, 'x') + "\n", "y\n"}));
}

TEST(LoadSheet, WhereTheChunksEndChangesNothing) {
  using namespace std::string_literals;
  // CR LF, lone CRs, 0x1A, NUL, comments, blank lines and pieces cut at 511 bytes,
  // each of which a chunk boundary can split.
  const std::string sheet = Hex("23 20 41 0D 0A  41 2C 31 0D 0A  0D 0A  20 2C 2C 0A  42 0D 2C 32 0D 0D 0A") + "ab\0cd\r\n" +
                            std::string(510, 'x') + "\r\n" + std::string(700, 'y') + "\r\r\n#\n\n" +
                            std::string(511, 'z') + "\r\n" + "last\r" + "\x1A" + "after\n";
  for (auto policy : {BlankLinePolicy::SkipBlankLines, BlankLinePolicy::KeepBlankLines}) {
    const Loaded whole = Load(sheet, policy);
    ASSERT_TRUE(whole.ok);
    // Size 1 puts a boundary between every two bytes, CR and LF included, while 510 to 513 put the
    // first one close to the 511 byte cut.
    for (std::size_t chunk : {1, 2, 3, 5, 7, 64, 510, 511, 512, 513}) {
      const Loaded chunked = Load(sheet, policy, chunk);
      EXPECT_EQ(chunked.lines, whole.lines) << chunk;
      EXPECT_EQ(chunked.sheetLines, whole.sheetLines) << chunk;
    }
  }
}

TEST(LoadSheet, MaximalAndOversizedSheets) {
  std::string sheet;
  // Comments do not count towards the limit: 32767 pairs make 65534 sheet lines but only 32767
  // kept ones, and the sheet line numbers go past the range of a signed 16-bit integer.
  for (int i = 0; i < MaxLineCount; ++i) sheet += "#\n1\n";
  Loaded full = Load(sheet, BlankLinePolicy::SkipBlankLines);
  ASSERT_TRUE(full.ok);
  EXPECT_EQ(full.lines.size(), 32767u);
  EXPECT_EQ(full.sheetLines.back(), 65534u);

  Loaded over = Load(sheet + "1\n", BlankLinePolicy::SkipBlankLines);
  EXPECT_FALSE(over.ok);
  // One line too many drops the whole sheet; the first 32767 lines do not remain.
  EXPECT_TRUE(over.lines.empty());
  EXPECT_EQ(over.console, Msg(MsgTooManyLines, {"sheet.txt", 32767}));
}

TEST(LoadSheet, FileThatCannotBeOpenedOrRead) {
  testing::TempDir dir;
  for (const std::string& path : {dir.Path("missing.txt"), dir.Path(""), std::string()}) {
    Converter converter(BlankLinePolicy::SkipBlankLines, NoWriter);
    ConsoleCapture console;
    EXPECT_FALSE(converter.LoadSheet(path.c_str()));
    EXPECT_EQ(console.Text(), Msg(MsgSheetReadFailed, {path}));
    EXPECT_EQ(converter.LineCount, 0);
    EXPECT_EQ(converter.Lines, nullptr);
  }
}

TEST(LoadSheet, ReadsAFileInBinaryMode) {
  testing::TempDir dir;
  std::string path = dir.Write("sheet.txt", "#c\r\nA,1\r\n\r\nB\x1A" "C\n");
  Converter converter(BlankLinePolicy::KeepBlankLines, NoWriter);
  ConsoleCapture console;
  // ASSERT stops the test here because the lines are indexed next, and Lines is null after a load
  // that could not open its sheet.
  ASSERT_TRUE(converter.LoadSheet(path.c_str()));
  ASSERT_EQ(converter.LineCount, 3);
  EXPECT_STREQ(converter.Lines[0], "A,1\n");
  EXPECT_STREQ(converter.Lines[1], "\n");
  EXPECT_STREQ(converter.Lines[2], "B");
  EXPECT_EQ(console.Text(), "");
}

TEST(LoadSheet, AFifoIsRefusedWithoutWaitingForAWriter) {
  // A FIFO cannot be read twice, and opening one would wait for a writer.
  testing::TempDir dir;
  std::string fifo = dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Converter converter(BlankLinePolicy::SkipBlankLines, NoWriter);
  ConsoleCapture console;
  EXPECT_FALSE(converter.LoadSheet(fifo.c_str()));
  EXPECT_EQ(console.Text(), Msg(MsgSheetReadFailed, {fifo}));
  EXPECT_EQ(converter.LineCount, 0);
}

}  // namespace
}  // namespace sheetconv
