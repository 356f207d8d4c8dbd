#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sheetconv {

/// True for the bytes the number rules skip as white space: blank and 0x09 to 0x0D.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// The 16-bit integer field rule: leading white space, an optional sign and decimal
/// digits, read up to the first other byte and taken modulo 65536; no digits give 0.
std::uint16_t ParseInt16Field(std::string_view field);

/// Cuts a text into fields: the maximal runs of bytes other than ",". Commas at the
/// start or end are ignored and a run of commas is one separator, so a field is
/// never empty; the last field keeps the line break that ends its line.
class FieldCutter {
 public:
  explicit FieldCutter(std::string_view text = {}) : text_(text) {}
  /// Takes the next field; false when the text has no further field.
  bool Next(std::string_view& field);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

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
  bool Next(std::string_view& field);
  /// Takes the next field and drops it.
  bool Skip();
  /// Takes the next field and converts it by the 16-bit integer field rule.
  bool Int16(std::uint16_t& value);

 private:
  std::string_view text_;
  FieldCutter cutter_;
  int fieldsTaken_ = 0;
  std::uint32_t sheetLine_ = 0;
  const std::string* sheetName_ = nullptr;
};

}  // namespace sheetconv
