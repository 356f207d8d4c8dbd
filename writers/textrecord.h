#pragma once

#include <cstdio>

#include "frame/converter.h"

namespace sheetconv {

// ファイル[%s]にデータ行が1行もありません。\n  (the sheet)
inline constexpr char MsgNoDataLines[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xC9\x83\x66\x81[\x83^\x8Ds\x82\xAA\x31\x8Ds\x82\xE0\x82\xA0\x82"
    "\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";

/// Writes a TextRecordFile: the record count (kept lines - 1), the header value from
/// field 1 of line 0 as stored, then one record per later line, each line joined at
/// its "/" runs before it is cut: a number, seven counted texts, two numbers.
/// widthInput, when not null, turns on the width check of every record's second text
/// (CheckLineWidth), which waits on that stream; the bytes written are the same.
bool WriteTextRecordFile(Converter& converter, Output& out, std::FILE* widthInput);

/// WriteTextRecordFile without the width check (textrecordconv).
bool WriteTextRecords(Converter& converter, Output& out);

/// WriteTextRecordFile with the width check waiting on standard input
/// (checkedtextrecordconv).
bool WriteCheckedTextRecords(Converter& converter, Output& out);

}  // namespace sheetconv
