/*
 * Runs the text record writer, keeping blank lines, so they count as lines of the sheet.
 */
#include "frame/program.h"
#include "writers/textrecord.h"

int main(int argc, char** argv) {
  using namespace sheetconv;
  return RunProgram(argc, argv, {"textrecordconv", WriteTextRecords, BlankLinePolicy::KeepBlankLines});
}
