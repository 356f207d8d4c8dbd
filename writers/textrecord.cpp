#include "writers/textrecord.h"

#include <cstddef>
#include <cstdint>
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

/// WriteRecord for a line that holds all ten fields, the usual case: the record goes
/// into one reservation of the output, the same bytes in the same order. False, with
/// nothing written or printed, when a field is missing: WriteRecord then says which.
bool WriteWholeRecord(const WorkText& joined, Output& out, std::FILE* widthInput) {
  FieldCutter cutter(joined.View());
  char* const record = out.Room(kRecordRoom);
  char* to = record;
  std::string_view field;
  if (!cutter.Next(field)) return false;
  StoreLE16(to, ParseInt16Field(field));
  to += 2;
  std::string_view checked;
  for (int i = 1; i <= kTextsPerRecord; ++i) {
    if (!cutter.Next(field)) return false;
    StoreLE16(to, static_cast<std::uint16_t>(field.size() + 1));
    field.copy(to + 2, field.size());
    to[2 + field.size()] = '\0';
    to += field.size() + 3;
    if (i == kCheckedText) checked = field;
  }
  for (int i = 0; i < 2; ++i) {
    if (!cutter.Next(field)) return false;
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
