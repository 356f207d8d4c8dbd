/*
 * Runs the picture item writer through the shared program entry, with blank lines skipped.
 */
#include "frame/program.h"
#include "writers/pictureitem.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"pictureitemconv", WritePictureItem, BlankLinePolicy::SkipBlankLines});
}
