#include "frame/fields.h"

#include "frame/console.h"
#include "frame/messages.h"

namespace sheetconv {

std::uint16_t ParseInt16Field(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // Unsigned arithmetic wraps modulo 65536 however many digits there are.
  std::uint16_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(field[i] - '0'));
  }
  return negative ? static_cast<std::uint16_t>(0u - value) : value;
}

bool FieldCutter::Next(std::string_view& field) {
  while (position_ < text_.size() && text_[position_] == ',') ++position_;
  if (position_ == text_.size()) return false;
  std::size_t end = text_.find(',', position_);
  if (end == std::string_view::npos) end = text_.size();
  field = text_.substr(position_, end - position_);
  position_ = end;
  return true;
}

void SheetLine::Reset(std::string_view text) {
  text_ = text;
  cutter_ = FieldCutter(text);
  fieldsTaken_ = 0;
}

bool SheetLine::Next(std::string_view& field) {
  if (!cutter_.Next(field)) {
    Print(MsgMissingField, {sheetName_ != nullptr ? std::string_view(*sheetName_) : std::string_view(),
                            static_cast<long long>(sheetLine_), fieldsTaken_ + 1});
    return false;
  }
  ++fieldsTaken_;
  return true;
}

bool SheetLine::Skip() {
  std::string_view field;
  return Next(field);
}

bool SheetLine::Int16(std::uint16_t& value) {
  std::string_view field;
  if (!Next(field)) return false;
  value = ParseInt16Field(field);
  return true;
}

}  // namespace sheetconv
