#include "writers/pictureitem.h"

#include <cstdint>
#include <string_view>

#include "frame/console.h"
#include "frame/text.h"

namespace sheetconv {
namespace {

// "あり" in Shift-JIS: the one flag text that announces a note.
constexpr std::string_view kNoteFlagOn = "\x82\xA0\x82\xE8";
constexpr std::string_view kPictureSuffix = ".bmp";

/// Takes the next field of line with every line break removed.
bool NextStripped(SheetLine& line, WorkText& text) {
  std::string_view field;
  if (!line.Next(field)) return false;
  text.Assign(field);
  text.StripLineBreaks();
  return true;
}

/// A "label,text" line: takes field 2 without its line breaks.
bool TakeLabelledText(const Converter& converter, int index, WorkText& text) {
  SheetLine line;
  return converter.TakeLine(index, line) && line.Skip() && NextStripped(line, text);
}

/// The picture name and ".bmp" as one PrefixedZString. They are written one after
/// the other, so a name that fills its line still fits no fixed buffer.
void WritePictureFileName(std::string_view name, Output& out) {
  out.Word(static_cast<std::uint16_t>(name.size() + kPictureSuffix.size() + 1));
  out.Bytes(name);
  out.Bytes(kPictureSuffix);
  out.Bytes(std::string_view("\0", 1));
}

/// Line 2: writes the item count and returns it as a signed value, which must not
/// be negative.
bool WriteItemCount(const Converter& converter, Output& out, std::int16_t& count) {
  SheetLine line;
  std::uint16_t value = 0;
  if (!converter.TakeLine(2, line) || !line.Skip() || !line.Int16(value)) return false;
  out.Word(value);
  count = static_cast<std::int16_t>(value);
  if (count < 0) {
    Print(MsgNegativeItemCount, {converter.SheetName(), static_cast<long long>(line.SheetLineNumber()),
                                 static_cast<int>(count)});
    return false;
  }
  return true;
}

/// An item line: two 16-bit values and a text without line breaks.
bool WriteItem(const Converter& converter, int index, Output& out) {
  SheetLine line;
  std::uint16_t first = 0, second = 0;
  WorkText text;
  if (!converter.TakeLine(index, line) || !line.Int16(first) || !line.Int16(second) ||
      !NextStripped(line, text)) {
    return false;
  }
  out.Word(first);
  out.Word(second);
  out.PrefixedString(text.View());
  return true;
}

/// The note line: field 1 with its "/" runs made line breaks, its line break kept.
bool WriteNote(const Converter& converter, int index, Output& out) {
  SheetLine line;
  std::string_view field;
  if (!converter.TakeLine(index, line) || !line.Next(field)) return false;
  WorkText note;
  note.Assign(field);
  note.JoinSlashes();
  out.PrefixedString(note.View());
  return true;
}

}  // namespace

bool WritePictureItem(Converter& converter, Output& out) {
  WorkText text;
  if (!TakeLabelledText(converter, 0, text)) return false;
  out.PrefixedZString(text.View());

  if (!TakeLabelledText(converter, 1, text)) return false;
  WritePictureFileName(text.View(), out);

  std::int16_t count = 0;
  if (!WriteItemCount(converter, out, count)) return false;
  const int flagLine = 3 + count;
  for (int index = 3; index < flagLine; ++index) {
    if (!WriteItem(converter, index, out)) return false;
  }

  if (!TakeLabelledText(converter, flagLine, text)) return false;
  const bool hasNote = text.View() == kNoteFlagOn;
  out.Word(hasNote ? 1 : 0);
  return !hasNote || WriteNote(converter, flagLine + 1, out);
}

}  // namespace sheetconv
