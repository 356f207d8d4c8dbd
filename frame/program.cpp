#include <cstdlib>
#include <memory>
#include <new>

#include "frame/console.h"
#include "frame/messages.h"
#include "frame/process.h"
#include "frame/program.h"

namespace sheetconv {

namespace {

/// The Converter lives in storage from malloc, which reports a full free store by a
/// null pointer (operator new would call the out-of-memory handler instead).
struct ConverterDelete {
  void operator()(Converter* converter) const {
    converter->~Converter();
    std::free(converter);
  }
};

std::unique_ptr<Converter, ConverterDelete> CreateConverter(const ProgramSettings& settings) {
  void* storage = std::malloc(sizeof(Converter));
  if (storage == nullptr) return nullptr;
  return std::unique_ptr<Converter, ConverterDelete>(new (storage) Converter(settings.Policy, settings.WriteOutput));
}

int Run(const char* sheetPath, const char* outputPath, const ProgramSettings& settings) {
  auto converter = CreateConverter(settings);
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
  PrepareProcess();
  if (argc < 3) {
    Print(MsgUsage, {settings.Name});
    return 2;
  }
  return Run(argv[1], argv[2], settings);
}

}  // namespace sheetconv
