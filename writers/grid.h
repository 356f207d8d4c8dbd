#pragma once

#include <span>

#include "frame/converter.h"

namespace sheetconv {

/// What tells one grid file from another. Line 0 holds the caption; the rows follow,
/// one row per line, from firstRowLine on (lines between line 0 and it are not read).
struct GridLayout {
  /// The caption's field of line 0, counted from 1; the fields before it are skipped.
  int captionField;
  /// Kept line index of the first row.
  int firstRowLine;
  /// Values of each row, in row order; every row line also starts with a label field.
  std::span<const int> rowValues;
};

/// Writes a grid file: the caption field, its "/" runs joined into line breaks, as a
/// PrefixedString, then each row's values as 16-bit words, label field skipped.
/// False, with the missing line or field printed, when the sheet lacks one.
bool WriteGrid(const GridLayout& layout, Converter& converter, Output& out);

// The layouts of the grid programs, for the programs and their fuzz targets.

/// grid3x8conv. Caption: field 1 of line 0; rows on lines 1 to 3.
inline constexpr int kGrid3x8RowValues[] = {8, 8, 8};
inline constexpr GridLayout kGrid3x8File{1, 1, kGrid3x8RowValues};

/// mixedgridconv. Caption: field 2 of line 0; line 1 is not read; rows on lines 2 to 5.
inline constexpr int kMixedGridRowValues[] = {9, 9, 7, 9};
inline constexpr GridLayout kMixedGridFile{2, 2, kMixedGridRowValues};

/// grid4x8conv. Caption: field 2 of line 0; line 1 is not read; rows on lines 2 to 5.
inline constexpr int kGrid4x8RowValues[] = {8, 8, 8, 8};
inline constexpr GridLayout kGrid4x8File{2, 2, kGrid4x8RowValues};

/// WriteGrid with a fixed layout, as a program's Writer.
template <const GridLayout& Layout>
bool WriteGridAs(Converter& converter, Output& out) {
  return WriteGrid(Layout, converter, out);
}

}  // namespace sheetconv
