#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/littleendian.h"

namespace sheetconv {

/// True for the bytes the number rules skip as white space: blank and 0x09 to 0x0D.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// Reads the decimal digits from p on (end is not before p) onto value, value * 10 +
/// digit for each, up to end or the first other byte, where p is left. Unsigned
/// arithmetic wraps modulo 2^32, a multiple of 65536, so the low 16 bits of value are
/// right however many digits come.
inline void AddDigits(const char*& p, const char* end, std::uint32_t& value) {
  for (; p < end; ++p) {
    const int digit = static_cast<unsigned char>(*p) - '0';
    if (digit < 0 || digit > 9) return;
    value = value * 10u + static_cast<std::uint32_t>(digit);
  }
}

/// The 16-bit integer field rule from p on: leading white space, an optional sign and
/// decimal digits, read up to the first other byte (p is left there) and taken modulo
/// 65536; no digits give 0. Inline, like FieldCutter: it runs for every integer field.
inline std::uint16_t ReadInt16(const char*& p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  AddDigits(p, end, value);
  return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

/// The 16-bit integer field rule applied to a whole field.
inline std::uint16_t ParseInt16Field(std::string_view field) {
  const char* p = field.data();
  return ReadInt16(p, p + field.size());
}

/// Cuts a text into fields: the maximal runs of bytes other than ",". Commas at the
/// start or end are ignored and a run of commas is one separator, so a field is
/// never empty; the last field keeps the line break that ends its line.
class FieldCutter {
 public:
  explicit FieldCutter(std::string_view text = {}) : text_(text) {}
  /// Takes the next field; false when the text has no further field.
  bool Next(std::string_view& field);
  /// Takes the next field and converts it by the 16-bit integer field rule, in one
  /// scan; false when the text has no further field.
  bool NextInt16(std::uint16_t& value);
  /// Takes up to count further fields by the 16-bit integer field rule and writes each
  /// as a little-endian word, from words on (room for 2 * count bytes). Returns how
  /// many it took: fewer than count only when the text has no further field.
  int NextInt16Words(int count, char* words);

 private:
  /// Skips the commas before the next field; false at the end of the text.
  bool SkipSeparators(const char*& p) const;
  /// Takes an integer field the general way, for NextInt16 and for the fields that the
  /// short-field path of NextInt16Words leaves: skips the commas from p on, reads the
  /// field by the 16-bit integer field rule into value and leaves p at the comma that
  /// ends it or at end. False, p at end, when there is no further field.
  static bool TakeInt16(const char*& p, const char* end, std::uint16_t& value);

  std::string_view text_;
  std::size_t position_ = 0;
};

inline bool FieldCutter::SkipSeparators(const char*& p) const {
  const char* const end = text_.data() + text_.size();
  p = text_.data() + position_;
  while (p < end && *p == ',') ++p;
  return p != end;
}

inline bool FieldCutter::Next(std::string_view& field) {
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = nullptr;
  if (!SkipSeparators(p)) return false;
  // A field's first few bytes are scanned directly, which is all a short field needs;
  // the rest of a longer one goes to memchr, cheaper than a byte loop past a few bytes.
  constexpr int kScannedBeforeMemchr = 4;
  const char* q = p + 1;
  for (int scanned = 0; q < end && *q != ','; ++q) {
    if (++scanned == kScannedBeforeMemchr) {
      const void* comma = std::memchr(q, ',', static_cast<std::size_t>(end - q));
      q = comma != nullptr ? static_cast<const char*>(comma) : end;
      break;
    }
  }
  field = std::string_view(p, static_cast<std::size_t>(q - p));
  position_ = static_cast<std::size_t>(q - data);
  return true;
}

inline bool FieldCutter::TakeInt16(const char*& p, const char* end, std::uint16_t& value) {
  while (p < end && *p == ',') ++p;
  if (p == end) return false;
  value = ReadInt16(p, end);
  while (p < end && *p != ',') ++p;  // the rest of the field, usually its line break
  return true;
}

inline bool FieldCutter::NextInt16(std::uint16_t& value) {
  const char* p = text_.data() + position_;
  if (!TakeInt16(p, text_.data() + text_.size(), value)) return false;
  position_ = static_cast<std::size_t>(p - text_.data());
  return true;
}

/// One kept sheet line as a writer reads it: fields are taken front to back, and a
/// field that is not there is reported with the sheet and the line's number in the
/// sheet file.
class SheetLine {
 public:
  SheetLine() = default;
  SheetLine(std::string_view text, std::uint32_t sheetLine, const std::string* sheetName)
      : text_(text), cutter_(text), sheetLine_(sheetLine), sheetName_(sheetName) {}

  std::string_view Text() const { return text_; }
  std::uint32_t SheetLineNumber() const { return sheetLine_; }

  /// Cuts fields from text from now on (a joined copy of the line), from field 1.
  void Reset(std::string_view text);

  /// Takes the next field. When there is none, prints MsgMissingField and returns false.
  bool Next(std::string_view& field) {
    if (!cutter_.Next(field)) return Missing();
    ++fieldsTaken_;
    return true;
  }
  /// Takes the next field and drops it.
  bool Skip();
  /// Takes the next field and converts it by the 16-bit integer field rule.
  bool Int16(std::uint16_t& value) {
    if (!cutter_.NextInt16(value)) return Missing();
    ++fieldsTaken_;
    return true;
  }
  /// Takes up to count fields as FieldCutter::NextInt16Words does and returns how
  /// many it took. When that is fewer than count, has printed MsgMissingField.
  int Int16Words(int count, char* words) {
    const int taken = cutter_.NextInt16Words(count, words);
    fieldsTaken_ += taken;
    if (taken < count) Missing();
    return taken;
  }

 private:
  /// Prints MsgMissingField for the next field; returns false.
  bool Missing() const;

  std::string_view text_;
  FieldCutter cutter_;
  int fieldsTaken_ = 0;
  std::uint32_t sheetLine_ = 0;
  const std::string* sheetName_ = nullptr;
};

}  // namespace sheetconv
