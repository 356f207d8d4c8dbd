#include "frame/output.h"

#include <algorithm>

namespace sheetconv {
namespace {
// A file written as it goes takes the bytes in writes of this size: fewer, larger
// writes cost the kernel markedly less than 64 KiB ones.
constexpr std::size_t kFlushSize = 1 << 19;
}  // namespace

Output::~Output() = default;

OutputFile::Status Output::Open(const char* path, FileId sheet) {
  const OutputFile::Status status = file_.Open(path, sheet);
  if (status != OutputFile::Status::Opened) return status;
  toFile_ = true;
  if (Streaming()) Grow(kFlushSize);
  return status;
}

void Output::MakeRoom(std::size_t bytes) {
  if (Streaming()) {
    Flush();
    if (capacity_ >= bytes) return;
  }
  Grow(std::max(capacity_ * 2, size_ + bytes + 256));
}

void Output::Grow(std::size_t capacity) {
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_ != 0) std::memcpy(grown.get(), buffer_.get(), size_);
  buffer_ = std::move(grown);
  capacity_ = capacity;
}

void Output::Word32(std::uint32_t value) {
  Word(static_cast<std::uint16_t>(value & 0xFFFFu));
  Word(static_cast<std::uint16_t>(value >> 16));
}

void Output::Bytes(std::string_view bytes) {
  Reserve(bytes.size());
  bytes.copy(buffer_.get() + size_, bytes.size());
  size_ += bytes.size();
}

// Every text comes from one stored sheet line, so its length fits a 16-bit word.
void Output::PrefixedString(std::string_view text) {
  Word(static_cast<std::uint16_t>(text.size()));
  Bytes(text);
}

void Output::Flush() {
  if (!failed_ && size_ != 0 && !file_.Write(buffer_.get(), size_)) failed_ = true;
  size_ = 0;
}

bool Output::Close() {
  if (!toFile_) return !failed_;
  const bool streaming = Streaming();
  if (streaming) Flush();
  if (failed_) {
    file_.Abandon();
  } else if (!file_.Commit(streaming ? std::string_view() : Memory())) {
    failed_ = true;
  }
  toFile_ = false;
  return !failed_;
}

void Output::Discard() {
  file_.Abandon();
  toFile_ = false;
  size_ = 0;
}

}  // namespace sheetconv
