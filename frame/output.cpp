#include "frame/output.h"

#include <filesystem>
#include <system_error>

namespace sheetconv {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

Output::~Output() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Output::Open(const char* path) {
  file_ = std::fopen(path, "wb");
  if (file_ == nullptr) return false;
  path_ = path;
  buffer_.reserve(kFlushSize + 1024);
  return true;
}

void Output::Word(std::uint16_t value) {
  buffer_.push_back(static_cast<char>(value & 0xFFu));
  buffer_.push_back(static_cast<char>(value >> 8));
  if (file_ != nullptr && buffer_.size() >= kFlushSize) Flush();
}

void Output::Word32(std::uint32_t value) {
  Word(static_cast<std::uint16_t>(value & 0xFFFFu));
  Word(static_cast<std::uint16_t>(value >> 16));
}

void Output::Bytes(std::string_view bytes) {
  buffer_.append(bytes);
  if (file_ != nullptr && buffer_.size() >= kFlushSize) Flush();
}

// Every text comes from one stored sheet line, so its length fits a 16-bit word.
void Output::PrefixedString(std::string_view text) {
  Word(static_cast<std::uint16_t>(text.size()));
  Bytes(text);
}

void Output::PrefixedZString(std::string_view text) {
  Word(static_cast<std::uint16_t>(text.size() + 1));
  Bytes(text);
  buffer_.push_back('\0');
}

void Output::Flush() {
  if (!failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}

bool Output::Close() {
  if (file_ == nullptr) return !failed_;
  Flush();
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void Output::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (path_.empty()) return;
  // Only a file this run made or replaced is removed, never a device or a link.
  std::error_code error;
  if (std::filesystem::symlink_status(path_, error).type() == std::filesystem::file_type::regular) {
    std::filesystem::remove(path_, error);
  }
  buffer_.clear();
}

}  // namespace sheetconv
