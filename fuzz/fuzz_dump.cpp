// The question file dump reads a file by its path: each input is written to a
// temporary file of this process first.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

bool Accept(sheetconv::Converter&, sheetconv::Output&) { return true; }

const std::string& InputPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("sheetconv-fuzz-dump-" + std::to_string(getpid()))).string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  sheetconv::ConsoleCapture console;
  sheetconv::Converter converter(sheetconv::BlankLinePolicy::SkipBlankLines, Accept);
  converter.DumpQuestionFile(InputPath().c_str());
  std::remove(InputPath().c_str());
  return 0;
}
