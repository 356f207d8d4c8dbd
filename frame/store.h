#pragma once

#include <cstddef>

namespace sheetconv {

/// One block of zero-filled memory for a loaded sheet, taken from the kernel on a
/// 2 MiB boundary and marked for huge pages where the system offers them: the line
/// buffers fill most of it, and a sheet loads fastest when touching them costs a
/// handful of page faults rather than thousands. Where the hint is refused it is
/// ordinary memory.
class Store {
 public:
  Store() = default;
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  Store(Store&& other) noexcept;
  Store& operator=(Store&& other) noexcept;

  /// Takes bytes of memory (any held before are given back). False when the system
  /// has none to give.
  bool Allocate(std::size_t bytes);
  char* Data() const { return data_; }

 private:
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace sheetconv
