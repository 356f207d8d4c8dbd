#include "frame/program.h"
#include "writers/grid.h"

namespace {
// Caption: field 2 of line 0; line 1 is not read; rows on lines 2 to 5.
constexpr int kRowValues[] = {9, 9, 7, 9};
constexpr sheetconv::GridLayout kMixedGridFile{2, 2, kRowValues};
}  // namespace

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"mixedgridconv", WriteGridAs<kMixedGridFile>, BlankLinePolicy::SkipBlankLines});
}
