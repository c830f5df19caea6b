// The plain reference that mozaret-pack's whole-process timing is measured against. It
// produces the same bytes as "mozaret-pack --mask --width W OUTPUT PICTURE...", so the timing
// can check that both did the same work.
//
// Usage: reference-pack OUTPUT SHEET_WIDTH PICTURE...

#include <cstdio>
#include <cstdlib>

#include "reference_packer.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: reference-pack OUTPUT SHEET_WIDTH PICTURE...\n");
    return 2;
  }
  const std::string output = argv[1];
  const bench::PackedSheet sheet = bench::ReferencePack({argv + 3, argv + argc}, std::atoi(argv[2]));
  std::vector<uint8_t> file;  // one file's bytes at a time
  bench::EncodeLayer(sheet, bench::Layer::Sheet, file);
  bench::WritePlainFile(output + ".Bmp", file);
  bench::EncodeLayer(sheet, bench::Layer::Mask, file);
  bench::WritePlainFile(output + ".Msk", file);
  bench::EncodeLayer(sheet, bench::Layer::Display, file);
  bench::WritePlainFile(output + ".Dsp", file);
  return 0;
}
