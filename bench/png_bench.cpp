// Writing the 5,000-sprite sheet (2,048 pixels wide, gaps in the transparent colour) as the
// RGBA PNG of mozaret-pack --png, at several zlib levels, next to encoding the same sheet as the
// 24-bit BMP every run writes anyway. The bytes made go to a counter, not to memory or a disk.
// Counters: "bytes" is the file's size.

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

void BM_PngWrite(benchmark::State& st) {
  const moz::Image& sheet = Sheet();
  size_t bytes = 0;
  const moz::PngSink count = [&bytes](const uint8_t*, size_t size) {
    bytes += size;
    return true;
  };
  for (auto _ : st) {
    bytes = 0;
    if (!moz::WritePngRgba(sheet, kWhite, static_cast<int>(st.range(0)), count)) st.SkipWithError("not written");
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngWrite)->Arg(0)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BmpEncode(benchmark::State& st) {
  const moz::Image& sheet = Sheet();
  size_t bytes = 0;
  for (auto _ : st) bytes = moz::EncodeBmp24(sheet).size();
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BmpEncode)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
