#include "writers/fixedpoint.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "frame/constants.h"
#include "frame/fields.h"

namespace sheetconv {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

/// t truncated toward zero to a 64-bit integer, then its low 32 bits as a signed
/// value; 0 when the truncation does not fit in 64 bits (infinities and NaN too).
std::int32_t TruncateLow32(double t) {
  if (!(std::fabs(t) < kTwoTo63)) return 0;
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(t));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The decimal number of a field as from_chars reads it: an optional "-", digits
/// with at most one ".", an optional exponent "e", "-" and digits.
class NormalisedReal {
 public:
  /// Copies the number at the start of field; false when it has no digits.
  bool Read(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
      negative_ = field[i] == '-';
      if (negative_) Put('-');
      ++i;
    }
    if (!ReadMantissa(field, i)) return false;
    ReadExponent(field, i);
    return true;
  }

  /// The nearest double; beyond the double range an infinity, below it a zero.
  double Value() const {
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + size_, value);
    if (error == std::errc::result_out_of_range) {
      // The number's order of magnitude tells overflow (1 or more) from underflow.
      value = scale_ + exponent_ > 0 ? std::numeric_limits<double>::infinity() : 0.0;
      return negative_ ? -value : value;
    }
    return value;
  }

 private:
  // At most 511 field bytes, the "0" put before a leading "." and no more.
  static constexpr std::size_t kCapacity = LineBufferSize + 8;
  // Exponents are saturated far beyond every finite double.
  static constexpr int kExponentLimit = 1000000;

  void Put(char c) {
    if (size_ < kCapacity) text_[size_++] = c;
  }

  bool ReadMantissa(std::string_view field, std::size_t& i) {
    bool digits = false, point = false, nonzero = false;
    for (; i < field.size(); ++i) {
      const char c = field[i];
      if (c == '.' && !point) {
        point = true;
        if (!digits) Put('0');
        Put('.');
        continue;
      }
      if (!IsDigit(c)) break;
      digits = true;
      nonzero = nonzero || c != '0';
      // scale_: the power of ten just above the first nonzero digit.
      if (!point && nonzero) ++scale_;
      if (point && !nonzero) --scale_;
      Put(c);
    }
    if (size_ > 0 && text_[size_ - 1] == '.') --size_;
    return digits;
  }

  void ReadExponent(std::string_view field, std::size_t& i) {
    if (i >= field.size()) return;
    const char letter = field[i];
    if (letter != 'e' && letter != 'E' && letter != 'd' && letter != 'D') return;
    std::size_t j = i + 1;
    bool minus = false;
    if (j < field.size() && (field[j] == '+' || field[j] == '-')) minus = field[j++] == '-';
    if (j >= field.size() || !IsDigit(field[j])) return;  // no exponent digits: stop at the letter
    Put('e');
    if (minus) Put('-');
    for (; j < field.size() && IsDigit(field[j]); ++j) {
      exponent_ = std::min(exponent_ * 10 + (field[j] - '0'), kExponentLimit);
      Put(field[j]);
    }
    if (minus) exponent_ = -exponent_;
    i = j;
  }

  std::array<char, kCapacity> text_{};
  std::size_t size_ = 0;
  bool negative_ = false;
  int scale_ = 0;
  int exponent_ = 0;
};

}  // namespace

std::int32_t FloatToFixed(float x) {
  float w = std::fabs(x);
  std::int32_t d = TruncateLow32(w);
  // Unsigned arithmetic: every step wraps modulo 2^32.
  std::uint32_t r = static_cast<std::uint32_t>(d) << 12;
  for (const std::int32_t divisor : {10, 100, 1000}) {
    const double t = (static_cast<double>(w) - static_cast<double>(d)) * 10.0;
    w = ToSingle(t);
    d = TruncateLow32(t);
    const auto scaled = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) << 12);
    r += static_cast<std::uint32_t>(scaled / divisor);
  }
  if (x < 0.0f) r = 0u - r;
  return static_cast<std::int32_t>(r);
}

float ToSingle(double v) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (!(std::fabs(v) > kLargest)) return static_cast<float>(v);  // in range, or NaN
  // Halfway between the largest single and 2^128; a tie rounds to the even side,
  // infinity, as the conversion in range would.
  constexpr double kHalfway = 0x1.ffffffp127;
  const float magnitude =
      std::fabs(v) < kHalfway ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
  return std::signbit(v) ? -magnitude : magnitude;
}

double ReadDecimalReal(std::string_view field) {
  field = field.substr(0, std::min(field.size(), LineBufferSize - 1));
  NormalisedReal real;
  return real.Read(field) ? real.Value() : 0.0;
}

std::int16_t ToThousandths(double v) {
  const double product = v * 1000.0;
  if (!(std::fabs(product) < kTwoTo63)) return 0;
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(product));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole));
}

}  // namespace sheetconv
