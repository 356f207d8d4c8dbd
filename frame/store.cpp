#include "frame/store.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace sheetconv {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

Store::~Store() { Release(); }

Store::Store(Store&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Store& Store::operator=(Store&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool Store::Allocate(std::size_t bytes) {
  Release();
  const std::size_t size = RoundUp(bytes == 0 ? 1 : bytes, kPage);
  // A block of a huge page or more is mapped with a huge page of room, so that it can
  // start on a 2 MiB boundary; a smaller one can hold no huge page and is mapped as it is.
  const bool huge = size >= kHugePage;
  const std::size_t mapped = huge ? size + kHugePage : size;
  void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t aligned = huge ? RoundUp(start, kHugePage) : start;
  // Give back what lies before the boundary and after the block.
  if (aligned != start) munmap(block, aligned - start);
  if (start + mapped != aligned + size) {
    munmap(reinterpret_cast<void*>(aligned + size), start + mapped - (aligned + size));
  }
  data_ = reinterpret_cast<char*>(aligned);
  size_ = size;
#ifdef MADV_HUGEPAGE
  if (huge) madvise(data_, size_, MADV_HUGEPAGE);  // a hint: refused, the pages are small ones
#endif
  return true;
}

void Store::Release() {
  if (data_ != nullptr) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace sheetconv
