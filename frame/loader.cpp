#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "frame/console.h"
#include "frame/converter.h"
#include "frame/messages.h"

namespace sheetconv {

/// The sheet's bytes, read in large chunks, with the reading translation: CR LF reads
/// as LF, any other CR is an ordinary byte, and the first 0x1A ends the sheet.
class Converter::Stream {
 public:
  explicit Stream(std::FILE* file) : file_(file), chunk_(new(std::nothrow) unsigned char[kChunkSize]) {}
  explicit Stream(std::string_view bytes) : memory_(bytes) { Rewind(); }

  bool Ready() const { return file_ == nullptr || chunk_ != nullptr; }
  bool Failed() const { return failed_; }
  bool ReadAnything() const { return readAnything_; }

  /// Reads the next piece into piece (LineBufferSize bytes): bytes up to and including
  /// an LF, at most LineBufferSize - 1 of them, then a NUL. Returns its length; 0 at
  /// the end of the sheet.
  std::size_t ReadPiece(char* piece) {
    std::size_t n = 0;
    while (n < LineBufferSize - 1) {
      if (position_ == size_ && !Refill()) break;
      // Copy the plain run up to the next LF, CR or 0x1A at once.
      const unsigned char* start = data_ + position_;
      std::size_t window = std::min(size_ - position_, LineBufferSize - 1 - n);
      const void* lf = std::memchr(start, '\n', window);
      std::size_t span = lf != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) + 1 : window;
      std::size_t plain = std::min(Find(start, '\r', span), Find(start, 0x1A, span));
      std::memcpy(piece + n, start, plain);
      n += plain;
      position_ += plain;
      if (plain == span) {
        if (lf != nullptr) break;
        continue;
      }
      if (data_[position_] == 0x1A) {
        ended_ = true;
        break;
      }
      // A CR: dropped when an LF follows, else an ordinary byte.
      ++position_;
      if (position_ == size_ && !Refill()) {
        piece[n++] = '\r';
        break;
      }
      if (data_[position_] == '\n') {
        ++position_;
        piece[n++] = '\n';
        break;
      }
      piece[n++] = '\r';
    }
    piece[n] = '\0';
    return n;
  }

  bool Rewind() {
    ended_ = false;
    failed_ = false;
    if (file_ == nullptr) {
      data_ = reinterpret_cast<const unsigned char*>(memory_.data());
      size_ = memory_.size();
      position_ = 0;
      return true;
    }
    size_ = position_ = 0;
    return std::fseek(file_, 0, SEEK_SET) == 0;
  }

 private:
  static constexpr std::size_t kChunkSize = 1 << 16;

  /// Offset of the first byte c in the first size bytes of start, or size.
  static std::size_t Find(const unsigned char* start, int c, std::size_t size) {
    const void* found = std::memchr(start, c, size);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - start) : size;
  }

  bool Refill() {
    if (ended_ || file_ == nullptr) return false;
    size_ = std::fread(chunk_.get(), 1, kChunkSize, file_);
    data_ = chunk_.get();
    position_ = 0;
    if (size_ == 0) {
      if (std::ferror(file_)) failed_ = true;
      ended_ = true;
      return false;
    }
    readAnything_ = true;
    return true;
  }

  std::FILE* file_ = nullptr;
  std::unique_ptr<unsigned char[]> chunk_;
  std::string_view memory_;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool readAnything_ = false;
};

namespace {

bool IsKept(const char* piece, BlankLinePolicy policy) {
  if (piece[0] == '#') return false;
  return !(policy == BlankLinePolicy::SkipBlankLines && piece[0] == '\n');
}

}  // namespace

bool Converter::LoadSheet(const char* path) {
  sheetName_ = path;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    Print(MsgSheetReadFailed, {path});
    return false;
  }
  struct stat sheet {};
  if (fstat(fileno(file), &sheet) == 0 && S_ISREG(sheet.st_mode)) sheetId_ = {sheet.st_dev, sheet.st_ino, true};
  Stream stream(file);
  bool loaded = Load(stream);
  std::fclose(file);
  return loaded;
}

bool Converter::LoadSheetFromMemory(std::string_view bytes, const char* name) {
  sheetName_ = name;
  Stream stream(bytes);
  return Load(stream);
}

bool Converter::Load(Stream& stream) {
  if (!stream.Ready()) {
    Print(MsgOutOfMemory);
    return false;
  }
  char piece[LineBufferSize];

  // Count pass.
  int count = 0;
  while (stream.ReadPiece(piece) != 0) {
    if (!IsKept(piece, policy_)) continue;
    if (++count > MaxLineCount) {
      Print(MsgTooManyLines, {sheetName_, MaxLineCount});
      return false;
    }
  }
  if (stream.Failed()) {
    // A path that opens but cannot be read at all (a directory) is a sheet that
    // cannot be opened.
    Print(stream.ReadAnything() ? MsgSheetReadError : MsgSheetReadFailed, {sheetName_});
    return false;
  }

  // One block: the line buffers, then the table, then what is known of each line.
  const auto lines = static_cast<std::size_t>(count);
  const std::size_t tableAt = lines * LineBufferSize;
  const std::size_t infoAt = tableAt + lines * sizeof(char*);
  Store store;
  if (!store.Allocate(infoAt + lines * sizeof(LineInfo))) {
    Print(MsgOutOfMemory);
    return false;
  }
  char** table = new (store.Data() + tableAt) char*[lines];
  LineInfo* info = new (store.Data() + infoAt) LineInfo[lines];
  for (std::size_t k = 0; k < lines; ++k) table[k] = store.Data() + k * LineBufferSize;

  if (!stream.Rewind()) {
    Print(MsgSheetRewindFailed, {sheetName_});
    return false;
  }

  // Copy pass: each piece is read straight into the next free line buffer; a piece
  // that is dropped is overwritten by the next one.
  std::size_t copied = 0;
  std::uint32_t sheetLine = 1;
  std::uint32_t lastSheetLine = 0;
  for (;;) {
    char* target = copied < lines ? table[copied] : piece;
    std::size_t n = stream.ReadPiece(target);
    if (n == 0) break;
    lastSheetLine = sheetLine;
    if (IsKept(target, policy_)) {
      if (copied == lines) {
        Print(MsgSheetChanged, {sheetName_});
        return false;
      }
      const void* nul = std::memchr(target, '\0', n);
      std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - target) : n;
      info[copied] = {sheetLine, static_cast<std::uint16_t>(length)};
      ++copied;
    }
    if (target[n - 1] == '\n') ++sheetLine;
  }
  if (stream.Failed()) {
    Print(MsgSheetReadError, {sheetName_});
    return false;
  }
  if (copied != lines) {
    Print(MsgSheetChanged, {sheetName_});
    return false;
  }

  store_ = std::move(store);
  info_ = info;
  Lines = table;
  LineCount = static_cast<std::int16_t>(count);
  sheetLines_ = lastSheetLine;
  return true;
}

}  // namespace sheetconv
