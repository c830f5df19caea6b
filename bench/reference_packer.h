#pragma once
// The plain reference the benchmarks measure against, as plain as such code gets: one read per
// picture (a bottom-up 24-bit BMP, as the sprite generator writes them), rows copied straight
// into one buffer packed greedily into rows of the sheet width, and the sheet, mask and
// display bitmaps (white transparent) encoded per pixel and written with plain writes.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct PackedSheet {
  int32_t width = 0;       // the width rows wrap at
  int32_t used_width = 0;  // the widest row's right edge
  int32_t height = 0;
  std::vector<uint8_t> bgr;  // 3 bytes a pixel in file order, top row first
};

PackedSheet ReferencePack(const std::vector<std::string>& files, int32_t sheet_width);

enum class Layer { Sheet, Mask, Display };

// The BMP of one layer, cut to the used width, into `out`.
void EncodeLayer(const PackedSheet& sheet, Layer layer, std::vector<uint8_t>& out);

// One plain write; ends the process on failure.
void WritePlainFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bench
