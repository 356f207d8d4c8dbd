#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace sheetconv {

/// The longest line, in bytes, that a checked text may hold (17 two-byte characters).
inline constexpr std::size_t MaxLineBytes = 34;

// 文字列：%s\n%d分文字オーバー\n  (the over-long line, its excess in two-byte characters)
inline constexpr char MsgWidthOver[] =
    "\x95\xB6\x8E\x9A\x97\xF1\x81\x46%s\n%d\x95\xAA\x95\xB6\x8E\x9A\x83I\x81[\x83o\x81[\n";
// 何か入力してエンターを押してください。  (no line break: the answer is typed after it)
inline constexpr char MsgPressEnter[] =
    "\x89\xBD\x82\xA9\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x83G\x83\x93\x83^\x81[\x82\xF0\x89\x9F\x82\xB5"
    "\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
static_assert(sizeof(MsgWidthOver) - 1 == 28);
static_assert(sizeof(MsgPressEnter) - 1 == 38);

/// Waits for one word on input and discards it: white space (blank, tab, line break,
/// carriage return, vertical tab, form feed) is skipped first, so an empty line does
/// not end the wait; the word is read to its end whatever its length, and the white
/// space after it stays unread. Returns false, at once, when input is at its end or
/// cannot be read before a word is found.
bool WaitForWord(std::FILE* input);

/// Checks every line of text (the runs between 0x0A bytes) against MaxLineBytes. For
/// each longer line, in text order, prints MsgWidthOver with the line and
/// (length - MaxLineBytes) / 2, then MsgPressEnter, makes both visible and waits for a
/// word on input. Only reads text.
void CheckLineWidth(std::string_view text, std::FILE* input);

}  // namespace sheetconv
