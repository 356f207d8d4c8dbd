// The text record layout as both of its programs write it: without the width check
// under KeepBlankLines, and with it under SkipBlankLines, its waits reading from an
// input that has ended.
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "writers/textrecord.h"

namespace {

bool WriteChecked(sheetconv::Converter& converter, sheetconv::Output& out) {
  static std::FILE* const endedInput = std::tmpfile();
  if (endedInput == nullptr) return false;
  return sheetconv::WriteTextRecordFile(converter, out, endedInput);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sheetconv;
  fuzz::ConvertSheet(data, size, BlankLinePolicy::KeepBlankLines, WriteTextRecords);
  return fuzz::ConvertSheet(data, size, BlankLinePolicy::SkipBlankLines, WriteChecked);
}
