/*
 * Hands the mixed grid writer to the shared program frame, with blank lines skipped.
 */
#include "frame/program.h"
#include "writers/grid.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"mixedgridconv", WriteGridAs<kMixedGridFile>, BlankLinePolicy::SkipBlankLines});
}
