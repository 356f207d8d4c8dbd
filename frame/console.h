#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sheetconv {

/// One value for a "%s" or "%d" placeholder of a message.
class MsgArg {
 public:
  MsgArg(std::string_view text) : text_(text) {}
  MsgArg(const char* text) : text_(text) {}
  MsgArg(const std::string& text) : text_(text) {}
  MsgArg(long long number) : number_(number), isNumber_(true) {}
  MsgArg(int number) : MsgArg(static_cast<long long>(number)) {}

  /// Appends the value to out: text byte for byte, a number in decimal.
  void AppendTo(std::string& out) const;

 private:
  std::string_view text_;
  long long number_ = 0;
  bool isNumber_ = false;
};

/// Returns format with each "%s" and "%d" replaced by the next argument; the
/// arguments' bytes are never read as format text.
std::string FormatMessage(std::string_view format, std::initializer_list<MsgArg> args = {});

/// Prints a message on standard output (or into the active ConsoleCapture).
void Print(std::string_view format, std::initializer_list<MsgArg> args = {});

/// Makes everything printed so far visible on the console.
void FlushConsole();

/// While alive, Print appends to Text() instead of writing to standard output.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  const std::string& Text() const { return text_; }

 private:
  friend void Print(std::string_view format, std::initializer_list<MsgArg> args);

  std::string text_;
  ConsoleCapture* previous_;
};

}  // namespace sheetconv
