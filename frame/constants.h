#pragma once

#include <cstddef>
#include <cstdint>

namespace sheetconv {

/// Size of every line buffer and text work buffer: a stored text holds at most
/// LineBufferSize - 1 bytes and its terminating NUL.
inline constexpr std::size_t LineBufferSize = 512;

/// Largest number of kept lines a sheet may have (LineCount is a signed 16-bit count).
inline constexpr int MaxLineCount = 32767;

/// What the loader does with a piece that holds one line break and nothing else.
enum class BlankLinePolicy { SkipBlankLines, KeepBlankLines };

}  // namespace sheetconv
