#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/constants.h"

namespace sheetconv {

/// Replaces, in place, every run of delimiter bytes between two pieces of text with
/// one line break and drops runs at the start and the end. A text with no piece
/// (empty, or only delimiters) is left unchanged. Returns text.
char* JoinSubLines(char* text, const char* delimiters);

/// Removes, in place, every occurrence of byte from text. Returns text.
char* StripChar(char* text, char byte);

/// A text work buffer of LineBufferSize bytes holding one field or line.
class WorkText {
 public:
  /// Copies text in; a text longer than LineBufferSize - 1 bytes keeps its front.
  void Assign(std::string_view text);
  /// JoinSubLines with "/".
  void JoinSlashes();
  /// Assign, then JoinSlashes, in one pass over text.
  void AssignJoined(std::string_view text);
  /// StripChar with the line break.
  void StripLineBreaks();
  std::string_view View() const { return {data_.data(), size_}; }

 private:
  std::array<char, LineBufferSize> data_{};
  std::size_t size_ = 0;
};

}  // namespace sheetconv
