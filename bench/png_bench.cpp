// Writing the 5,000-sprite sheet (2,048 pixels wide, gaps in the transparent colour) as the PNG
// of mozaret-pack --png, next to encoding the same sheet as the 24-bit BMP every run writes
// anyway. The bytes made go to a counter, not to memory or a disk. Counters: "bytes" is the
// file's size.
//
// The sheets: the gradient sprites as drawn (RGB); the same with each colour cut to 3, 3 and 2
// bits (256 colours at most: a palette); and that with one pixel of a 257th colour, first or
// last, so that the count of colours stops at once or runs through the whole sheet before the
// writer turns to RGB: the two differ by what the count costs.

#include <benchmark/benchmark.h>

#include "platform/bmp.h"
#include "platform/png.h"
#include "reference_packer.h"
#include "sprite_files.h"

namespace {

constexpr int32_t kSheetWidth = 2048;
constexpr int kSprites = 5000;
constexpr moz::Colour kWhite = 0xFFFFFF;  // the gaps and the transparent colour

const moz::Image& Sheet() {
  static const moz::Image sheet = [] {
    const bench::PackedSheet packed = bench::ReferencePack(bench::SpriteFiles(kSprites), kSheetWidth);
    moz::Image image(packed.used_width, packed.height);
    for (int32_t y = 0; y < image.height; ++y) {
      const uint8_t* bgr = packed.bgr.data() + static_cast<size_t>(y) * packed.width * 3;
      for (int32_t x = 0; x < image.width; ++x) image.Row(y)[x] = moz::Rgb(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]);
    }
    return image;
  }();
  return sheet;
}

enum class Colours { kDrawn, kFew, kFewThen257thFirst, kFewThen257thLast };

moz::Image SheetOf(Colours colours) {
  moz::Image sheet = Sheet();
  if (colours == Colours::kDrawn) return sheet;
  for (uint32_t& pixel : sheet.pixels) pixel &= 0xC0E0E0;  // white stays the brightest colour
  for (uint32_t& pixel : sheet.pixels) pixel = pixel == 0xC0E0E0 ? static_cast<uint32_t>(kWhite) : pixel;
  constexpr uint32_t k257th = 0x010101;
  if (colours == Colours::kFewThen257thFirst) sheet.pixels[0] = k257th;
  if (colours == Colours::kFewThen257thLast) sheet.pixels[sheet.pixels.size() - 1] = k257th;
  return sheet;
}

void BM_PngWrite(benchmark::State& st) {
  const moz::Image sheet = SheetOf(static_cast<Colours>(st.range(0)));
  size_t bytes = 0;
  const moz::PngSink count = [&bytes](const uint8_t*, size_t size) {
    bytes += size;
    return true;
  };
  for (auto _ : st) {
    bytes = 0;
    if (!moz::WritePng(sheet, kWhite, count)) st.SkipWithError("not written");
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngWrite)
    ->ArgName("colours")
    ->Arg(static_cast<int>(Colours::kDrawn))
    ->Arg(static_cast<int>(Colours::kFew))
    ->Arg(static_cast<int>(Colours::kFewThen257thFirst))
    ->Arg(static_cast<int>(Colours::kFewThen257thLast))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_BmpEncode(benchmark::State& st) {
  const moz::Image& sheet = Sheet();
  size_t bytes = 0;
  for (auto _ : st) bytes = moz::EncodeBmp24(sheet).size();
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BmpEncode)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
