#pragma once

#include "frame/converter.h"

namespace sheetconv {

// ファイル[%s]の%d行目の点の数%dでは、テキストの行がシートの先頭より前になります。\n
// (sheet, the sheet line of the point count, the point count)
inline constexpr char MsgPointCountBeforeStart[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC%d\x8Ds\x96\xDA\x82\xCC\x93_\x82\xCC\x90\x94%d\x82\xC5"
    "\x82\xCD\x81\x41\x83\x65\x83L\x83X\x83g\x82\xCC\x8Ds\x82\xAA\x83V\x81[\x83g\x82\xCC\x90\xE6\x93"
    "\xAA\x82\xE6\x82\xE8\x91O\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42\n";

/// Writes a PointSetFile: title, point count, point records (three fixed-point values
/// and a label), thousandths records, two texts, four entry groups and the entry-value
/// rows. Lines are taken at the positions the counts give, negative counts included;
/// a position before the first line or past the last, or a line with too few fields,
/// is reported and gives false.
bool WritePointSet(Converter& converter, Output& out);

}  // namespace sheetconv
