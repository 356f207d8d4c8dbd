#include "frame/text.h"

#include <algorithm>
#include <cstring>

namespace sheetconv {

// Both functions work in place: the write position never passes the read position,
// because every run of removed or joined bytes becomes at most one byte.

namespace {

/// JoinSubLines on the first length bytes of text; returns the new length.
/// findDelimiter(from, to) gives the first delimiter in [from, to), or to.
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

/// JoinSubLines on a text of known length; returns the new length.
std::size_t Join(char* text, std::size_t length, const char* delimiters) {
  if (delimiters[0] != '\0' && delimiters[1] == '\0') {
    // One delimiter byte, as every writer passes: find it with memchr.
    const char d = delimiters[0];
    return JoinRuns(
        text, length, [d](char c) { return c == d; },
        [d](char* from, char* to) {
          void* found = std::memchr(from, d, static_cast<std::size_t>(to - from));
          return found != nullptr ? static_cast<char*>(found) : to;
        });
  }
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

void WorkText::JoinSlashes() { size_ = Join(data_.data(), size_, "/"); }

void WorkText::StripLineBreaks() { size_ = Strip(data_.data(), size_, '\n'); }

}  // namespace sheetconv
