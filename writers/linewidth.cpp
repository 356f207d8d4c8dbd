#include "writers/linewidth.h"

#include "frame/console.h"
#include "frame/fields.h"

namespace sheetconv {

bool WaitForWord(std::FILE* input) {
  // Once the input has ended or failed, no wait reads (and so none blocks) again.
  if (std::feof(input) || std::ferror(input)) return false;
  int c = std::getc(input);
  while (c != EOF && IsBlank(static_cast<char>(c))) c = std::getc(input);
  if (c == EOF) return false;
  while (c != EOF && !IsBlank(static_cast<char>(c))) c = std::getc(input);
  if (c != EOF) std::ungetc(c, input);
  return true;
}

namespace {

void CheckLine(std::string_view line, std::FILE* input) {
  if (line.size() <= MaxLineBytes) return;
  // The division drops an odd byte: 38 bytes report 2, while 35 bytes still prompt but report 0.
  Print(MsgWidthOver, {line, static_cast<long long>((line.size() - MaxLineBytes) / 2)});
  Print(MsgPressEnter);
  FlushConsole();
  WaitForWord(input);
}

}  // namespace

void CheckLineWidth(std::string_view text, std::FILE* input) {
  // No line of a text that short can be longer: most texts end here.
  if (text.size() <= MaxLineBytes) return;
  for (;;) {
    std::size_t end = text.find('\n');
    CheckLine(text.substr(0, end), input);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace sheetconv
