#include "writers/textrecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/console.h"
#include "frame/constants.h"
#include "frame/fields.h"
#include "frame/littleendian.h"
#include "frame/text.h"
#include "writers/linewidth.h"

namespace sheetconv {
namespace {

constexpr int kTextsPerRecord = 7;
constexpr int kCheckedText = 2;  // Text2 is the one whose lines must fit

/// One record from line (already joined): Number, Text1 to Text7, Extra1, Extra2.
bool WriteRecord(SheetLine& line, Output& out, std::FILE* widthInput) {
  if (!CopyInt16Fields(line, 1, out)) return false;
  for (int i = 1; i <= kTextsPerRecord; ++i) {
    std::string_view text;
    if (!line.Next(text)) return false;
    out.PrefixedZString(text);
    if (i == kCheckedText && widthInput != nullptr) CheckLineWidth(text, widthInput);
  }
  return CopyInt16Fields(line, 2, out);
}

/// The most bytes a record takes: three words, and seven texts, each with its word
/// and NUL, from a line of at most LineBufferSize - 1 bytes.
constexpr std::size_t kRecordRoom = 2 * 3 + kTextsPerRecord * 3 + LineBufferSize;

/// WriteRecord for a line that holds all ten fields, the usual case: the fields are
/// cut as FieldCutter cuts them, and the record goes into one reservation of the
/// output, the same bytes in the same order. False, with nothing written or printed,
/// when a field is missing: WriteRecord then says which.
bool WriteWholeRecord(const WorkText& joined, Output& out, std::FILE* widthInput) {
  const std::string_view text = joined.View();
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  // The next field, from the first byte from p on that is no comma, up to the comma
  // after it or the end (where p is left). A number is a few bytes, read as they come;
  // the end of a text is found with memchr. False when the text has no further field.
  auto next = [&p, end](std::string_view& field, bool isText) {
    while (p < end && *p == ',') ++p;
    if (p == end) return false;
    const char* const start = p;
    if (isText) {
      const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
      p = comma != nullptr ? static_cast<const char*>(comma) : end;
    } else {
      while (p < end && *p != ',') ++p;
    }
    field = std::string_view(start, static_cast<std::size_t>(p - start));
    return true;
  };
  char* const record = out.Room(kRecordRoom);
  char* to = record;
  std::string_view field;
  if (!next(field, false)) return false;
  StoreLE16(to, ParseInt16Field(field));
  to += 2;
  std::string_view checked;
  for (int i = 1; i <= kTextsPerRecord; ++i) {
    if (!next(field, true)) return false;
    StoreLE16(to, static_cast<std::uint16_t>(field.size() + 1));
    field.copy(to + 2, field.size());
    to[2 + field.size()] = '\0';
    to += field.size() + 3;
    if (i == kCheckedText) checked = field;
  }
  for (int i = 0; i < 2; ++i) {
    if (!next(field, false)) return false;
    StoreLE16(to, ParseInt16Field(field));
    to += 2;
  }
  out.Advance(static_cast<std::size_t>(to - record));
  if (widthInput != nullptr) CheckLineWidth(checked, widthInput);
  return true;
}

}  // namespace

bool WriteTextRecordFile(Converter& converter, Output& out, std::FILE* widthInput) {
  if (converter.LineCount < 1) {
    Print(MsgNoDataLines, {converter.SheetName()});
    return false;
  }
  out.Word(static_cast<std::uint16_t>(converter.LineCount - 1));

  SheetLine line;
  if (!converter.TakeLine(0, line) || !CopyInt16Fields(line, 1, out)) return false;

  WorkText joined;
  for (int k = 1; k < converter.LineCount; ++k) {
    if (!converter.TakeLine(k, line)) return false;
    joined.AssignJoined(line.Text());
    if (WriteWholeRecord(joined, out, widthInput)) continue;
    line.Reset(joined.View());
    if (!WriteRecord(line, out, widthInput)) return false;
  }
  return true;
}

bool WriteTextRecords(Converter& converter, Output& out) { return WriteTextRecordFile(converter, out, nullptr); }

bool WriteCheckedTextRecords(Converter& converter, Output& out) {
  return WriteTextRecordFile(converter, out, stdin);
}

}  // namespace sheetconv
