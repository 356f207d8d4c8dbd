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

/// Stores value at to as four bytes, low byte first, in one 32-bit store; to needs no
/// alignment.
inline void StoreLE32(char* to, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  std::memcpy(to, &value, 4);
}

/// The four bytes from from on as a number, the first byte lowest, in one 32-bit load;
/// from needs no alignment.
inline std::uint32_t LoadLE32(const char* from) {
  std::uint32_t value = 0;
  std::memcpy(&value, from, 4);
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  return value;
}

}  // namespace sheetconv
