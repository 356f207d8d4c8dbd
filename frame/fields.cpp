#include "frame/fields.h"

#include "frame/console.h"
#include "frame/messages.h"

namespace sheetconv {
namespace {

/// Reads a short integer field from p on, where at least six bytes are in the text:
/// one to five decimal digits and the comma that ends the field. Returns how many bytes
/// that is, with the comma, and leaves the digits' value in value; 0 when the bytes
/// from p are of any other shape.
///
/// Written out digit by digit, each exit with its own length: most fields take this
/// path, and a loop over the digits, or a shared exit that reads the length from a
/// register, lets GCC build a chain of jumps that costs the table sheets a tenth.
inline int ShortField(const char* p, std::uint32_t& value) {
  const auto digit = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) - '0'; };
  constexpr auto kComma = static_cast<std::uint32_t>(',' - '0');
  std::uint32_t v = digit(0);
  if (v > 9) return 0;
  std::uint32_t d = digit(1);
  if (d == kComma) {
    value = v;
    return 2;
  }
  if (d > 9) return 0;
  v = v * 10 + d;
  d = digit(2);
  if (d == kComma) {
    value = v;
    return 3;
  }
  if (d > 9) return 0;
  v = v * 10 + d;
  d = digit(3);
  if (d == kComma) {
    value = v;
    return 4;
  }
  if (d > 9) return 0;
  v = v * 10 + d;
  d = digit(4);
  if (d == kComma) {
    value = v;
    return 5;
  }
  if (d > 9) return 0;
  v = v * 10 + d;
  if (digit(5) != kComma) return 0;
  value = v;
  return 6;
}

/// True when the three bytes of t (the first lowest) are two decimal digits and a
/// comma. Each byte is checked against its range by subtracting the lower bound from
/// it and it from the upper bound, all three at once: the lowest byte out of its range
/// sets its top bit in one of the two differences, and only such a byte starts a
/// borrow into the bytes above it, so the top bits are all clear exactly when every
/// byte is in its range.
constexpr bool IsTwoDigitField(std::uint32_t t) { return (((t - 0x2C3030u) | (0x2C3939u - t)) & 0x808080u) == 0; }

/// The value of the two digits in the low bytes of t, the first lowest: the multiply
/// puts first * 10 + second into the second byte.
constexpr std::uint16_t TwoDigits(std::uint32_t t) {
  return static_cast<std::uint16_t>((((t & 0x0F0Fu) * 0x0A01u) >> 8) & 0xFFu);
}

static_assert(IsTwoDigitField(0x2C3039u) && TwoDigits(0x2C3039u) == 90 && TwoDigits(0x2C3930u) == 9);
static_assert(!IsTwoDigitField(0x2C2F30u) && !IsTwoDigitField(0x2C3A39u) && !IsTwoDigitField(0x2D3030u) &&
              !IsTwoDigitField(0x2CBA30u) && !IsTwoDigitField(0x2C30FFu));

}  // namespace

int FieldCutter::NextInt16Words(int count, char* words) {
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = data + position_;
  if (p < end && *p == ',') ++p;  // the comma after the field taken before
  // While p is before shortEnd, the seven bytes from p (a sign, five digits and a
  // comma) are in the text, and a field of that shape or shorter is read without
  // bounds checks, by IsTwoDigitField or ShortField. Any other field, and any that
  // starts nearer the end of the text, goes to TakeInt16. Five digits hold every
  // 16-bit value.
  constexpr int kShortBytes = 7;
  const char* const shortEnd = end - data >= kShortBytes ? end - (kShortBytes - 1) : data;
  int taken = 0;
  // First a run of fields of one or two digits, as in a table of small values: a
  // two-digit field is checked and converted as one number of three bytes, a one-digit
  // one goes to ShortField. The first field of any other shape ends the run (taken
  // here when ShortField reads it) and the rest go to the loop below, so lines of
  // signed or longer values pay that check once, not for every field.
  while (taken < count && p < shortEnd) {
    const std::uint32_t t = LoadLE32(p) & 0xFFFFFFu;
    if (IsTwoDigitField(t)) {
      StoreLE16(words, TwoDigits(t));
      words += 2;
      p += 3;
      ++taken;
      continue;
    }
    std::uint32_t read = 0;
    const int length = ShortField(p, read);
    if (length == 0) break;
    StoreLE16(words, static_cast<std::uint16_t>(read));
    words += 2;
    p += length;
    ++taken;
    if (length != 2) break;
  }
  for (; taken < count; ++taken) {
    std::uint32_t read = 0;
    if (p < shortEnd) [[likely]] {
      int length = ShortField(p, read);
      if (length != 0) [[likely]] {
        StoreLE16(words, static_cast<std::uint16_t>(read));
        words += 2;
        p += length;
        continue;
      }
      if (*p == '-' || *p == '+') {
        length = ShortField(p + 1, read);
        if (length != 0) {
          StoreLE16(words, static_cast<std::uint16_t>(*p == '-' ? 0u - read : read));
          words += 2;
          p += 1 + length;
          continue;
        }
      }
    }
    std::uint16_t value = 0;
    if (!TakeInt16(p, end, value)) break;
    StoreLE16(words, value);
    words += 2;
    if (p < end) ++p;  // the comma that ends the field
  }
  position_ = static_cast<std::size_t>(p - data);
  return taken;
}

void SheetLine::Reset(std::string_view text) {
  text_ = text;
  cutter_ = FieldCutter(text);
  fieldsTaken_ = 0;
}

bool SheetLine::Missing() const {
  Print(MsgMissingField, {sheetName_ != nullptr ? std::string_view(*sheetName_) : std::string_view(),
                          static_cast<long long>(sheetLine_), fieldsTaken_ + 1});
  return false;
}

bool SheetLine::Skip() {
  std::string_view field;
  return Next(field);
}

}  // namespace sheetconv
