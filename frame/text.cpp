#include "frame/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sheetconv {

// Both functions work in place: the write position never passes the read position,
// because every run of removed or joined bytes becomes at most one byte.

namespace {

/// JoinSubLines on the first length bytes of text, for a set of delimiters; returns
/// the new length. findDelimiter(from, to) gives the first delimiter in [from, to), or
/// to.
template <typename IsDelimiter, typename Find>
std::size_t JoinRuns(char* text, std::size_t length, IsDelimiter isDelimiter, Find findDelimiter) {
  char* const end = text + length;
  char* read = text;
  while (read < end && isDelimiter(*read)) ++read;
  if (read == end) return length;  // no piece: unchanged

  // A lone delimiter becomes the line break where it stands; only a longer run (or
  // the run at the start) shifts the text after it. The joined bytes from kept on are
  // moved down to write in one go at each shift and at the end, not piece by piece.
  char* write = text;
  char* kept = read;
  auto moveKept = [&write, &kept](char* to) {
    if (write != kept) std::memmove(write, kept, static_cast<std::size_t>(to - kept));
    write += to - kept;
  };
  for (;;) {
    char* const next = findDelimiter(read, end);
    if (next == end) {
      moveKept(end);
      break;
    }
    *next = '\n';
    read = next + 1;
    if (read < end && !isDelimiter(*read)) continue;  // a lone delimiter, the usual case
    while (read < end && isDelimiter(*read)) ++read;
    if (read == end) {  // a run after the last piece is dropped
      moveKept(next);
      break;
    }
    moveKept(next + 1);
    kept = read;
  }
  *write = '\0';
  return static_cast<std::size_t>(write - text);
}

/// Joins, from read on, the text's blocks of Size bytes while the byte after the block
/// is in the text (length - read > Size): so a run that crosses the block's end is
/// seen, and no run in the block reaches the end of the text. Each block is done in
/// loops the compiler turns into vector instructions: it is copied with every d made a
/// line break, and the pairs of d bytes (the last one with the byte after the block)
/// are looked for. A block without d, or whose d bytes are all lone ones, is done
/// whole; at the first pair the block is cut after the line break that the pair's
/// first byte became, and the run is skipped. Returns false when a run reached the end
/// of the text (it has been dropped, and write is the text's new length).
///
/// In place (to is from), the write position falls behind the read position only
/// after a run, so a whole block is stored only where all of it has been read.
template <std::size_t Size, bool InPlace>
bool JoinBlocks(char* to, const char* from, std::size_t length, unsigned char d, std::size_t& read,
                std::size_t& write) {
  const auto flip = static_cast<unsigned char>(d ^ '\n');  // turns d into '\n'
  constexpr std::size_t kWords = Size / 8;
  static_assert(Size % 8 == 0);
  while (length - read > Size) {
    const auto* const block = reinterpret_cast<const unsigned char*>(from + read);
    unsigned char found[Size];  // 0xFF where the block holds d
    for (std::size_t i = 0; i < Size; ++i) found[i] = block[i] == d ? 0xFF : 0;
    std::uint64_t words[kWords];
    std::memcpy(words, found, sizeof words);
    std::uint64_t any = 0;
    for (std::uint64_t word : words) any |= word;
    if (any == 0) {
      if constexpr (InPlace) {
        // Through a copy: the block's old and new places may overlap.
        unsigned char copy[Size];
        std::memcpy(copy, block, Size);
        std::memcpy(to + write, copy, Size);
      } else {
        std::memcpy(to + write, block, Size);
      }
      read += Size;
      write += Size;
      continue;
    }
    unsigned char joined[Size];
    unsigned char pairs[Size];  // 0xFF where d is followed by another d
    for (std::size_t i = 0; i < Size; ++i) {
      const unsigned char is = block[i] == d ? 0xFF : 0;
      const unsigned char next = block[i + 1] == d ? 0xFF : 0;
      pairs[i] = is & next;
      joined[i] = static_cast<unsigned char>(block[i] ^ (is & flip));
    }
    std::memcpy(words, pairs, sizeof words);
    any = 0;
    for (std::uint64_t word : words) any |= word;
    if (any == 0) {
      std::memcpy(to + write, joined, Size);
      read += Size;
      write += Size;
      continue;
    }
    // Bytes 0 to k - 1 hold only lone d bytes; byte k starts a run.
    std::size_t k = 0;
    while (pairs[k] == 0) ++k;
    // In place, the bytes after the line break may not have been read yet.
    std::memcpy(to + write, joined, InPlace ? k + 1 : Size);
    write += k + 1;
    read += k + 2;
    while (read < length && static_cast<unsigned char>(from[read]) == d) ++read;
    if (read == length) {  // a run after the last piece is dropped
      --write;
      return false;
    }
  }
  return true;
}

/// JoinSubLines with the one delimiter byte d, from the length bytes at from into to,
/// which is from itself (InPlace) or a buffer of length + 1 bytes that does not
/// overlap it; returns the new length, with a NUL after the text. The text goes in
/// blocks of 32 bytes, then of 8, then byte by byte.
template <bool InPlace>
std::size_t JoinByte(char* to, const char* from, std::size_t length, char delimiter) {
  const auto d = static_cast<unsigned char>(delimiter);
  std::size_t read = 0;
  while (read < length && from[read] == delimiter) ++read;
  if (read == length) {  // no piece: unchanged
    if (!InPlace && length != 0) std::memcpy(to, from, length);
    to[length] = '\0';
    return length;
  }
  std::size_t write = 0;
  if constexpr (InPlace) {
    // In place, the bytes before the first delimiter after the leading run stay where
    // they are, or move down in one go: often they are all of the text.
    const void* found = std::memchr(from + read, delimiter, length - read);
    const std::size_t plain =
        (found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : length) - read;
    if (read != 0) std::memmove(to, from + read, plain);
    write = plain;
    read += plain;
  }
  if (JoinBlocks<32, InPlace>(to, from, length, d, read, write) &&
      JoinBlocks<8, InPlace>(to, from, length, d, read, write)) {
    while (read < length) {
      const char c = from[read++];
      if (c != delimiter) {
        to[write++] = c;
        continue;
      }
      while (read < length && from[read] == delimiter) ++read;
      if (read == length) break;  // a run after the last piece is dropped
      to[write++] = '\n';
    }
  }
  to[write] = '\0';
  return write;
}

/// JoinSubLines on a text of known length; returns the new length.
std::size_t Join(char* text, std::size_t length, const char* delimiters) {
  if (delimiters[0] != '\0' && delimiters[1] == '\0') return JoinByte<true>(text, text, length, delimiters[0]);
  bool isDelimiter[256] = {};
  for (const char* d = delimiters; *d != '\0'; ++d) isDelimiter[static_cast<unsigned char>(*d)] = true;
  auto test = [&isDelimiter](char c) { return isDelimiter[static_cast<unsigned char>(c)]; };
  return JoinRuns(text, length, test, [&test](char* from, char* to) {
    while (from < to && !test(*from)) ++from;
    return from;
  });
}

}  // namespace

char* JoinSubLines(char* text, const char* delimiters) {
  Join(text, std::strlen(text), delimiters);
  return text;
}

namespace {

/// StripChar on a text of known length; returns the new length.
std::size_t Strip(char* text, std::size_t length, char byte) {
  if (byte == '\0') return length;
  char* const end = text + length;
  char* write = static_cast<char*>(std::memchr(text, byte, length));
  if (write == nullptr) return length;
  for (char* read = write + 1; read < end;) {
    void* found = std::memchr(read, byte, static_cast<std::size_t>(end - read));
    char* next = found != nullptr ? static_cast<char*>(found) : end;
    std::memmove(write, read, static_cast<std::size_t>(next - read));
    write += next - read;
    read = next + 1;
  }
  *write = '\0';
  return static_cast<std::size_t>(write - text);
}

}  // namespace

char* StripChar(char* text, char byte) {
  Strip(text, std::strlen(text), byte);
  return text;
}

void WorkText::Assign(std::string_view text) {
  size_ = std::min(text.size(), data_.size() - 1);
  std::memcpy(data_.data(), text.data(), size_);
  data_[size_] = '\0';
}

void WorkText::AssignJoined(std::string_view text) {
  size_ = JoinByte<false>(data_.data(), text.data(), std::min(text.size(), data_.size() - 1), '/');
}

void WorkText::JoinSlashes() { size_ = JoinByte<true>(data_.data(), data_.data(), size_, '/'); }

void WorkText::StripLineBreaks() { size_ = Strip(data_.data(), size_, '\n'); }

}  // namespace sheetconv
