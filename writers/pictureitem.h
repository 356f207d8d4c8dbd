#pragma once

#include "frame/converter.h"

namespace sheetconv {

// ファイル[%s]の%d行目のアイテム数%dが負の値です。\n  (sheet, sheet line of the count, the count)
inline constexpr char MsgNegativeItemCount[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC%d\x8Ds\x96\xDA\x82\xCC\x83\x41\x83\x43\x83\x65\x83\x80\x90"
    "\x94%d\x82\xAA\x95\x89\x82\xCC\x92l\x82\xC5\x82\xB7\x81\x42\n";

/// Writes a PictureItemFile: heading, picture file name with ".bmp", counted items,
/// the note flag and, when the flag is 1, the note. A negative item count leaves the
/// flag line unknown: it prints MsgNegativeItemCount and returns false.
bool WritePictureItem(Converter& converter, Output& out);

}  // namespace sheetconv
