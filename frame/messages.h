#pragma once

// Console messages, stored as their Shift-JIS (code page 932) bytes. "%s" and "%d"
// are filled in by Print (console.h).

namespace sheetconv {

// ファイル名：%s\n
inline constexpr char MsgSheetName[] = "\x83t\x83@\x83\x43\x83\x8B\x96\xBC\x81\x46%s\n";
// コンバートをします。\n
inline constexpr char MsgConverting[] =
    "\x83R\x83\x93\x83o\x81[\x83g\x82\xF0\x82\xB5\x82\xDC\x82\xB7\x81\x42\n";
// ConvertComplete!!\n\n
inline constexpr char MsgComplete[] = "ConvertComplete!!\n\n";
// 処理を終了します\n
inline constexpr char MsgStop[] = "\x8F\x88\x97\x9D\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\n";
// ファイル[%s]の読み込み失敗しました。\n
inline constexpr char MsgSheetReadFailed[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD\x81\x42\n";
// ファイル[%s]が見つかりません。\n
inline constexpr char MsgOutputNotFound[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\x81\x42\n";

// Messages for the failures the converters report beyond the two above.

// ファイル[%s]の%d行目に%d番目の項目がありません。\n  (sheet, sheet line, field number)
inline constexpr char MsgMissingField[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC%d\x8Ds\x96\xDA\x82\xC9%d\x94\xD4\x96\xDA\x82\xCC\x8D\x80"
    "\x96\xDA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
// ファイル[%s]は%d行目で終わっていて、%d番目のデータ行がありません。\n
// (sheet, its last sheet line, the data line that was needed, counted from 1)
inline constexpr char MsgSheetEndsEarly[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCD%d\x8Ds\x96\xDA\x82\xC5\x8FI\x82\xED\x82\xC1\x82\xC4\x82"
    "\xA2\x82\xC4\x81\x41%d\x94\xD4\x96\xDA\x82\xCC\x83\x66\x81[\x83^\x8Ds\x82\xAA\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
// ファイル[%s]の%d番目のデータ行はシートの先頭より前になります。\n
// (sheet, the data line that was asked for, counted from 1: 0 or less)
inline constexpr char MsgLineBeforeStart[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC%d\x94\xD4\x96\xDA\x82\xCC\x83\x66\x81[\x83^\x8Ds\x82\xCD"
    "\x83V\x81[\x83g\x82\xCC\x90\xE6\x93\xAA\x82\xE6\x82\xE8\x91O\x82\xC9\x82\xC8\x82\xE8\x82\xDC"
    "\x82\xB7\x81\x42\n";
// ファイル[%s]のデータ行が多すぎます（最大%d行）。\n
inline constexpr char MsgTooManyLines[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC\x83\x66\x81[\x83^\x8Ds\x82\xAA\x91\xBD\x82\xB7\x82\xAC"
    "\x82\xDC\x82\xB7\x81i\x8D\xC5\x91\xE5%d\x8Ds\x81j\x81\x42\n";
// ファイル[%s]の読み込み中にエラーが発生しました。\n
inline constexpr char MsgSheetReadError[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\x82\xC9\x83G\x83"
    "\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n";
// ファイル[%s]を先頭から読み直せません。\n
inline constexpr char MsgSheetRewindFailed[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xF0\x90\xE6\x93\xAA\x82\xA9\x82\xE7\x93\xC7\x82\xDD\x92\xBC"
    "\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
// ファイル[%s]が読み込みの途中で変わりました。\n
inline constexpr char MsgSheetChanged[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xCC\x93r\x92\x86\x82"
    "\xC5\x95\xCF\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42\n";
// ファイル[%s]の書き込みに失敗しました。\n
inline constexpr char MsgWriteFailed[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n";
// 出力ファイル[%s]はシートファイル[%s]と同じファイルなので書き込みません。\n
// (output, sheet)
inline constexpr char MsgOutputIsSheet[] =
    "\x8Fo\x97\xCD\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCD\x83V\x81[\x83g\x83t\x83@\x83\x43\x83\x8B[%s]\x82"
    "\xC6\x93\xAF\x82\xB6\x83t\x83@\x83\x43\x83\x8B\x82\xC8\x82\xCC\x82\xC5\x8F\x91\x82\xAB\x8D\x9E\x82\xDD"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
// 出力ファイル[%s]は標準出力と同じファイルなので書き込みません（メッセージがデータに混ざるため）。\n
inline constexpr char MsgOutputIsConsole[] =
    "\x8Fo\x97\xCD\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCD\x95W\x8F\x80\x8Fo\x97\xCD\x82\xC6\x93\xAF\x82\xB6"
    "\x83t\x83@\x83\x43\x83\x8B\x82\xC8\x82\xCC\x82\xC5\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xDC\x82\xB9\x82"
    "\xF1\x81i\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xAA\x83\x66\x81[\x83^\x82\xC9\x8D\xAC\x82\xB4\x82\xE9\x82"
    "\xBD\x82\xDF\x81j\x81\x42\n";
// メモリが足りません。\n
inline constexpr char MsgOutOfMemory[] =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n";
// 使い方：%s シートファイル 出力ファイル\n  (the program's name)
inline constexpr char MsgUsage[] =
    "\x8Eg\x82\xA2\x95\xFB\x81\x46%s \x83V\x81[\x83g\x83t\x83@\x83\x43\x83\x8B \x8Fo\x97\xCD\x83t\x83@"
    "\x83\x43\x83\x8B\n";

// The format texts' byte counts, line breaks and placeholders included.
static_assert(sizeof(MsgSheetName) - 1 == 15);
static_assert(sizeof(MsgConverting) - 1 == 21);
static_assert(sizeof(MsgComplete) - 1 == 19);
static_assert(sizeof(MsgStop) - 1 == 17);
static_assert(sizeof(MsgSheetReadFailed) - 1 == 37);
static_assert(sizeof(MsgOutputNotFound) - 1 == 31);
static_assert(sizeof(MsgOutputIsSheet) - 1 == 73);
static_assert(sizeof(MsgOutputIsConsole) - 1 == 97);

// The question file dump (Converter::DumpQuestionFile): per record a rule, seven labelled
// values and a closing rule.

// ==========================\n  (26 equals signs)
inline constexpr char MsgDumpRule[] = "==========================\n";
// 番　号：%d\n  (the record number)
inline constexpr char MsgDumpNumber[] = "\x94\xD4\x81@\x8D\x86\x81\x46%d\n";
// 問　題：%s\n
inline constexpr char MsgDumpQuestion[] = "\x96\xE2\x81@\x91\xE8\x81\x46%s\n";
// ヒント：%s\n
inline constexpr char MsgDumpHint[] = "\x83q\x83\x93\x83g\x81\x46%s\n";
// 答え１：%s\n
inline constexpr char MsgDumpAnswer1[] = "\x93\x9A\x82\xA6\x82P\x81\x46%s\n";
// 答え２：%s\n
inline constexpr char MsgDumpAnswer2[] = "\x93\x9A\x82\xA6\x82Q\x81\x46%s\n";
// 答え３：%s\n
inline constexpr char MsgDumpAnswer3[] = "\x93\x9A\x82\xA6\x82R\x81\x46%s\n";
// 答え４：%s\n
inline constexpr char MsgDumpAnswer4[] = "\x93\x9A\x82\xA6\x82S\x81\x46%s\n";
/// The seven labels in printing order: the number, then the six texts of a record.
inline constexpr const char* const MsgDumpLabels[7] = {MsgDumpNumber,  MsgDumpQuestion, MsgDumpHint,
                                                       MsgDumpAnswer1, MsgDumpAnswer2,  MsgDumpAnswer3,
                                                       MsgDumpAnswer4};
// ==========================\n\n  (26 equals signs, then an empty line)
inline constexpr char MsgDumpEnd[] = "==========================\n\n";

// ファイル[%s]はレコード数を読み終える前に終わっています。\n  (file)
inline constexpr char MsgDumpCountTruncated[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCD\x83\x8C\x83R\x81[\x83h\x90\x94\x82\xF0\x93\xC7\x82\xDD\x8FI"
    "\x82\xA6\x82\xE9\x91O\x82\xC9\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\n";
// ファイル[%s]は%d番目のレコードを読み終える前に終わっています。\n  (file, record from 1)
inline constexpr char MsgDumpRecordTruncated[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCD%d\x94\xD4\x96\xDA\x82\xCC\x83\x8C\x83R\x81[\x83h\x82\xF0"
    "\x93\xC7\x82\xDD\x8FI\x82\xA6\x82\xE9\x91O\x82\xC9\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB7\x81\x42\n";
// ファイル[%s]の%d番目のレコードにある文字列の長さ%dが0から%dの範囲を外れています。\n
// (file, record from 1, the length read, the longest text a buffer holds)
inline constexpr char MsgDumpBadLength[] =
    "\x83t\x83@\x83\x43\x83\x8B[%s]\x82\xCC%d\x94\xD4\x96\xDA\x82\xCC\x83\x8C\x83R\x81[\x83h\x82\xC9"
    "\x82\xA0\x82\xE9\x95\xB6\x8E\x9A\x97\xF1\x82\xCC\x92\xB7\x82\xB3%d\x82\xAA\x30\x82\xA9\x82\xE7"
    "%d\x82\xCC\x94\xCD\x88\xCD\x82\xF0\x8AO\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\n";

// Each label takes 8 bytes before its placeholder; with the placeholder and the line
// break a label line's format is 11 bytes.
static_assert(sizeof(MsgDumpRule) - 1 == 27);
static_assert(sizeof(MsgDumpNumber) - 1 == 11);
static_assert(sizeof(MsgDumpQuestion) - 1 == 11);
static_assert(sizeof(MsgDumpHint) - 1 == 11);
static_assert(sizeof(MsgDumpAnswer1) - 1 == 11);
static_assert(sizeof(MsgDumpAnswer2) - 1 == 11);
static_assert(sizeof(MsgDumpAnswer3) - 1 == 11);
static_assert(sizeof(MsgDumpAnswer4) - 1 == 11);
static_assert(sizeof(MsgDumpEnd) - 1 == 28);

}  // namespace sheetconv
