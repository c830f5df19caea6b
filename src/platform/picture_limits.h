#pragma once
// The largest sheet, and so the largest picture the program makes.
// Every sheet composed, opened or saved, every cell and every mask and display bitmap stays
// within it.

#include <cstdint>

namespace moz {

// It lies inside what the BMP reader accepts (checked where the reader's limits are used), so
// everything written can be opened again by Mozaret and by sample, and it keeps composing and
// saving the largest sheet (4 bytes a pixel in memory, twice that when a change has to build a
// second sheet) well under 1.5 GB: 2^26 pixels is 256 MiB of sheet, 8192 x 8192 or 2048 x 32768.
constexpr int32_t kSheetMaxSide = 65535;
constexpr int64_t kSheetMaxPixels = int64_t{1} << 26;

constexpr bool SheetSizeAllowed(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kSheetMaxSide && height <= kSheetMaxSide &&
         width * height <= kSheetMaxPixels;
}

}  // namespace moz
