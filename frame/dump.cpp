#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "frame/console.h"
#include "frame/converter.h"
#include "frame/messages.h"

namespace sheetconv {
namespace {

/// How a read from the question file went.
enum class Read { Done, Ended, Failed };

/// The question file, open for binary reading; closed when this goes.
class QuestionFile {
 public:
  explicit QuestionFile(const char* path) : file_(std::fopen(path, "rb")) {}
  ~QuestionFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  QuestionFile(const QuestionFile&) = delete;
  QuestionFile& operator=(const QuestionFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  /// Reads exactly size bytes into to; got tells how many arrived.
  Read Bytes(char* to, std::size_t size, std::size_t& got) {
    got = size == 0 ? 0 : std::fread(to, 1, size, file_);
    if (got == size) return Read::Done;
    return std::ferror(file_) ? Read::Failed : Read::Ended;
  }

  /// Reads a signed 16-bit little-endian value; got tells how many bytes arrived.
  Read Int16(std::int16_t& value, std::size_t& got) {
    unsigned char bytes[2] = {};
    Read read = Bytes(reinterpret_cast<char*>(bytes), sizeof bytes, got);
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
    return read;
  }

  Read Int16(std::int16_t& value) {
    std::size_t got = 0;
    return Int16(value, got);
  }

 private:
  std::FILE* file_;
};

constexpr std::size_t kTextCount = 6;  // question, hint, four answers

/// One record as read; each text NUL-terminated in its buffer.
struct QuestionRecord {
  std::int16_t number = 0;
  std::array<std::array<char, LineBufferSize>, kTextCount> texts{};
  std::int16_t extra1 = 0;
  std::int16_t extra2 = 0;
};

/// What reading a record found wrong, beyond the read itself.
struct RecordFault {
  bool badLength = false;
  std::int16_t length = 0;
};

/// Reads a whole record into record, its text buffers cleared first. A length outside
/// 0 to LineBufferSize - 1 stops the read with fault set and the file left after it.
Read ReadRecord(QuestionFile& file, QuestionRecord& record, RecordFault& fault) {
  for (auto& text : record.texts) text.fill('\0');
  if (Read read = file.Int16(record.number); read != Read::Done) return read;
  for (auto& text : record.texts) {
    std::int16_t length = 0;
    if (Read read = file.Int16(length); read != Read::Done) return read;
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      fault = {true, length};
      return Read::Done;
    }
    std::size_t got = 0;
    if (Read read = file.Bytes(text.data(), static_cast<std::size_t>(length), got); read != Read::Done) {
      return read;
    }
  }
  if (Read read = file.Int16(record.extra1); read != Read::Done) return read;
  return file.Int16(record.extra2);
}

/// A text as printed: its bytes up to the first NUL.
std::string_view Printed(const std::array<char, LineBufferSize>& text) {
  std::string_view bytes(text.data(), text.size());
  return bytes.substr(0, bytes.find('\0'));
}

void PrintRecord(const QuestionRecord& record) {
  Print(MsgDumpRule);
  Print(MsgDumpLabels[0], {static_cast<int>(record.number)});
  for (std::size_t k = 0; k < kTextCount; ++k) Print(MsgDumpLabels[k + 1], {Printed(record.texts[k])});
  Print(MsgDumpEnd);
}

}  // namespace

void Converter::DumpQuestionFile(const char* path) {
  QuestionFile file(path);
  if (!file.IsOpen()) {
    Print(MsgSheetReadFailed, {path});
    return;
  }
  std::int16_t recordCount = 0;
  std::size_t got = 0;
  switch (file.Int16(recordCount, got)) {
    case Read::Done:
      break;
    case Read::Ended:  // an empty file holds no record
      if (got != 0) Print(MsgDumpCountTruncated, {path});
      return;
    case Read::Failed:  // opened but unreadable from its first byte: a directory
      Print(got == 0 ? MsgSheetReadFailed : MsgSheetReadError, {path});
      return;
  }
  QuestionRecord record;
  for (int index = 0; index < recordCount; ++index) {
    RecordFault fault;
    Read read = ReadRecord(file, record, fault);
    if (read == Read::Failed) {
      Print(MsgSheetReadError, {path});
      return;
    }
    if (read == Read::Ended) {
      Print(MsgDumpRecordTruncated, {path, index + 1});
      return;
    }
    if (fault.badLength) {
      Print(MsgDumpBadLength, {path, index + 1, static_cast<int>(fault.length),
                               static_cast<int>(LineBufferSize - 1)});
      return;
    }
    PrintRecord(record);
  }
}

}  // namespace sheetconv
