#pragma once

#include "frame/constants.h"
#include "frame/converter.h"

namespace sheetconv {

/// What one converter program chooses; everything else of a run is shared.
struct ProgramSettings {
  const char* Name;
  Writer WriteOutput;
  BlankLinePolicy Policy;
  /// pointsetconv prints the sheet name before it tests that the Converter exists.
  bool SheetNameBeforeCreationTest = false;
  /// checkedtextrecordconv keeps a copy of the sheet path in its Converter.
  bool KeepsSheetPath = false;
};

/// The whole run of a converter program: command line, progress messages, loading
/// the sheet and writing the output. Returns the exit status: 0 after a complete
/// conversion, 1 when the run stops, 2 for a wrong command line.
int RunProgram(int argc, char** argv, const ProgramSettings& settings);

}  // namespace sheetconv
