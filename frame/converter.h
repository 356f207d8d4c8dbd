#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/fields.h"
#include "frame/output.h"
#include "frame/store.h"

namespace sheetconv {

class Converter;

/// A program's writer: walks the loaded lines and writes its layout into out. On a
/// missing line or field it has printed why and returns false.
using Writer = bool (*)(Converter& converter, Output& out);

/// The object of one run: the loaded sheet and the operations on it.
class Converter {
 public:
  Converter(BlankLinePolicy policy, Writer writer) : policy_(policy), writer_(writer) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  /// The line table: LineCount entries, each a LineBufferSize buffer holding one kept
  /// sheet line with its line break (where it has one) and a terminating NUL.
  char** Lines = nullptr;
  std::int16_t LineCount = 0;
  /// A copy of the sheet path; filled by SetSheetPath in checkedtextrecordconv only.
  char SheetPath[256] = {};

  /// Loads the sheet at path. False, with the reason printed, when it cannot be read.
  bool LoadSheet(const char* path);
  /// Loads sheet bytes held in memory as if they were the file called name, read in
  /// chunks of chunkSize bytes (0: all at once).
  bool LoadSheetFromMemory(std::string_view bytes, const char* name, std::size_t chunkSize = 0);

  /// Creates the output file, runs the program's writer and closes the file. False,
  /// with the reason printed, when any of it fails; the output path then holds what
  /// it held before.
  bool WriteOutput(const char* outputPath);
  /// Runs the program's writer into memory.
  bool WriteOutputToMemory(std::string& bytes);

  /// Kept line index with its fields ready to cut. False, with a message naming the
  /// sheet, when the sheet has no such line.
  bool TakeLine(int index, SheetLine& line) const;

  /// Number of the physical sheet line (from 1) that kept line index came from.
  std::uint32_t SheetLineNumber(int index) const;
  /// The sheet's path as given to LoadSheet, for messages.
  const std::string& SheetName() const { return sheetName_; }

  /// Copies path into SheetPath, at most its first 255 bytes.
  void SetSheetPath(const char* path);

  /// Prints every record of the question file at path under its labels. Reads no field
  /// and needs no loaded sheet. A file that cannot be opened or read, a text length
  /// outside 0 to LineBufferSize - 1 or a file that ends inside a record stops the
  /// dump with a message naming the file (and the record); records printed stay.
  void DumpQuestionFile(const char* path);

 private:
  class Stream;
  bool Load(Stream& stream);

  struct LineInfo {
    std::uint32_t sheetLine;
    std::uint16_t length;
  };

  /// The count pass: reads stream to its end and stores in count how many of its lines
  /// are kept. False, with the reason printed, when that is more than MaxLineCount or
  /// the sheet cannot be read.
  bool CountKeptLines(Stream& stream, int& count) const;
  /// The copy pass: rewinds stream and reads each kept line straight into the next of
  /// the lines buffers of table, with its number and length into info; stores in
  /// lastSheetLine the number of the last physical line read. False, with the reason
  /// printed, when the sheet cannot be read again or no longer has that many kept lines.
  bool CopyKeptLines(Stream& stream, char** table, LineInfo* info, std::size_t lines,
                     std::uint32_t& lastSheetLine) const;

  BlankLinePolicy policy_;
  Writer writer_;
  std::string sheetName_;
  FileId sheetId_;  // the loaded sheet file, which no output may overwrite
  std::uint32_t sheetLines_ = 0;  // physical lines read, for "the sheet ends at line n"
  Store store_;  // the line buffers, Lines and info_
  LineInfo* info_ = nullptr;
};

/// Takes the next count fields of line by the 16-bit integer field rule and writes
/// each as a word. False, with the missing field printed, when the line runs out.
bool CopyInt16Fields(SheetLine& line, int count, Output& out);

/// Stores 100 into pair[0] and 200 into pair[1].
void FillPair(std::int32_t* pair);

}  // namespace sheetconv
