#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/converter.h"
#include "frame/fields.h"
#include "frame/messages.h"
#include "tests/support.h"
#include "tests/textrecord_sheets.h"
#include "writers/linewidth.h"
#include "writers/textrecord.h"

namespace sheetconv {
namespace {

using testing::Hex;
using testing::kExampleSheet;
using testing::kExampleSheetBytes;
using testing::Msg;
using testing::Written;

std::FILE* widthInput = nullptr;  // the stream the checked writer waits on in these tests

bool WriteCheckedFromTestInput(Converter& converter, Output& out) {
  return WriteTextRecordFile(converter, out, widthInput);
}

Written Convert(std::string_view sheet, BlankLinePolicy policy, Writer writer) {
  return testing::ConvertInMemory(sheet, writer, policy);
}

/// As textrecordconv converts it.
Written Plain(std::string_view sheet) { return Convert(sheet, BlankLinePolicy::KeepBlankLines, WriteTextRecords); }

/// As checkedtextrecordconv converts it, its waits answered from input.
Written Checked(std::string_view sheet, std::FILE* input) {
  widthInput = input;
  return Convert(sheet, BlankLinePolicy::SkipBlankLines, WriteCheckedFromTestInput);
}

/// An input stream that is at its end.
struct EmptyInput {
  EmptyInput() : file(std::tmpfile()) {}
  ~EmptyInput() {
    if (file != nullptr) std::fclose(file);
  }
  std::FILE* file;
};

std::string Word(int value) {
  auto v = static_cast<std::uint16_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Z(std::string_view text) { return Word(static_cast<int>(text.size() + 1)) + std::string(text) + '\0'; }

/// The bytes of one record.
std::string Record(int number, const std::array<std::string, 7>& texts, int extra1, int extra2) {
  std::string bytes = Word(number);
  for (const std::string& text : texts) bytes += Z(text);
  return bytes + Word(extra1) + Word(extra2);
}

TEST(TextRecord, ExampleSheetFromBothWriters) {
  const std::string expected = Hex(kExampleSheetBytes);
  ASSERT_EQ(expected.size(), 76u);
  Written plain = Plain(kExampleSheet);
  ASSERT_TRUE(plain.ok) << plain.console;
  EXPECT_EQ(plain.bytes, expected);
  EXPECT_EQ(plain.console, "");

  EmptyInput input;
  Written checked = Checked(kExampleSheet, input.file);
  ASSERT_TRUE(checked.ok) << checked.console;
  EXPECT_EQ(checked.bytes, expected);
  EXPECT_EQ(checked.console, "");
}

TEST(TextRecord, RecordLineIsJoinedBeforeItIsCut) {
  struct Case {
    const char* line;
    std::string record;
  };
  using T = std::array<std::string, 7>;
  const T plain{"a", "b", "c", "d", "e", "f", "g"};
  for (const Case& c : {
           Case{"1,a,b,c,d,e,f,g,2,3\n", Record(1, plain, 2, 3)},
           // A "/" ends a number; a "/" run before the digits is skipped like a blank.
           Case{"2/5,a,b,c,d,e,f,g,2,3\n", Record(2, plain, 2, 3)},
           Case{"1,a,b,c,d,e,f,g,/7,8//\n", Record(1, plain, 7, 8)},
           // Inside texts each run is one line break; a field of only "/" is one line break.
           Case{"1,a//b,/,x/,/y,e,f,g,2,3\n", Record(1, T{"a\nb", "\n", "x\n", "\ny", "e", "f", "g"}, 2, 3)},
           // A run at the start of the line goes, and a field made of it with it.
           Case{"//1,a,b,c,d,e,f,g,2,3\n", Record(1, plain, 2, 3)},
           Case{"/,1,a,b,c,d,e,f,g,2,3\n", Record(1, plain, 2, 3)},
           // Fields after the tenth, and a comma after it, change nothing.
           Case{"1,a,b,c,d,e,f,g,2,3,more,fields\n", Record(1, plain, 2, 3)},
           Case{",,1,,a,b,c,d,e,f,g,2,3,\n", Record(1, plain, 2, 3)},
           // 16-bit integer fields: low 16 bits, sign, no digits.
           Case{"70000,a,b,c,d,e,f,g,-1,x\n", Record(4464, plain, -1, 0)},
           // Runs of commas between the fields are one separator.
           Case{"1,,a,b,,,c,d,e,f,,g,,2,3\n", Record(1, plain, 2, 3)},
           // Blanks and signs before the digits of a number; the line break after them.
           Case{" -5,a,b,c,d,e,f,g,+7,\t9\n", Record(-5, plain, 7, 9)},
           Case{"1,a,b,c,d,e,f,g,2,3", Record(1, plain, 2, 3)},
           Case{"1,a,b,c,d,e,f,g,2,\n", Record(1, plain, 2, 0)},
           // Texts are copied byte for byte and counted in bytes.
           Case{"1,\x82\x77\x82\x78,\x95\\,c,d,e,f,g,2,3\n",
                Record(1, T{"\x82\x77\x82\x78", "\x95\\", "c", "d", "e", "f", "g"}, 2, 3)},
       }) {
    Written w = Plain(std::string("0\n") + c.line);
    ASSERT_TRUE(w.ok) << c.line << w.console;
    EXPECT_EQ(w.bytes, Word(1) + Word(0) + c.record) << c.line;
  }
}

// Records whose lines fill the stored line: long texts with "/" runs, the longest
// record a stored line can make, and a line cut after 511 bytes.
TEST(TextRecord, LongRecordLines) {
  std::array<std::string, 7> texts;
  std::string line = "65535";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Pieces of 10 + i, 29 - i and 20 + i bytes, with "/" and "//" between them.
    const char c = static_cast<char>('a' + i);
    const std::string first(10 + i, c), second(29 - i, c), third(20 + i, c);
    line += "," + first + "/" + second + "//" + third;
    texts[i] = first + "\n" + second + "\n" + third;
  }
  line += ",-32768,32767";
  ASSERT_LT(line.size(), LineBufferSize - 1);
  Written w = Plain("0\n" + line + "\n");
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Word(1) + Word(0) + Record(65535, texts, -32768, 32767));

  // Nine one-byte fields and a text of the rest: every byte of the line is written.
  const std::string longest = "1,a,b,c,d,e,f," + std::string(LineBufferSize - 1 - 18, 'g') + ",2,3";
  ASSERT_EQ(longest.size(), LineBufferSize - 1);
  w = Plain("0\n" + longest);
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.bytes, Word(1) + Word(0) + Record(1, {"a", "b", "c", "d", "e", "f", std::string(493, 'g')}, 2, 3));

  // A line of more than 511 bytes goes on in a second stored line, another record.
  const std::string cut = "1,a,b,c,d,e,f," + std::string(LineBufferSize, 'g') + ",2,3\n";
  w = Plain("0\n" + cut);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.console, Msg(MsgMissingField, {"t.txt", 2, 9}));
}

/// A record line joined by the rule itself: its pieces between "/" runs, put
/// together with one line break between two; a line of no piece stays as it is.
std::string JoinedBySlashes(const std::string& line) {
  std::string joined, piece;
  for (char c : line) {
    if (c != '/') {
      piece += c;
    } else if (!piece.empty()) {
      joined += (joined.empty() ? "" : "\n") + piece;
      piece.clear();
    }
  }
  if (!piece.empty()) joined += (joined.empty() ? "" : "\n") + piece;
  return joined.empty() ? line : joined;
}

// Pseudo-random record lines of digits, signs, blanks, commas (runs of them too),
// "/" runs and Shift-JIS bytes: each record is the one FieldCutter's cut of the joined
// line gives, taken field by field as the writer takes them, and a line that runs out
// of fields stops at the field that is missing.
TEST(TextRecord, PseudoRandomLinesAreCutAsFieldCutterCutsThem) {
  const char alphabet[] = {'1', '2', '9', '0', '-', '+', ' ', ',', ',', ',', '/', '/', 'a', '\x82', '\xA0'};
  std::uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  int whole = 0;  // lines with all ten fields
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const std::size_t length = next() % 120;
    for (std::size_t k = 0; k < length; ++k) line += alphabet[next() % sizeof alphabet];
    // The last line of a sheet may end without a line break; an empty one is no line.
    if (line.empty() || next() % 4 != 0) line += '\n';

    const std::string joined = JoinedBySlashes(line);
    FieldCutter cutter(joined);
    std::string record;
    int fields = 0;
    char words[4];
    if (cutter.NextInt16Words(1, words) == 1) {
      record.append(words, 2);
      ++fields;
      std::string_view text;
      while (fields < 8 && cutter.Next(text)) {
        record += Z(text);
        ++fields;
      }
      if (fields == 8) {
        const int taken = cutter.NextInt16Words(2, words);
        record.append(words, 2 * static_cast<std::size_t>(taken));
        fields += taken;
      }
    }

    Written w = Plain("0\n" + line);
    if (fields == 10) {
      ++whole;
      ASSERT_TRUE(w.ok) << ::testing::PrintToString(line) << w.console;
      EXPECT_EQ(w.bytes, Word(1) + Word(0) + record) << ::testing::PrintToString(line);
    } else {
      EXPECT_FALSE(w.ok) << ::testing::PrintToString(line);
      EXPECT_EQ(w.console, Msg(MsgMissingField, {"t.txt", 2, fields + 1})) << ::testing::PrintToString(line);
    }
  }
  // Both kinds of line come often.
  EXPECT_GT(whole, 500);
  EXPECT_LT(whole, 1500);
}

TEST(TextRecord, HeaderLineIsCutAsStored) {
  struct Case {
    const char* sheet;
    const char* bytes;
  };
  for (const Case& c : {
           Case{"12,header\n", "00 00 0c 00"},
           Case{"/7\n", "00 00 00 00"},
           Case{"7/8\n", "00 00 07 00"},
           Case{"-2", "00 00 fe ff"},
           // textrecordconv keeps a blank first line: its only field is the line break.
           Case{"\n", "00 00 00 00"},
           // Comment lines are neither the header line nor records.
           Case{"#a\n5\n#b\n1,a,b,c,d,e,f,g,2,3\n#c\n",
                "01 00 05 00 01 00 02 00 61 00 02 00 62 00 02 00 63 00 02 00 64 00 02 00 65 00 02 00 66 00"
                "02 00 67 00 02 00 03 00"},
       }) {
    Written w = Plain(c.sheet);
    ASSERT_TRUE(w.ok) << c.sheet << w.console;
    EXPECT_EQ(w.bytes, Hex(c.bytes)) << c.sheet;
  }
}

TEST(TextRecord, SheetWithoutEnoughLinesOrFieldsStops) {
  struct Case {
    BlankLinePolicy policy;
    const char* sheet;
    std::string console;
  };
  const auto keep = BlankLinePolicy::KeepBlankLines, skip = BlankLinePolicy::SkipBlankLines;
  for (const Case& c : {
           Case{keep, "", Msg(MsgNoDataLines, {"t.txt"})},
           Case{keep, "#only a comment\n", Msg(MsgNoDataLines, {"t.txt"})},
           Case{skip, "\n#c\n\n", Msg(MsgNoDataLines, {"t.txt"})},
           Case{keep, ",,,", Msg(MsgMissingField, {"t.txt", 1, 1})},
           // A kept blank record line has one field, the line break.
           Case{keep, "#c\n0\n1,a,b,c,d,e,f,g,2,3\n\n", Msg(MsgMissingField, {"t.txt", 4, 2})},
           Case{skip, "0\n1,a,b\n", Msg(MsgMissingField, {"t.txt", 2, 4})},
           // The field counts after the join: a trailing "/" run with no line break goes.
           Case{keep, "0\n1,a,b,c,d,e,f,g,2,/", Msg(MsgMissingField, {"t.txt", 2, 10})},
           Case{keep, "0\n/,a,b,c,d,e,f,g,2,3\n", Msg(MsgMissingField, {"t.txt", 2, 10})},
       }) {
    Written w = Convert(c.sheet, c.policy, WriteTextRecords);
    EXPECT_FALSE(w.ok) << c.sheet;
    EXPECT_EQ(w.console, c.console) << c.sheet;
  }
}

TEST(TextRecord, BlankLinesAreRecordsOnlyWhenKept) {
  const char sheet[] = "0\n1,a,b,c,d,e,f,g,2,3\n\n";
  EXPECT_FALSE(Plain(sheet).ok);
  EmptyInput input;
  Written checked = Checked(sheet, input.file);
  ASSERT_TRUE(checked.ok) << checked.console;
  EXPECT_EQ(checked.bytes, Word(1) + Word(0) + Record(1, {"a", "b", "c", "d", "e", "f", "g"}, 2, 3));
}

std::string Warning(const std::string& line, int excess) {
  return Msg(MsgWidthOver, {line, excess}) + MsgPressEnter;
}

TEST(CheckedTextRecord, ChecksTheLinesOfText2AndWritesTheSameBytes) {
  const std::string a35(35, 'a'), b40(40, 'b'), c20(20, 'c');
  const std::string sheet = "0\n"
                            // Only Text2 is checked.
                            "1," + a35 + "," + c20 + "," + b40 + ",d,e,f,g,2,3\n"
                            // Its lines are the "/"-separated parts after the join.
                            "2,x," + c20 + "/" + c20 + ",c,d,e,f,g,2,3\n"
                            "3,x,/" + a35 + "//" + b40 + "/,c,d,e,f,g,2,3\n";
  EmptyInput input;
  Written checked = Checked(sheet, input.file);
  ASSERT_TRUE(checked.ok) << checked.console;
  EXPECT_EQ(checked.console, Warning(a35, 0) + Warning(b40, 3));
  EXPECT_EQ(checked.bytes, Plain(sheet).bytes);
}

TEST(CheckedTextRecord, ChecksText2BeforeCuttingField4) {
  const std::string a36(36, 'a');
  EmptyInput input;
  Written w = Checked("0\n1,x," + a36 + "\n", input.file);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.console, Warning(a36, 1) + Msg(MsgMissingField, {"t.txt", 2, 4}));
}

TEST(CheckedTextRecord, EachWarningTakesOneWord) {
  std::FILE* input = std::tmpfile();
  ASSERT_NE(input, nullptr);
  const char typed[] = "\nok\n\n  yes no\nleft over\n";
  std::fputs(typed, input);
  std::rewind(input);
  const std::string wide(36, 'w');
  std::string sheet = "0\n";
  for (int i = 0; i < 3; ++i) sheet += "1,x," + wide + ",c,d,e,f,g,2,3\n";
  Written w = Checked(sheet, input);
  ASSERT_TRUE(w.ok) << w.console;
  EXPECT_EQ(w.console, Warning(wide, 1) + Warning(wide, 1) + Warning(wide, 1));
  char rest[32] = {};
  EXPECT_EQ(std::fread(rest, 1, sizeof rest - 1, input), 11u);
  EXPECT_STREQ(rest, "\nleft over\n");
  std::fclose(input);
}

TEST(SheetPath, HoldsAtMost255BytesOfThePath) {
  Converter converter(BlankLinePolicy::SkipBlankLines, WriteCheckedTextRecords);
  for (char byte : converter.SheetPath) EXPECT_EQ(byte, '\0');

  const std::string path255(255, 'p');
  converter.SetSheetPath(path255.c_str());
  EXPECT_EQ(std::memcmp(converter.SheetPath, path255.c_str(), 256), 0);

  const std::string longer = std::string(255, 'q') + "tail";
  converter.SetSheetPath(longer.c_str());
  EXPECT_EQ(std::string(converter.SheetPath), std::string(255, 'q'));

  converter.SetSheetPath("short");
  EXPECT_STREQ(converter.SheetPath, "short");
}

}  // namespace
}  // namespace sheetconv
