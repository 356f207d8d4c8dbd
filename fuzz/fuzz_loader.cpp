// The sheet loader under both blank-line policies, checking what it stored.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"

namespace {

bool Accept(sheetconv::Converter&, sheetconv::Output&) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sheetconv;
  const std::string_view sheet(reinterpret_cast<const char*>(data), size);
  // Read in chunks of a size the input chooses, the sheet must load as it does whole.
  const std::size_t chunk = size == 0 ? 1 : data[0] % 64 + 1;
  for (auto policy : {BlankLinePolicy::SkipBlankLines, BlankLinePolicy::KeepBlankLines}) {
    ConsoleCapture console;
    Converter converter(policy, Accept);
    Converter chunked(policy, Accept);
    const bool loaded = converter.LoadSheetFromMemory(sheet, "fuzz.txt");
    if (chunked.LoadSheetFromMemory(sheet, "fuzz.txt", chunk) != loaded) std::abort();
    if (!loaded) continue;
    if (chunked.LineCount != converter.LineCount) std::abort();
    for (int k = 0; k < converter.LineCount; ++k) {
      if (std::strcmp(chunked.Lines[k], converter.Lines[k]) != 0) std::abort();
      if (chunked.SheetLineNumber(k) != converter.SheetLineNumber(k)) std::abort();
    }
    for (int k = 0; k < converter.LineCount; ++k) {
      const char* line = converter.Lines[k];
      std::size_t length = strnlen(line, LineBufferSize);
      // Every stored line fits its buffer, is no comment, holds nothing from the
      // first 0x1A on, and has a line break only as its last byte.
      if (length >= LineBufferSize || line[0] == '#') std::abort();
      if (policy == BlankLinePolicy::SkipBlankLines && line[0] == '\n') std::abort();
      if (std::memchr(line, 0x1A, length) != nullptr) std::abort();
      const void* lf = std::memchr(line, '\n', length);
      if (lf != nullptr && static_cast<const char*>(lf) != line + length - 1) std::abort();
    }
  }
  return 0;
}
