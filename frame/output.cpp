#include "frame/output.h"

#include <algorithm>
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
  buffer_.resize(kFlushSize);
  return true;
}

void Output::MakeRoom(std::size_t bytes) {
  if (file_ != nullptr) {
    Flush();
    if (buffer_.size() >= bytes) return;
  }
  buffer_.resize(std::max(buffer_.size() * 2, size_ + bytes + 256));
}

void Output::Word32(std::uint32_t value) {
  Word(static_cast<std::uint16_t>(value & 0xFFFFu));
  Word(static_cast<std::uint16_t>(value >> 16));
}

void Output::Bytes(std::string_view bytes) {
  Reserve(bytes.size());
  bytes.copy(buffer_.data() + size_, bytes.size());
  size_ += bytes.size();
}

// Every text comes from one stored sheet line, so its length fits a 16-bit word.
void Output::PrefixedString(std::string_view text) {
  Word(static_cast<std::uint16_t>(text.size()));
  Bytes(text);
}

void Output::PrefixedZString(std::string_view text) {
  Word(static_cast<std::uint16_t>(text.size() + 1));
  Bytes(text);
  Reserve(1);
  buffer_[size_++] = '\0';
}

void Output::Flush() {
  if (!failed_ && size_ != 0 && std::fwrite(buffer_.data(), 1, size_, file_) != size_) failed_ = true;
  size_ = 0;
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
  size_ = 0;
}

}  // namespace sheetconv
