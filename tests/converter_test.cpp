/*
 * Checks two converter helpers against exact values: the pair FillPair stores, and the bytes and
 * message CopyInt16Fields leaves when a line runs out of fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/console.h"
#include "frame/converter.h"
#include "frame/messages.h"
#include "tests/support.h"

namespace sheetconv {
namespace {

TEST(FillPair, StoresOneHundredAndTwoHundred) {
  // The third element is a guard: it must still be 42 after the call.
  std::int32_t pair[3] = {-7, -8, 42};
  FillPair(pair);
  EXPECT_EQ(pair[0], 100);
  EXPECT_EQ(pair[1], 200);
  EXPECT_EQ(pair[2], 42);
}

// A line longer than any sheet line, so that the words go out in more than one part.
TEST(CopyInt16Fields, ManyFieldsAndTheFirstMissingOne) {
  std::string text = "label";
  std::string expected;
  for (int k = 0; k < 600; ++k) {
    text += ',';
    // The largest value, 599 * 109 = 65291, still fits 16 bits; the words go out low byte first.
    text += std::to_string(k * 109);
    expected += static_cast<char>((k * 109) & 0xFF);
    expected += static_cast<char>((k * 109) >> 8);
  }
  text += "\n";
  const std::string sheet = "s.txt";
  for (const int count : {600, 601, 700}) {
    SheetLine line(text, 9, &sheet);
    Output out;
    ConsoleCapture console;
    ASSERT_TRUE(line.Skip());
    EXPECT_EQ(CopyInt16Fields(line, count, out), count == 600) << count;
    EXPECT_EQ(out.Memory(), expected) << count;
    // The label is field 1 and the numbers are fields 2 to 601, so 602 is the first one missing.
    EXPECT_EQ(console.Text(), count == 600 ? "" : testing::Msg(MsgMissingField, {"s.txt", 9, 602})) << count;
  }
}

}  // namespace
}  // namespace sheetconv
