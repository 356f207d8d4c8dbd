/*
 * Runs the writer over the loaded lines, into a file or into memory, and hands it those lines one
 * at a time. Before a sheet is loaded LineCount is 0, so TakeLine refuses every index. Failures
 * are printed where they are found and travel back as false.
 */
#include "frame/converter.h"

#include <cstring>

#include "frame/console.h"
#include "frame/messages.h"

namespace sheetconv {

bool Converter::WriteOutput(const char* outputPath) {
  Output out;
  switch (out.Open(outputPath, sheetId_)) {
    case OutputFile::Status::Opened:
      break;
    case OutputFile::Status::CannotCreate:
      Print(MsgOutputNotFound, {outputPath});
      return false;
    case OutputFile::Status::IsSheet:
      Print(MsgOutputIsSheet, {outputPath, sheetName_});
      return false;
    case OutputFile::Status::IsConsole:
      Print(MsgOutputIsConsole, {outputPath});
      return false;
  }
  // The writer has already printed its reason, so the output is dropped without another message.
  if (!writer_(*this, out)) {
    out.Discard();
    return false;
  }
  if (!out.Close()) {
    Print(MsgWriteFailed, {outputPath});
    return false;
  }
  return true;
}

bool Converter::WriteOutputToMemory(std::string& bytes) {
  Output out;
  bool written = writer_(*this, out);
  // Assigned even when the writer failed, so check the result before using bytes.
  bytes = out.Memory();
  return written;
}

bool Converter::TakeLine(int index, SheetLine& line) const {
  if (index < 0) {
    Print(MsgLineBeforeStart, {sheetName_, index + 1});
    return false;
  }
  if (index >= LineCount) {
    Print(MsgSheetEndsEarly, {sheetName_, static_cast<long long>(sheetLines_), index + 1});
    return false;
  }
  const auto k = static_cast<std::size_t>(index);
  // The line points into the line buffer and at sheetName_, so it must not outlive this
  // converter's loaded sheet.
  line = SheetLine(std::string_view(Lines[k], info_[k].length), info_[k].sheetLine, &sheetName_);
  return true;
}

std::uint32_t Converter::SheetLineNumber(int index) const {
  // Sheet lines count from 1, which leaves 0 to mean no such line.
  if (index < 0 || index >= LineCount) return 0;
  return info_[static_cast<std::size_t>(index)].sheetLine;
}

void Converter::SetSheetPath(const char* path) {
  std::size_t length = 0;
  while (length < sizeof SheetPath - 1 && path[length] != '\0') ++length;
  std::memcpy(SheetPath, path, length);
  SheetPath[length] = '\0';
}

bool CopyInt16Fields(SheetLine& line, int count, Output& out) {
  // Words go straight into the output buffer, a bounded number at a time: count comes
  // from the sheet and may be far more than the line holds.
  constexpr int kChunk = 256;
  // A count of 600 goes out as 256, 256 and 88 words; zero or less writes nothing and succeeds.
  while (count > 0) {
    const int words = count < kChunk ? count : kChunk;
    char* room = out.Room(2 * static_cast<std::size_t>(words));
    const int taken = line.Int16Words(words, room);
    // Advances by the words taken, not those asked for, so a short line still leaves its existing
    // fields in out.
    out.Advance(2 * static_cast<std::size_t>(taken));
    if (taken < words) return false;
    count -= words;
  }
  return true;
}

void FillPair(std::int32_t* pair) {
  pair[0] = 100;
  pair[1] = 200;
}

}  // namespace sheetconv
