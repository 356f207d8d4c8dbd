#include "writers/textrecord.h"

#include <cstdint>
#include <string_view>

#include "frame/console.h"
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
