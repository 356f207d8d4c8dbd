#pragma once

#include <cstdint>
#include <string_view>

namespace sheetconv {

/// The signed 32-bit fixed-point value (12 fraction bits) of x: the integer part of
/// |x| times 4096 plus its first three decimal digits, each digit found by
/// multiplying the remaining fraction by 10 in double precision and truncating (the
/// remainder is kept in single precision), times 4096 / 10, / 100 and / 1000, each
/// division truncated; negated when x < 0. Wraps modulo 2^32; magnitudes of 2^63 and
/// more, infinities and NaN give 0.
std::int32_t FloatToFixed(float x);

/// The single-precision value nearest to v (ties to even); beyond the single range
/// this is an infinity of v's sign.
float ToSingle(double v);

/// The nearest double to the decimal real at the start of field: leading white space
/// (blank, 0x09 to 0x0D), an optional sign, digits holding at most one decimal point,
/// and an optional exponent (e, E, d or D, an optional sign, digits). Reading stops
/// at the first byte that does not fit; a field without digits reads as 0. There is
/// no hexadecimal, infinity or NaN form; a value too large for a double reads as an
/// infinity, one too small as zero. Only the first LineBufferSize - 1 bytes are read
/// (no field is longer).
double ReadDecimalReal(std::string_view field);

/// Thousandths of v: v * 1000 rounded once to a double, truncated toward zero to a
/// 64-bit integer, low 16 bits as a two's-complement value. A product of magnitude
/// 2^63 or more, an infinity and a NaN give 0.
std::int16_t ToThousandths(double v);

}  // namespace sheetconv
