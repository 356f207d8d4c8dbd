/*
 * Restarts a line's field cutting on another text and reports fields that are missing.
 */
#include "frame/fields.h"

#include "frame/console.h"
#include "frame/messages.h"

namespace sheetconv {

void SheetLine::Reset(std::string_view text) {
  text_ = text;
  cutter_ = FieldCutter(text);
  fieldsTaken_ = 0;
}

bool SheetLine::Missing() const {
  // The missing field follows those taken: after 3, it is field 4.
  Print(MsgMissingField, {sheetName_ != nullptr ? std::string_view(*sheetName_) : std::string_view(),
                          static_cast<long long>(sheetLine_), fieldsTaken_ + 1});
  return false;
}

bool SheetLine::Skip() {
  std::string_view field;
  return Next(field);
}

}  // namespace sheetconv
