#include "frame/text.h"

#include <algorithm>
#include <cstring>

namespace sheetconv {

// Both functions work in place: the write position never passes the read position,
// because every run of removed or joined bytes becomes at most one byte.

char* JoinSubLines(char* text, const char* delimiters) {
  bool isDelimiter[256] = {};
  for (const char* d = delimiters; *d != '\0'; ++d) isDelimiter[static_cast<unsigned char>(*d)] = true;
  auto delimiter = [&](char c) { return isDelimiter[static_cast<unsigned char>(c)]; };

  std::size_t read = 0;
  while (text[read] != '\0' && delimiter(text[read])) ++read;
  if (text[read] == '\0') return text;  // no piece: unchanged

  std::size_t write = 0;
  while (text[read] != '\0') {
    if (!delimiter(text[read])) {
      text[write++] = text[read++];
      continue;
    }
    while (text[read] != '\0' && delimiter(text[read])) ++read;
    if (text[read] != '\0') text[write++] = '\n';
  }
  text[write] = '\0';
  return text;
}

char* StripChar(char* text, char byte) {
  std::size_t write = 0;
  for (std::size_t read = 0; text[read] != '\0'; ++read) {
    if (text[read] != byte) text[write++] = text[read];
  }
  text[write] = '\0';
  return text;
}

void WorkText::Assign(std::string_view text) {
  size_ = std::min(text.size(), data_.size() - 1);
  std::memcpy(data_.data(), text.data(), size_);
  data_[size_] = '\0';
}

void WorkText::JoinSlashes() { size_ = std::strlen(JoinSubLines(data_.data(), "/")); }

void WorkText::StripLineBreaks() { size_ = std::strlen(StripChar(data_.data(), '\n')); }

}  // namespace sheetconv
