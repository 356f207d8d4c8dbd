#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace sheetconv {

/// Stores value at to as two bytes, low byte first, in one 16-bit store; to needs no
/// alignment. The value itself is copied rather than a pair of bytes built from it: in
/// a large caller the compiler may assemble such a pair in a register byte by byte.
inline void StoreLE16(char* to, std::uint16_t value) {
  if constexpr (std::endian::native == std::endian::big) {
    value = static_cast<std::uint16_t>((value << 8) | (value >> 8));
  }
  std::memcpy(to, &value, 2);
}

}  // namespace sheetconv
