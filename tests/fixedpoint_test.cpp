/*
 * Checks the path from decimal text to the stored numbers. ReadDecimalReal turns a field into a
 * double, which then goes either through ToSingle and FloatToFixed to a 32-bit value with 4096
 * units to one, or through ToThousandths to a 16-bit count of thousandths. The tables pin down
 * rounding, wrapping and the zero results for values out of range. Floating-point results are
 * mostly compared as bit patterns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "writers/fixedpoint.h"

namespace sheetconv {
namespace {

// Comparing bits tells -0 from 0, which == treats as equal.
std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
// Builds a float from its exact bits, which also reaches values no decimal text gives, such as the
// NaN row below.
float Single(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Whole units wrap modulo 2^32, while the fraction counts by its first three decimal digits, each
// cut to whole units. For 0.125 that is 409 + 81 + 20 = 510, or 0x1FE, where the exact product is
// 512. For 1048576.5 the product is 2^32 + 2048, which leaves 0x800.
TEST(FloatToFixed, ExampleTable) {
  struct Case {
    const char* text;  // as a sheet field; nullptr where no decimal text has the value
    std::uint32_t single;
    std::uint32_t result;
  };
  for (const Case& c : {
           Case{"1.5", 0x3FC00000, 0x00001800},
           Case{"-2.25", 0xC0100000, 0xFFFFDC01},
           Case{"0.125", 0x3E000000, 0x000001FE},
           Case{"12.3456", 0x41458794, 0x0000C583},
           Case{"0.1", 0x3DCCCCCD, 0x00000199},
           Case{"0.9", 0x3F666666, 0x00000E65},
           Case{"1.9", 0x3FF33333, 0x00001E65},
           Case{"0.7", 0x3F333333, 0x00000B32},
           Case{"0.999", 0x3F7FBE77, 0x00000FF6},
           Case{"3.3", 0x40533333, 0x000034C7},
           Case{"-7.875", 0xC0FC0000, 0xFFFF8202},
           Case{"1234.5678", 0x449A522B, 0x004D2911},
           Case{"0.5", 0x3F000000, 0x00000800},
           Case{"1", 0x3F800000, 0x00001000},
           Case{"0.3", 0x3E99999A, 0x000004CC},
           Case{"0.01", 0x3C23D70A, 0x00000024},
           Case{"-0.001", 0xBA83126F, 0xFFFFFFFC},
           Case{"0.0005", 0x3A03126F, 0x00000000},
           Case{"100.001", 0x42C80083, 0x00064000},
           Case{"524287.9", 0x48FFFFFD, 0x7FFFFE7E},
           Case{"524288", 0x49000000, 0x80000000},
           Case{"-524288", 0xC9000000, 0x80000000},
           Case{"1048576.5", 0x49800004, 0x00000800},
           Case{"3000000000", 0x4F32D05E, 0x05E00000},
           Case{"2147483648", 0x4F000000, 0x00000000},
           Case{"9223372036854775808", 0x5F000000, 0x00000000},
           // Beyond the single range a double rounds to infinity.
           Case{"1e39", 0x7F800000, 0x00000000},
           Case{"-1e400", 0xFF800000, 0x00000000},
           Case{nullptr, 0x7FC00000, 0x00000000},
           Case{"-0", 0x80000000, 0x00000000},
           Case{"0", 0x00000000, 0x00000000},
       }) {
    // A std::string must not be built from a null pointer, so the NaN row gets its name here.
    const std::string name = c.text != nullptr ? c.text : "NaN";
    if (c.text != nullptr) {
      EXPECT_EQ(Bits(ToSingle(ReadDecimalReal(c.text))), c.single) << name;
    }
    // Starts from the table's bits and not from the text just read, so a fault in reading the
    // decimal cannot disturb the conversion check.
    const float x = Single(c.single);
    // Compared as unsigned so that wrapped results can be written as plain hex: 524288 gives 2^31,
    // the bit pattern 0x80000000.
    EXPECT_EQ(static_cast<std::uint32_t>(FloatToFixed(x)), c.result) << name;
    // The sign only negates the result for the magnitude, modulo 2^32.
    EXPECT_EQ(static_cast<std::uint32_t>(FloatToFixed(-x)), 0u - c.result) << name;
  }
}

TEST(FloatToFixed, StaysWithinSixUnitsBelowTheExactProductBelowTwoTo19) {
  // 4567/4096 has the digits 1, 1, 4 and reaches the widest gap.
  EXPECT_EQ(FloatToFixed(1.114990234375f), 4561);
  // At 524288 the product with 4096 reaches 2^31, one more than a signed 32-bit result can hold;
  // below it nothing wraps and the results can be compared as numbers.
  const std::uint32_t limit = Bits(524288.0f);
  // Bit patterns of non-negative floats rise with their values, so stepping through the integers
  // walks from 0 up to the limit across all exponents. The step of 997 samples about 1.2 million
  // of them.
  for (std::uint32_t bits = 0; bits < limit; bits += 997) {
    const float x = Single(bits);
    // The product is exact in a double, as multiplying by 4096 only changes the exponent; the cast
    // then drops the part below one unit.
    const auto exact = static_cast<std::int64_t>(static_cast<double>(x) * 4096.0);
    const std::int32_t r = FloatToFixed(x);
    // ASSERT ends the test at the first bad value, where EXPECT could print a message for each of
    // the samples.
    ASSERT_LE(r, exact) << x;
    ASSERT_GE(r, exact - 6) << x;
  }
}

TEST(ToSingle, RoundsToNearestEvenAndOverflowsToInfinity) {
  const float largest = std::numeric_limits<float>::max();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Bits(ToSingle(0.1)), 0x3DCCCCCDu);
  EXPECT_EQ(Bits(ToSingle(1.0 + 0x1p-24)), Bits(1.0f));          // tie: to even
  EXPECT_EQ(Bits(ToSingle(1.0 + 0x3p-24)), Bits(1.0f + 0x1p-22f)); // tie: to even, upward
  EXPECT_EQ(ToSingle(static_cast<double>(largest)), largest);
  EXPECT_EQ(ToSingle(0x1.fffffefffffffp127), largest);  // just below halfway to 2^128
  EXPECT_EQ(ToSingle(0x1.ffffffp127), infinity);        // halfway: to even, infinity
  EXPECT_EQ(ToSingle(-1e300), -infinity);
  EXPECT_EQ(ToSingle(std::numeric_limits<double>::infinity()), infinity);
  // A NaN compares unequal even to itself, so it is tested by class and not by value.
  EXPECT_TRUE(std::isnan(ToSingle(std::numeric_limits<double>::quiet_NaN())));
  // 1e-50 lies far below half the smallest subnormal float, about 1.4e-45, so it rounds to zero,
  // and the sign has to survive.
  EXPECT_EQ(Bits(ToSingle(1e-50)), 0u);
  EXPECT_EQ(Bits(ToSingle(-1e-50)), 0x80000000u);
}

TEST(ReadDecimalReal, FormsItReadsAndWhereItStops) {
  const double infinity = std::numeric_limits<double>::infinity();
  // With 400 zeros, digits and exponent each leave the double range on their own but cancel out
  // together: 10^-401 times 10^401 is 1. Applying one before the other would give 0 or infinity.
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    double value;
  };
  // Reading stops at the first character that does not fit, and an exponent letter without digits
  // after it is ignored, so "1e+" is 1. The value 9007199254740993 is 2^53 + 1, a tie that goes to
  // the even neighbour 9007199254740992; a single 1 far behind the point breaks the tie upward, so
  // late digits may not be dropped.
  for (const Case& c : {
           Case{"1.5", 1.5},
           Case{" \t\n\v\f\r-2.25", -2.25},
           Case{"+0.5", 0.5},
           Case{".5", 0.5},
           Case{"5.", 5.0},
           Case{"-.5e1", -5.0},
           Case{"1e3", 1000.0},
           Case{"1E3", 1000.0},
           Case{"1d3", 1000.0},
           Case{"1D-3", 0.001},
           Case{"2.5e+2", 250.0},
           Case{"7\n", 7.0},
           Case{"12abc", 12.0},
           Case{"1.2.3", 1.2},
           Case{"1e", 1.0},
           Case{"1e+", 1.0},
           Case{"1ex", 1.0},
           Case{"1e-\n", 1.0},
           Case{"3 e2", 3.0},
           Case{"-0", -0.0},
           // No digits, or a form it does not read.
           Case{"", 0.0},
           Case{"abc", 0.0},
           Case{".", 0.0},
           Case{"-", 0.0},
           Case{"+-1", 0.0},
           Case{"- 1", 0.0},
           Case{"e5", 0.0},
           Case{".e5", 0.0},
           Case{"0x1A", 0.0},
           Case{"inf", 0.0},
           Case{"-infinity", 0.0},
           Case{"nan", 0.0},
           // The nearest double, however many digits.
           Case{"0.1", 0.1},
           Case{"9007199254740993", 9007199254740992.0},
           Case{"9007199254740993.000000000000000000000000001", 9007199254740994.0},
           Case{"0." + zeros + "1e401", 1.0},
           Case{"1" + zeros + "e-400", 1.0},
           Case{"1e0000000000000000000000000000002", 100.0},
           Case{"4.9e-324", 0x1p-1074},
           Case{"1.7976931348623157e308", 1.7976931348623157e308},
           // Beyond the double range an infinity, below it a zero.
           Case{"1.7976931348623159e308", infinity},
           Case{"1e99999", infinity},
           Case{"-1e99999999999999999999", -infinity},
           Case{"0." + zeros + "1e800", infinity},
           Case{"1" + zeros, infinity},
           Case{"2e-324", 0.0},
           Case{"1e-99999", 0.0},
           Case{"-1e-99999", -0.0},
           Case{"1" + zeros + "e-99999", 0.0},
           Case{"0e99999", 0.0},
       }) {
    // The bit comparison matters for the "-0" and "-1e-99999" rows, whose zero has to stay
    // negative.
    EXPECT_EQ(Bits(ReadDecimalReal(c.text)), Bits(c.value)) << c.text;
  }
}

TEST(ToThousandths, ExampleValues) {
  struct Case {
    const char* text;
    std::int16_t value;
  };
  // The product with 1000 is cut toward zero, then its low 16 bits are kept as a signed value. The
  // double nearest 1.005 lies just below it, so it gives 1004. For "100" the product 100000 less
  // 131072 is -31072. The row giving -2048 has a product that rounds to 2^63 - 2048, the last step
  // but one below the limit.
  for (const Case& c : {
           Case{"0.3", 300},         Case{"1.005", 1004},      Case{"1.001", 1000},
           Case{"4.35", 4350},       Case{"0.7", 700},         Case{"-0.5", -500},
           Case{"-1.001", -1000},    Case{"32.767", 32767},    Case{"32.768", -32768},
           Case{"-32.769", 32767},   Case{"65.535", -1},       Case{"65.536", 0},
           Case{"100", -31072},      Case{"1e3", 16960},       Case{"1d3", 16960},
           Case{"12abc", 12000},     Case{"abc", 0},           Case{"1e20", 0},
           // The range test: just below 2^63 the low bits count, from 2^63 on 0.
           Case{"9223372036854774", -2048},
           Case{"-9223372036854775.808", 0},
           Case{"1e400", 0},         Case{"-1e400", 0},
       }) {
    EXPECT_EQ(ToThousandths(ReadDecimalReal(c.text)), c.value) << c.text;
  }
  // Tested directly because no text leads here: ReadDecimalReal gives 0 for "nan".
  EXPECT_EQ(ToThousandths(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace sheetconv
