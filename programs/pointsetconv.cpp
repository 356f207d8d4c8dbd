/*
 * Runs the point set writer through the shared program entry, with blank lines skipped and the
 * sheet name setting turned on by name.
 */
#include "frame/program.h"
#include "writers/pointset.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {.Name = "pointsetconv",
                                 .WriteOutput = WritePointSet,
                                 .Policy = BlankLinePolicy::SkipBlankLines,
                                 .SheetNameBeforeCreationTest = true});
}
