#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "frame/littleendian.h"
#include "frame/outputfile.h"

namespace sheetconv {

/// The output of a writer: little-endian words and counted texts, written front to
/// back into memory or, once Open has succeeded, through a buffer into a file.
class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  /// Opens the output file at path (see OutputFile); sheet is the loaded sheet's identity.
  OutputFile::Status Open(const char* path, FileId sheet);

  void Word(std::uint16_t value) {
    Reserve(2);
    StoreLE16(buffer_.get() + size_, value);
    size_ += 2;
  }
  void Word32(std::uint32_t value);
  /// Makes room for `bytes` more and returns where they go, for a caller that writes
  /// them in place; they count as written once Advance is called.
  char* Room(std::size_t bytes) {
    Reserve(bytes);
    return buffer_.get() + size_;
  }
  /// Counts the first `bytes` of the last Room as written.
  void Advance(std::size_t bytes) { size_ += bytes; }
  void Bytes(std::string_view bytes);
  /// A 16-bit length equal to the text's length, then the text.
  void PrefixedString(std::string_view text);
  /// A 16-bit length that counts a terminating NUL, then the text and the NUL.
  /// Inline, with one reservation for all three: it runs for every text of a record.
  void PrefixedZString(std::string_view text) {
    const std::size_t size = text.size();
    Reserve(size + 3);
    char* const to = buffer_.get() + size_;
    StoreLE16(to, static_cast<std::uint16_t>(size + 1));
    text.copy(to + 2, size);
    to[2 + size] = '\0';
    size_ += size + 3;
  }

  /// Writes out what is buffered and makes the file the output. False when any
  /// write or the close failed; the path then holds what it held before. In memory
  /// it only returns true.
  bool Close();
  /// Drops what was written: the path keeps what it held before.
  void Discard();

  /// Everything written, when the output is in memory.
  std::string_view Memory() const { return {buffer_.get(), size_}; }

 private:
  /// Makes room for bytes more: writes the buffer out (a file written as it goes) or
  /// grows it (memory, or a file rewritten in place at Close).
  void Reserve(std::size_t bytes) {
    if (capacity_ - size_ < bytes) MakeRoom(bytes);
  }
  void MakeRoom(std::size_t bytes);
  void Flush();

  OutputFile file_;
  /// True while the buffer goes to file_ whenever it is full (rather than being held
  /// whole, in memory or for a file rewritten in place at Close).
  bool Streaming() const { return toFile_ && !file_.Deferred(); }

  bool toFile_ = false;  // Open succeeded: the bytes end up in file_
  /// Replaces the buffer by one of capacity bytes that holds what was written. Its
  /// room is left uninitialised, so pages never written are never touched.
  void Grow(std::size_t capacity);

  std::unique_ptr<char[]> buffer_;  // bytes 0 to size_ are written; the rest is room
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace sheetconv
