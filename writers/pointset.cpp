#include "writers/pointset.h"

#include <cstdint>
#include <string_view>

#include "frame/console.h"
#include "frame/text.h"
#include "writers/fixedpoint.h"

namespace sheetconv {
namespace {

/// The next field of line read as a decimal real.
bool Real(SheetLine& line, double& value) {
  std::string_view field;
  if (!line.Next(field)) return false;
  value = ReadDecimalReal(field);
  return true;
}

/// The next field of line as a 16-bit integer, written as a word.
bool CopyWord(SheetLine& line, Output& out, std::uint16_t& value) {
  if (!line.Int16(value)) return false;
  out.Word(value);
  return true;
}

/// The next field of line, joined at its "/" runs, written as a PrefixedString.
bool CopyJoined(SheetLine& line, Output& out, WorkText& work) {
  std::string_view field;
  if (!line.Next(field)) return false;
  work.Assign(field);
  work.JoinSlashes();
  out.PrefixedString(work.View());
  return true;
}

/// Line 0: the title, field 2 as read.
bool WriteTitle(const Converter& converter, Output& out) {
  SheetLine line;
  std::string_view title;
  if (!converter.TakeLine(0, line) || !line.Skip() || !line.Next(title)) return false;
  out.PrefixedZString(title);
  return true;
}

/// Line 1: the point count, written and returned as a signed value.
bool WritePointCount(const Converter& converter, Output& out, std::int16_t& count) {
  SheetLine line;
  std::uint16_t value = 0;
  if (!converter.TakeLine(1, line) || !line.Skip() || !CopyWord(line, out, value)) return false;
  count = static_cast<std::int16_t>(value);
  return true;
}

/// One point line: three reals as fixed-point values and the label without line breaks.
bool WritePoint(SheetLine& line, Output& out, WorkText& work) {
  if (!line.Skip()) return false;
  std::int32_t fixed[3] = {};
  for (std::int32_t& value : fixed) {
    double real = 0;
    if (!Real(line, real)) return false;
    value = FloatToFixed(ToSingle(real));
  }
  std::string_view label;
  if (!line.Next(label)) return false;
  work.Assign(label);
  work.StripLineBreaks();
  for (const std::int32_t value : fixed) out.Word32(static_cast<std::uint32_t>(value));
  out.PrefixedString(work.View());
  return true;
}

/// One thousandths line: three reals as 16-bit thousandths.
bool WriteThousandths(SheetLine& line, Output& out) {
  if (!line.Skip()) return false;
  for (int i = 0; i < 3; ++i) {
    double real = 0;
    if (!Real(line, real)) return false;
    out.Word(static_cast<std::uint16_t>(ToThousandths(real)));
  }
  return true;
}

/// One entry line: two texts as read, a number and the joined body.
bool WriteEntry(SheetLine& line, Output& out, WorkText& work) {
  for (int i = 0; i < 2; ++i) {
    std::string_view text;
    if (!line.Next(text)) return false;
    out.PrefixedZString(text);
  }
  return CopyInt16Fields(line, 1, out) && CopyJoined(line, out, work);
}

/// One row line: the label skipped, then `cells` integers.
bool WriteRow(SheetLine& line, Output& out, int cells) { return line.Skip() && CopyInt16Fields(line, cells, out); }

/// The four groups from line `position` on; adds each count to `total` modulo 65536.
bool WriteGroups(const Converter& converter, Output& out, int& position, std::uint16_t& total, WorkText& work) {
  SheetLine line;
  for (int group = 0; group < 4; ++group) {
    std::uint16_t count = 0;
    if (!converter.TakeLine(position++, line) || !CopyWord(line, out, count) || !CopyInt16Fields(line, 1, out)) return false;
    total = static_cast<std::uint16_t>(total + count);
    for (int k = 0; k < static_cast<std::int16_t>(count); ++k) {
      if (!converter.TakeLine(position++, line) || !WriteEntry(line, out, work)) return false;
    }
  }
  return true;
}

}  // namespace

bool WritePointSet(Converter& converter, Output& out) {
  std::int16_t points = 0;
  if (!WriteTitle(converter, out) || !WritePointCount(converter, out, points)) return false;

  // Positions are ints and never wrap: a sheet holds at most 32767 lines, so every
  // line it can provide lies in 0 .. 32766, and TakeLine reports any position
  // outside (a wrapped 16-bit position would name an unrelated line instead).
  WorkText work;
  SheetLine line;
  for (int k = 0; k < points; ++k) {
    if (!converter.TakeLine(2 + k, line) || !WritePoint(line, out, work)) return false;
  }
  for (int k = 0; k < points; ++k) {
    if (!converter.TakeLine(points + 2 + k, line) || !WriteThousandths(line, out)) return false;
  }

  int position = 2 * points + 2;
  if (position < 0) {
    Print(MsgPointCountBeforeStart,
          {converter.SheetName(), static_cast<long long>(converter.SheetLineNumber(1)), static_cast<int>(points)});
    return false;
  }
  for (int text = 0; text < 2; ++text) {
    if (!converter.TakeLine(position++, line) || !CopyJoined(line, out, work)) return false;
  }

  std::uint16_t total = 0;
  if (!WriteGroups(converter, out, position, total, work)) return false;

  const int rows = static_cast<std::int16_t>(total);
  const int cells = points > 0 ? points : 0;
  for (int k = 0; k < rows; ++k) {
    if (!converter.TakeLine(position + k, line) || !WriteRow(line, out, cells)) return false;
  }
  return true;
}

}  // namespace sheetconv
