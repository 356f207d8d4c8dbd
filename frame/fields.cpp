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
/// register, lets GCC build a chain of jumps that costs the table sheets a tenth. A
/// byte is tested as a digit first and only a non-digit as the comma, so a digit costs
/// one test.
inline int ShortField(const char* p, std::uint32_t& value) {
  // A byte's distance from '0': 0 to 9 for a digit, ',' - '0' (negative) for a comma.
  const auto digit = [p](int i) { return static_cast<unsigned char>(p[i]) - '0'; };
  const auto isDigit = [](int d) { return d >= 0 && d <= 9; };
  constexpr int kComma = ',' - '0';
  int d = digit(0);
  if (!isDigit(d)) return 0;
  auto v = static_cast<std::uint32_t>(d);
  d = digit(1);
  if (!isDigit(d)) {
    if (d != kComma) return 0;
    value = v;
    return 2;
  }
  v = v * 10 + static_cast<std::uint32_t>(d);
  d = digit(2);
  if (!isDigit(d)) {
    if (d != kComma) return 0;
    value = v;
    return 3;
  }
  v = v * 10 + static_cast<std::uint32_t>(d);
  d = digit(3);
  if (!isDigit(d)) {
    if (d != kComma) return 0;
    value = v;
    return 4;
  }
  v = v * 10 + static_cast<std::uint32_t>(d);
  d = digit(4);
  if (!isDigit(d)) {
    if (d != kComma) return 0;
    value = v;
    return 5;
  }
  v = v * 10 + static_cast<std::uint32_t>(d);
  if (digit(5) != kComma) return 0;
  value = v;
  return 6;
}

/// For the six bytes of t (the first lowest, the top two bytes zero), the top bit of
/// each byte that is out of its range for two fields of two digits and a comma.
/// Each byte is checked against its range by subtracting the lower bound from it and
/// it from the upper bound, all at once: the lowest byte out of its range sets its top
/// bit in one of the two differences, and only such a byte starts a borrow into the
/// bytes above it. So the top bits are all clear exactly when every byte is in its
/// range, and those of the first three bytes exactly when the first field is of that
/// shape, since no borrow runs down from the bytes above.
constexpr std::uint64_t TwoDigitMisfits(std::uint64_t t) {
  return ((t - 0x2C30302C3030u) | (0x2C39392C3939u - t)) & 0x808080808080u;
}

/// True when misfits, from TwoDigitMisfits, leave the first field of two digits.
constexpr bool FirstFits(std::uint64_t misfits) { return (misfits & 0x808080u) == 0; }

/// The value of the two digits in the low bytes of t, the first lowest: the multiply
/// puts first * 10 + second into the second byte.
constexpr std::uint16_t TwoDigits(std::uint32_t t) {
  return static_cast<std::uint16_t>((((t & 0x0F0Fu) * 0x0A01u) >> 8) & 0xFFu);
}

/// The two words of six bytes without misfits, the first in the low half:
/// one multiply does both pairs of digits as TwoDigits does one, into the second and
/// the fifth byte, and no product reaches the bytes of the other.
constexpr std::uint32_t TwoDigitPair(std::uint64_t t) {
  const std::uint64_t m = (t & 0x0F0F000F0Fu) * 0x0A01u;
  return static_cast<std::uint32_t>(((m >> 8) & 0xFFu) | ((m >> 16) & 0xFF0000u));
}

/// The six bytes from p on as a number, the first lowest.
inline std::uint64_t LoadLE48(const char* p) {
  return LoadLE32(p) | static_cast<std::uint64_t>(LoadLE32(p + 2) >> 16) << 32;
}

static_assert(TwoDigitMisfits(0x2C39392C3039u) == 0 && TwoDigitPair(0x2C39392C3039u) == (99u << 16 | 90u) &&
              TwoDigitPair(0x2C30302C3930u) == 9u && TwoDigits(0x2C3039u) == 90 && TwoDigits(0x2C3930u) == 9);
static_assert(TwoDigitMisfits(0x2C39392D3039u) != 0 && TwoDigitMisfits(0x2D39392C3039u) != 0 &&
              TwoDigitMisfits(0x2C3A392C3039u) != 0 && TwoDigitMisfits(0x2C392F2C3039u) != 0 &&
              TwoDigitMisfits(0x2CB9392C3039u) != 0 && TwoDigitMisfits(0x2C39392C30FFu) != 0 &&
              TwoDigitMisfits(0x2B39392C3039u) != 0 && TwoDigitMisfits(0x2C39392C3939u + 1) != 0);
static_assert(FirstFits(TwoDigitMisfits(0x2D39392C3039u)) && FirstFits(TwoDigitMisfits(0x0000002C3039u)) &&
              !FirstFits(TwoDigitMisfits(0x2C39392C2F30u)) && !FirstFits(TwoDigitMisfits(0x2C39392C3A39u)) &&
              !FirstFits(TwoDigitMisfits(0x2C39392D3030u)) && !FirstFits(TwoDigitMisfits(0x2C39392CBA30u)) &&
              !FirstFits(TwoDigitMisfits(0x2C39392C30FFu)));

}  // namespace

int FieldCutter::NextInt16Words(int count, char* words) {
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = data + position_;
  if (p < end && *p == ',') ++p;  // the comma after the field taken before
  if (count <= 0) {
    position_ = static_cast<std::size_t>(p - data);
    return 0;
  }
  // While p is before shortEnd, the seven bytes from p (a sign, five digits and a
  // comma) are in the text, and a field of that shape or shorter is read without
  // bounds checks, by TwoDigitMisfits or ShortField. Any other field,
  // and any that starts nearer the end of the text, goes to TakeInt16. Five digits
  // hold every 16-bit value.
  constexpr int kShortBytes = 7;
  const char* const shortEnd = end - data >= kShortBytes ? end - (kShortBytes - 1) : data;
  char* const first = words;
  char* const wordsEnd = words + 2 * static_cast<std::size_t>(count);
  // First a run of fields of one or two digits, as in a table of small values: two
  // two-digit fields are checked and converted at once, a single one as one number of
  // three bytes, and a one-digit one goes to ShortField. The first field of any other
  // shape ends the run (taken here when ShortField reads it) and the rest go to the
  // loop below, so lines of signed or longer values pay that check once, not for
  // every field.
  while (words != wordsEnd && p < shortEnd) {
    const std::uint64_t six = LoadLE48(p);
    const std::uint64_t misfits = TwoDigitMisfits(six);
    if (misfits == 0 && wordsEnd - words >= 4) {
      StoreLE32(words, TwoDigitPair(six));
      words += 4;
      p += 6;
      continue;
    }
    if (FirstFits(misfits)) {
      StoreLE16(words, TwoDigits(static_cast<std::uint32_t>(six)));
      words += 2;
      p += 3;
      continue;
    }
    std::uint32_t read = 0;
    const int length = ShortField(p, read);
    if (length == 0) break;
    StoreLE16(words, static_cast<std::uint16_t>(read));
    words += 2;
    p += length;
    if (length != 2) break;
  }
  // Then every field, in blocks of as many fields as can be read on the short path
  // without looking at shortEnd: a field read there is at most seven bytes, and eight
  // bytes a field bound the block by a shift rather than a division. A field with a
  // sign has ShortField read the digits after it, on a branch of its own: the place
  // of the next field then never waits for the sign byte to be compared.
  constexpr std::size_t kBlockStep = 8;
  while (words != wordsEnd) {
    if (p < shortEnd) [[likely]] {
      const auto fits = (static_cast<std::size_t>(shortEnd - p) - 1) / kBlockStep + 1;
      const auto left = static_cast<std::size_t>(wordsEnd - words) / 2;
      char* const blockEnd = words + 2 * (fits < left ? fits : left);
      do {
        std::uint32_t read = 0;
        const char sign = *p;
        if (sign == '-') {
          const int length = ShortField(p + 1, read);
          if (length == 0) break;
          StoreLE16(words, static_cast<std::uint16_t>(0u - read));
          p += 1 + length;
        } else if (sign == '+') {
          const int length = ShortField(p + 1, read);
          if (length == 0) break;
          StoreLE16(words, static_cast<std::uint16_t>(read));
          p += 1 + length;
        } else {
          const int length = ShortField(p, read);
          if (length == 0) break;
          StoreLE16(words, static_cast<std::uint16_t>(read));
          p += length;
        }
        words += 2;
      } while (words != blockEnd);
      if (words == blockEnd) continue;
    }
    std::uint16_t value = 0;
    if (!TakeInt16(p, end, value)) break;
    StoreLE16(words, value);
    words += 2;
    if (p < end) ++p;  // the comma that ends the field
  }
  position_ = static_cast<std::size_t>(p - data);
  return static_cast<int>((words - first) / 2);
}

void SheetLine::Reset(std::string_view text) {
  text_ = text;
  cutter_ = FieldCutter(text);
  fieldsTaken_ = 0;
}

bool SheetLine::Missing() const {
  // The missing field follows those taken: after 3, it is field 4.
  Print(MsgMissingField, {sheetName_ != nullptr ? std::string_view(*sheetName_) : std::string_view(),
                          static_cast<long long>(sheetLine_), fieldsTaken_ + 1});
  return false;
}

bool SheetLine::Skip() {
  std::string_view field;
  return Next(field);
}

}  // namespace sheetconv
