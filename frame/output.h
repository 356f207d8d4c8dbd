#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace sheetconv {

/// The output of a writer: little-endian words and counted texts, written front to
/// back into memory or, once Open has succeeded, through a buffer into a file.
class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  /// Creates (or replaces) the file at path, mode "wb". False when it cannot be created.
  bool Open(const char* path);

  void Word(std::uint16_t value) {
    Reserve(2);
    const char bytes[2] = {static_cast<char>(value & 0xFFu), static_cast<char>(value >> 8)};
    std::memcpy(buffer_.data() + size_, bytes, 2);
    size_ += 2;
  }
  void Word32(std::uint32_t value);
  void Bytes(std::string_view bytes);
  /// A 16-bit length equal to the text's length, then the text.
  void PrefixedString(std::string_view text);
  /// A 16-bit length that counts a terminating NUL, then the text and the NUL.
  void PrefixedZString(std::string_view text);

  /// Writes out what is buffered and closes the file. False when any write, the
  /// flush or the close failed. In memory it only returns true.
  bool Close();
  /// Closes the file and deletes it, when it is a regular file.
  void Discard();

  /// Everything written, when the output is in memory.
  std::string_view Memory() const { return {buffer_.data(), size_}; }

 private:
  /// Makes room for bytes more: writes the buffer out (file) or grows it (memory).
  void Reserve(std::size_t bytes) {
    if (buffer_.size() - size_ < bytes) MakeRoom(bytes);
  }
  void MakeRoom(std::size_t bytes);
  void Flush();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string buffer_;  // bytes 0 to size_ are written; the rest is room
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace sheetconv
