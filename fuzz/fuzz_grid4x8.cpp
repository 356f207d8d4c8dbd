/*
 * Loads each fuzz input as a sheet and writes it to memory as a grid of four rows of eight values.
 */
#include "fuzz/fuzz_support.h"
#include "writers/grid.h"

namespace {
constexpr int kRowValues[] = {8, 8, 8, 8};
constexpr sheetconv::GridLayout kLayout{2, 2, kRowValues};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sheetconv::fuzz::ConvertSheet(data, size, sheetconv::BlankLinePolicy::SkipBlankLines,
                                       sheetconv::WriteGridAs<kLayout>);
}
