/*
 * Puts each fuzz input through sheet loading, with blank lines skipped, and the mixed grid writer.
 */
#include "fuzz/fuzz_support.h"
#include "writers/grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sheetconv::fuzz::ConvertSheet(data, size, sheetconv::BlankLinePolicy::SkipBlankLines,
                                       sheetconv::WriteGridAs<sheetconv::kMixedGridFile>);
}
