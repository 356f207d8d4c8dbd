#include "writers/grid.h"

#include <cstdint>

#include "frame/text.h"

namespace sheetconv {
namespace {

/// Line 0: skips the fields before the caption, joins the caption's "/" runs into
/// line breaks and writes it. A caption that ends its line keeps the line break.
bool WriteCaption(const GridLayout& layout, const Converter& converter, Output& out) {
  SheetLine line;
  if (!converter.TakeLine(0, line)) return false;
  for (int field = 1; field < layout.captionField; ++field) {
    if (!line.Skip()) return false;
  }
  std::string_view caption;
  if (!line.Next(caption)) return false;
  WorkText text;
  text.Assign(caption);
  text.JoinSlashes();
  out.PrefixedString(text.View());
  return true;
}

/// One row line: the label field, then `values` fields written as words.
bool WriteRow(const Converter& converter, int index, int values, Output& out) {
  SheetLine line;
  return converter.TakeLine(index, line) && line.Skip() && CopyInt16Fields(line, values, out);
}

}  // namespace

bool WriteGrid(const GridLayout& layout, Converter& converter, Output& out) {
  if (!WriteCaption(layout, converter, out)) return false;
  int index = layout.firstRowLine;
  for (int values : layout.rowValues) {
    if (!WriteRow(converter, index++, values, out)) return false;
  }
  return true;
}

}  // namespace sheetconv
