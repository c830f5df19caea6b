#pragma once
// Generated sprite files shared by the benchmarks: N 24-bit BMPs of 16 to 96 pixels a side,
// the same for the same N, and a plain reference packer to measure against.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Writes (once per process and count) `count` sprites into a temporary folder; returns paths.
const std::vector<std::string>& SpriteFiles(int count);

struct PackedSheet {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgr;  // 3 bytes a pixel, top row first
};

// The reference: one read per file, rows copied straight into one buffer, packed greedily
// into rows of `sheet_width`, as plain as such code gets.
PackedSheet ReferencePack(const std::vector<std::string>& files, int32_t sheet_width);

}  // namespace bench
