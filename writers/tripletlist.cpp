#include "writers/tripletlist.h"

#include <cstdint>

namespace sheetconv {
namespace {

/// A count line (label, count): writes the count and returns it as a signed value.
bool WriteCount(const Converter& converter, int& index, Output& out, std::int16_t& count) {
  SheetLine line;
  std::uint16_t value = 0;
  if (!converter.TakeLine(index++, line) || !line.Skip() || !line.Int16(value)) return false;
  out.Word(value);
  count = static_cast<std::int16_t>(value);
  return true;
}

/// `count` triplet lines of three values each, no label.
bool WriteTriplets(const Converter& converter, int& index, std::int16_t count, Output& out) {
  for (int i = 0; i < count; ++i) {
    SheetLine line;
    if (!converter.TakeLine(index++, line) || !CopyInt16Fields(line, 3, out)) return false;
  }
  return true;
}

}  // namespace

bool WriteTripletList(Converter& converter, Output& out) {
  int index = 0;
  std::int16_t lead = 0, values = 0, tail = 0;
  if (!WriteCount(converter, index, out, lead) || !WriteTriplets(converter, index, lead, out)) return false;

  if (!WriteCount(converter, index, out, values)) return false;
  SheetLine line;  // the value line is read even when the list is empty
  if (!converter.TakeLine(index++, line) || !line.Skip() || !CopyInt16Fields(line, values, out)) return false;

  if (!WriteCount(converter, index, out, tail) || !WriteTriplets(converter, index, tail, out)) return false;

  return converter.TakeLine(index, line) && CopyInt16Fields(line, 2, out);
}

}  // namespace sheetconv
