#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/console.h"
#include "frame/converter.h"

namespace sheetconv::fuzz {

/// Loads data as a sheet under policy and runs writer into memory, as a program
/// would on that sheet; the console messages are kept out of the fuzzer's output.
inline int ConvertSheet(const std::uint8_t* data, std::size_t size, BlankLinePolicy policy, Writer writer) {
  ConsoleCapture console;
  Converter converter(policy, writer);
  std::string_view sheet(reinterpret_cast<const char*>(data), size);
  if (converter.LoadSheetFromMemory(sheet, "fuzz.txt")) {
    std::string bytes;
    converter.WriteOutputToMemory(bytes);
  }
  return 0;
}

}  // namespace sheetconv::fuzz
