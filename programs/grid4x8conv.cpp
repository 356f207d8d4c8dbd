/*
 * Hands the 4x8 grid writer to the shared program frame, with blank lines skipped.
 */
#include "frame/program.h"
#include "writers/grid.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"grid4x8conv", WriteGridAs<kGrid4x8File>, BlankLinePolicy::SkipBlankLines});
}
