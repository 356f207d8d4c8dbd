#include "frame/program.h"
#include "writers/grid.h"

namespace {
// Caption: field 1 of line 0; rows on lines 1 to 3.
constexpr int kRowValues[] = {8, 8, 8};
constexpr sheetconv::GridLayout kGrid3x8File{1, 1, kRowValues};
}  // namespace

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"grid3x8conv", WriteGridAs<kGrid3x8File>, BlankLinePolicy::SkipBlankLines});
}
