#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  explicit Stream(int fd) : fd_(fd), chunk_(new (std::nothrow) unsigned char[kChunkSize]) {}
  /// bytes in windows of chunkSize bytes (0: all at once), as if read in chunks.
  Stream(std::string_view bytes, std::size_t chunkSize)
      : memory_(bytes), memoryChunk_(chunkSize == 0 ? bytes.size() : chunkSize) {}

  bool Ready() const { return fd_ < 0 || chunk_ != nullptr; }
  bool Failed() const { return failed_; }
  bool ReadAnything() const { return readAnything_; }

  /// Reads the next piece: bytes up to and including an LF, at most
  /// LineBufferSize - 1 of them. Returns its length; 0 at the end of the sheet. With
  /// Copy the piece and a NUL go into piece (LineBufferSize bytes); without, only
  /// its first byte goes into piece[0], which is all the filter looks at.
  template <bool Copy>
  std::size_t ReadPiece(char* piece) {
    std::size_t n = 0;
    while (n < kPieceSize) {
      if (position_ == size_ && !Refill()) break;
      // The bytes before the next CR or 0x1A of the chunk need no translation: take
      // them up to the first LF, as far as the piece has room.
      if (nextCr_ < position_) nextCr_ = Find('\r');
      if (nextSub_ < position_) nextSub_ = Find(0x1A);
      const std::size_t plainEnd = std::min({size_, position_ + (kPieceSize - n), nextCr_, nextSub_});
      const unsigned char* start = data_ + position_;
      const void* lf = std::memchr(start, '\n', plainEnd - position_);
      const std::size_t span =
          lf != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) + 1
                        : plainEnd - position_;
      if constexpr (Copy) {
        std::memcpy(piece + n, start, span);
      } else if (n == 0 && span != 0) {
        piece[0] = static_cast<char>(start[0]);
      }
      n += span;
      position_ += span;
      if (lf != nullptr) break;
      if (n == kPieceSize || position_ == size_) continue;
      // The next byte is the chunk's next CR or 0x1A.
      if (data_[position_] == 0x1A) {
        ended_ = true;
        break;
      }
      // A CR: dropped when an LF follows, else an ordinary byte.
      ++position_;
      if (position_ == size_ && !Refill()) {
        Put<Copy>(piece, n, '\r');
        break;
      }
      if (data_[position_] == '\n') {
        ++position_;
        Put<Copy>(piece, n, '\n');
        break;
      }
      Put<Copy>(piece, n, '\r');
    }
    if constexpr (Copy) piece[n] = '\0';
    return n;
  }

  bool Rewind() {
    ended_ = failed_ = false;
    size_ = position_ = memoryOffset_ = 0;
    return fd_ < 0 || lseek(fd_, 0, SEEK_SET) == 0;
  }

 private:
  static constexpr std::size_t kChunkSize = 1 << 16;
  static constexpr std::size_t kPieceSize = LineBufferSize - 1;

  template <bool Copy>
  static void Put(char* piece, std::size_t& n, char c) {
    if (Copy || n == 0) piece[n] = c;
    ++n;
  }

  /// Offset of the chunk's first byte c from position_ on, or size_.
  std::size_t Find(int c) const {
    const void* found = std::memchr(data_ + position_, c, size_ - position_);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data_) : size_;
  }

  /// Reads the next chunk; false at the end of the sheet or on a read error.
  bool Refill() {
    if (ended_) return false;
    if (fd_ < 0) {
      data_ = reinterpret_cast<const unsigned char*>(memory_.data()) + memoryOffset_;
      size_ = std::min(memoryChunk_, memory_.size() - memoryOffset_);
      memoryOffset_ += size_;
    } else {
      ssize_t n;
      do {
        n = read(fd_, chunk_.get(), kChunkSize);
      } while (n < 0 && errno == EINTR);
      if (n < 0) failed_ = true;
      data_ = chunk_.get();
      size_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    position_ = 0;
    if (size_ == 0) {
      ended_ = true;
      return false;
    }
    readAnything_ = true;
    nextCr_ = Find('\r');
    nextSub_ = Find(0x1A);
    return true;
  }

  int fd_ = -1;
  std::unique_ptr<unsigned char[]> chunk_;
  std::string_view memory_;
  std::size_t memoryChunk_ = 0;
  std::size_t memoryOffset_ = 0;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::size_t nextCr_ = 0;   // offset of the chunk's next CR at or after position_, or size_
  std::size_t nextSub_ = 0;  // the same for 0x1A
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
  // Opened without waiting for a writer: a FIFO or socket, which could not be read
  // twice anyway, is refused at once instead of blocking the run. A device is read
  // as usual, waiting for its bytes; a regular file never waits either way.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat sheet {};
  if (fd < 0 || fstat(fd, &sheet) != 0 || S_ISFIFO(sheet.st_mode) || S_ISSOCK(sheet.st_mode) ||
      (!S_ISREG(sheet.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    if (fd >= 0) close(fd);
    Print(MsgSheetReadFailed, {path});
    return false;
  }
  if (S_ISREG(sheet.st_mode)) sheetId_ = {sheet.st_dev, sheet.st_ino, true};
  Stream stream(fd);
  bool loaded = Load(stream);
  close(fd);
  return loaded;
}

bool Converter::LoadSheetFromMemory(std::string_view bytes, const char* name, std::size_t chunkSize) {
  sheetName_ = name;
  Stream stream(bytes, chunkSize);
  return Load(stream);
}

bool Converter::CountKeptLines(Stream& stream, int& count) const {
  char piece[LineBufferSize];
  count = 0;
  while (stream.ReadPiece<false>(piece) != 0) {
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
  return true;
}

bool Converter::CopyKeptLines(Stream& stream, char** table, LineInfo* info, std::size_t lines,
                              std::uint32_t& lastSheetLine) const {
  if (!stream.Rewind()) {
    Print(MsgSheetRewindFailed, {sheetName_});
    return false;
  }
  // Each piece is read straight into the next free line buffer; a piece that is
  // dropped is overwritten by the next one.
  char piece[LineBufferSize];
  std::size_t copied = 0;
  std::uint32_t sheetLine = 1;
  lastSheetLine = 0;
  for (;;) {
    char* target = copied < lines ? table[copied] : piece;
    std::size_t n = stream.ReadPiece<true>(target);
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
  return true;
}

bool Converter::Load(Stream& stream) {
  if (!stream.Ready()) {
    Print(MsgOutOfMemory);
    return false;
  }
  int count = 0;
  if (!CountKeptLines(stream, count)) return false;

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

  std::uint32_t lastSheetLine = 0;
  if (!CopyKeptLines(stream, table, info, lines, lastSheetLine)) return false;

  store_ = std::move(store);
  info_ = info;
  Lines = table;
  LineCount = static_cast<std::int16_t>(count);
  sheetLines_ = lastSheetLine;
  return true;
}

}  // namespace sheetconv
