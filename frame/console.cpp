/*
 * Expands message placeholders and routes the text to standard output or, while captures are
 * alive, to the newest one, through one shared pointer that the capture constructor and destructor
 * switch.
 */
#include "frame/console.h"

#include <charconv>
#include <cstdio>

namespace sheetconv {
namespace {
ConsoleCapture* activeCapture = nullptr;
}  // namespace

void MsgArg::AppendTo(std::string& out) const {
  if (!isNumber_) {
    out.append(text_);
    return;
  }
  // A 64-bit value takes at most 20 characters, a sign and 19 digits, so to_chars cannot run out
  // of room.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, number_);
  out.append(digits, result.ptr);
}

std::string FormatMessage(std::string_view format, std::initializer_list<MsgArg> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Either letter takes either kind of value. Once the arguments run out, placeholders stay as
    // written: "%s-%d" with only 7 gives "7-%d".
    if (c == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        next != args.end()) {
      next->AppendTo(out);
      ++next;
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void Print(std::string_view format, std::initializer_list<MsgArg> args) {
  if (args.size() == 0 && activeCapture == nullptr) {
    // Nothing to fill in: no formatting, so a message such as MsgComplete needs
    // nothing of the free store.
    std::fwrite(format.data(), 1, format.size(), stdout);
    return;
  }
  std::string text = FormatMessage(format, args);
  if (activeCapture != nullptr) {
    activeCapture->text_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void FlushConsole() {
  if (activeCapture == nullptr) std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture() : previous_(activeCapture) { activeCapture = this; }
// Hands output back to the enclosing capture, so nested captures must end in reverse order of
// creation.
ConsoleCapture::~ConsoleCapture() { activeCapture = previous_; }

}  // namespace sheetconv
