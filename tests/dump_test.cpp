/*
 * Checks the console text that DumpQuestionFile prints for question files built byte by byte. Word
 * and Record encode the file, Listing and Msg build the expected text, and Dump runs the converter
 * on a path and returns what was captured. The table tests write a case's bytes, dump them and
 * compare the whole text, so a stray or absent message fails the case.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::Msg;

// Only fills the writer argument of the constructor; the tests here load no sheet and ask for no
// output.
bool NoWriter(Converter&, Output&) { return true; }

/// What DumpQuestionFile prints for the file at path.
std::string Dump(const std::string& path) {
  Converter converter(BlankLinePolicy::SkipBlankLines, NoWriter);
  // The capture has to exist before the dump starts, or the messages would not end up in Text.
  ConsoleCapture console;
  converter.DumpQuestionFile(path.c_str());
  return console.Text();
}

// Encodes the low 16 bits of value, low byte first, so negative values go out in two's complement:
// 0x1234 becomes 34 12 and -2 becomes FE FF.
std::string Word(int value) {
  auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

using Texts = std::array<std::string, 6>;  // question, hint, answers 1 to 4

/// A record's bytes: number, the six texts each with its length, Extra1 and Extra2.
std::string Record(int number, const Texts& texts) {
  std::string bytes = Word(number);
  // The length counts bytes and no terminator follows the text: "AB" becomes 02 00 41 42, and an
  // empty text is just 00 00.
  for (const std::string& text : texts) bytes += Word(static_cast<int>(text.size())) + text;
  // Listing expects no message for these two words, so the dump has to read past them to reach the
  // next record.
  return bytes + Word(0x1234) + Word(-2);
}

/// The nine messages of one record, with the texts as they print.
std::string Listing(int number, const Texts& printed) {
  std::string out = Msg(MsgDumpRule) + Msg(MsgDumpLabels[0], {number});
  // Label 0 belongs to the number, so text k takes label k + 1: the question uses 1 and the fourth
  // answer 6.
  for (std::size_t k = 0; k < printed.size(); ++k) out += Msg(MsgDumpLabels[k + 1], {printed[k]});
  return out + Msg(MsgDumpEnd);
}

// Both sides are literal here, so an error shared by Record and Listing would still show. The
// bytes are a count of 1, number 5, "AB", an empty hint, "C" to "F", and two closing words.
TEST(DumpQuestionFile, ExampleFile) {
  testing::TempDir dir;
  const std::string path = dir.Write(
      "q.bin", Hex("01 00 05 00 02 00 41 42 00 00 01 00 43 01 00 44 01 00 45 01 00 46 07 00 08 00"));
  // The literals are split before the text because a hex escape takes in every hex digit after it:
  // "\x46" run together with "5" would be read as \x465.
  EXPECT_EQ(Dump(path),
            "==========================\n"
            "\x94\xD4\x81\x40\x8D\x86\x81\x46" "5\n"
            "\x96\xE2\x81\x40\x91\xE8\x81\x46" "AB\n"
            "\x83\x71\x83\x93\x83\x67\x81\x46" "\n"
            "\x93\x9A\x82\xA6\x82\x50\x81\x46" "C\n"
            "\x93\x9A\x82\xA6\x82\x51\x81\x46" "D\n"
            "\x93\x9A\x82\xA6\x82\x52\x81\x46" "E\n"
            "\x93\x9A\x82\xA6\x82\x53\x81\x46" "F\n"
            "==========================\n"
            "\n");
}

TEST(DumpQuestionFile, RecordsPrintAsRead) {
  const Texts shortTexts{"q", "", "a", "", "", "d"};
  const Texts longTexts{"Question one", "Hint one", "Answer A", "Answer B", "Answer C", "Answer D"};
  const std::string longest(LineBufferSize - 1, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::string console;
  };
  // A count of 0 or -1 prints nothing even though a record follows. The short record after the
  // long one shows that no text is left over from the record before. A text prints up to its first
  // NUL, yet its full length is consumed, so "AB\0CD" shows "AB" and the next text still starts in
  // the right place.
  const std::vector<Case> cases{
      {"empty file", "", ""},
      {"no records", Word(0) + Record(1, shortTexts), ""},
      {"negative count", Word(-1) + Record(1, shortTexts), ""},
      {"number FF FF, all texts empty", Hex("01 00 FF FF 00 00 00 00 00 00 00 00 00 00 00 00 07 00 08 00"),
       Listing(-1, {})},
      {"a longer record, then a shorter one", Word(2) + Record(1, longTexts) + Record(2, shortTexts),
       Listing(1, longTexts) + Listing(2, shortTexts)},
      {"percent signs", Word(1) + Record(3, {"100%", "%s%d", "%", "%%d", "a%", "%n"}),
       Listing(3, {"100%", "%s%d", "%", "%%d", "a%", "%n"})},
      {"NUL inside and at the end",
       Word(1) + Record(4, {std::string("AB\0CD", 5), std::string("\0x", 2), std::string("E\0", 2), "F", "", ""}),
       Listing(4, {"AB", "", "E", "F", "", ""})},
      {"511-byte text, bytes after the last record",
       Word(1) + Record(5, {longest, "\x83q", "", "", "", ""}) + "tail",
       Listing(5, {longest, "\x83q", "", "", "", ""})},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(Dump(dir.Write("q.bin", c.file)), c.console) << c.name;
  }
}

// Records complete before the bad one are still listed; the bad one adds a single message and none
// of its own fields, even those read without trouble.
TEST(DumpQuestionFile, BadInputStopsNamingTheRecord) {
  const Texts texts{"Q", "H", "A", "B", "C", "D"};
  const std::string one = Record(1, texts);
  const std::string two = Record(2, texts);
  struct Case {
    const char* name;
    std::string file;
    std::string printedFirst;  // records printed before the stop
    int record;                // record named by the message; 0: the record count
    int length;                // the bad length; 0: the file ends early
  };
  // Each cut falls in a different part of the layout. In record one, the number takes 2 bytes and
  // "Q" and "H" 3 each, so 9 bytes end halfway through the length of the first answer. The bad
  // lengths 512 and -1 are followed by 600 bytes, so it is the length check and not the end of the
  // file that stops them.
  const std::vector<Case> cases{
      {"1-byte file", Hex("01"), "", 0, 0},
      {"count, no records", Word(1), "", 1, 0},
      {"fewer records than counted", Word(3) + one, Listing(1, texts), 2, 0},
      {"ends inside the number", Word(2) + one + two.substr(0, 1), Listing(1, texts), 2, 0},
      {"ends inside a length", Word(1) + one.substr(0, 9), "", 1, 0},
      {"ends inside a text", Word(1) + Word(1) + Word(0) + Word(4) + "abc", "", 1, 0},
      {"ends inside Extra2", Word(2) + one + two.substr(0, two.size() - 1), Listing(1, texts), 2, 0},
      {"length 512", Word(1) + Word(1) + Word(512) + std::string(600, 'x'), "", 1, 512},
      {"length -1", Word(1) + Word(1) + Word(0) + Word(0) + Word(-1) + std::string(600, 'x'), "", 1, -1},
      {"bad length in the second record", Word(2) + one + Word(2) + Word(0) + Word(0x7FFF), Listing(1, texts),
       2, 0x7FFF},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("q.bin", c.file);
    std::string stop;
    // Zero can stand for a file that ends early because an empty text is valid, so 0 is never a
    // bad length.
    if (c.length != 0) {
      stop = Msg(MsgDumpBadLength, {path, c.record, c.length, 511});
    } else if (c.record == 0) {
      // With fewer than two bytes there is no count yet, hence no record to name. An entirely
      // empty file, in the test above, prints nothing instead.
      stop = Msg(MsgDumpCountTruncated, {path});
    } else {
      stop = Msg(MsgDumpRecordTruncated, {path, c.record});
    }
    EXPECT_EQ(Dump(path), c.printedFirst + stop) << c.name;
  }
}

TEST(DumpQuestionFile, UnreadableFiles) {
  testing::TempDir dir;
  const std::string missing = dir.Path("missing.bin");
  EXPECT_EQ(Dump(missing), Msg(MsgSheetReadFailed, {missing}));
  // A directory opens for reading on some systems but cannot be read: it is a file
  // that cannot be opened, as for the sheet loader.
  const std::string directory = dir.Path("");
  EXPECT_EQ(Dump(directory), Msg(MsgSheetReadFailed, {directory}));
}

}  // namespace
}  // namespace sheetconv
