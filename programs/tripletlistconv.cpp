/*
 * Runs the triplet list writer through the shared program entry, with blank lines skipped.
 */
#include "frame/program.h"
#include "writers/tripletlist.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"tripletlistconv", WriteTripletList, BlankLinePolicy::SkipBlankLines});
}
