#include <memory>
#include <new>

#include "frame/console.h"
#include "frame/messages.h"
#include "frame/program.h"

namespace sheetconv {

int RunProgram(int argc, char** argv, const ProgramSettings& settings) {
  if (argc < 3) {
    Print(MsgUsage, {settings.Name});
    return 2;
  }
  const char* sheetPath = argv[1];
  const char* outputPath = argv[2];

  std::unique_ptr<Converter> converter(new (std::nothrow) Converter(settings.Policy, settings.WriteOutput));
  if (settings.SheetNameBeforeCreationTest) Print(MsgSheetName, {sheetPath});
  if (!converter) return 1;
  if (!settings.SheetNameBeforeCreationTest) Print(MsgSheetName, {sheetPath});
  if (settings.KeepsSheetPath) converter->SetSheetPath(sheetPath);

  if (!converter->LoadSheet(sheetPath)) {
    Print(MsgStop);
    return 1;
  }
  Print(MsgConverting);
  if (!converter->WriteOutput(outputPath)) {
    Print(MsgStop);
    return 1;
  }
  Print(MsgComplete);
  return 0;
}

}  // namespace sheetconv
