#include <memory>
#include <new>

#include "frame/console.h"
#include "frame/messages.h"
#include "frame/program.h"

namespace sheetconv {

namespace {

int Run(const char* sheetPath, const char* outputPath, const ProgramSettings& settings) {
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

}  // namespace

int RunProgram(int argc, char** argv, const ProgramSettings& settings) {
  if (argc < 3) {
    Print(MsgUsage, {settings.Name});
    return 2;
  }
  // The loader and the writer report their own failures; what is left to catch here
  // is the free store running out in the standard library's own allocations.
  try {
    return Run(argv[1], argv[2], settings);
  } catch (const std::bad_alloc&) {
    Print(MsgOutOfMemory);
    Print(MsgStop);
    return 1;
  }
}

}  // namespace sheetconv
