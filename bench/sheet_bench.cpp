// Composition speed: a sheet composed from files, recomposed from itself, changed so that every
// picture moves, and the plain reference packer and a full-sheet copy to compare them with.

#include <benchmark/benchmark.h>

#include <cstring>

#include <filesystem>

#include "catalogue/composition.h"
#include "catalogue/sheet_files.h"
#include "platform/headless_services.h"
#include "reference_packer.h"
#include "sprite_files.h"

namespace {

constexpr int32_t kSheetWidth = 2048;

struct Fixture {
  moz::HeadlessServices services;
  moz::Program program{services};

  explicit Fixture(const std::vector<std::string>& files) {
    program.sheet.picMain.SetVisible(true);
    for (const std::string& f : files) program.state.catalogue.records().push_back({"", f, 0, 0, 0, 0, moz::kStateToRead});
  }

  // As File > New leaves the sheet: no picture, the new width, height 0.
  void ResetToNewSheet() {
    for (moz::ImageRecord& r : program.state.catalogue.records()) r.State = moz::kStateToRead;
    program.state.settings.SheetWidth = kSheetWidth;
    for (moz::Surface* s : {&program.sheet.picMain, &program.sheet.picMain_Dump}) {
      s->Resize(kSheetWidth, 0);
      s->ClearPicture();
    }
  }
};

void BM_SheetMakeFromFiles(benchmark::State& st) {
  Fixture fx(bench::SpriteFiles(static_cast<int>(st.range(0))));
  for (auto _ : st) {
    st.PauseTiming();
    fx.ResetToNewSheet();
    st.ResumeTiming();
    moz::Sheet_Make(fx.program);
  }
  st.counters["sheet_height"] = fx.program.sheet.picMain.Height();
}

void BM_ReferencePackFromFiles(benchmark::State& st) {
  const auto& files = bench::SpriteFiles(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(bench::ReferencePack(files, kSheetWidth));
}

void BM_Recompose(benchmark::State& st) {
  Fixture fx(bench::SpriteFiles(static_cast<int>(st.range(0))));
  fx.ResetToNewSheet();
  moz::Sheet_Make(fx.program);
  fx.program.state.selection.SelectOnly(1);
  for (auto _ : st) moz::Sheet_Make(fx.program);
}

// Two changes that move every picture: one inserted before the first, then deleted again. Each
// is composed within the clean sheet, against two full-sheet copies.
void BM_InsertAndDeleteFirst(benchmark::State& st) {
  const auto& files = bench::SpriteFiles(static_cast<int>(st.range(0)));
  Fixture fx(files);
  fx.ResetToNewSheet();
  moz::Sheet_Make(fx.program);
  std::vector<moz::ImageRecord>& records = fx.program.state.catalogue.records();
  for (auto _ : st) {
    records.insert(records.begin(), moz::ImageRecord{"", files.back(), 0, 0, 0, 0, moz::kStateToRead});
    moz::Sheet_Make(fx.program);
    records.erase(records.begin());
    moz::Sheet_Make(fx.program);
  }
}

// One copy of a sheet of the recomposed size: the unit for judging recomposition.
void BM_FullSheetCopy(benchmark::State& st) {
  Fixture fx(bench::SpriteFiles(static_cast<int>(st.range(0))));
  fx.ResetToNewSheet();
  moz::Sheet_Make(fx.program);
  const moz::PixelBuffer& src = fx.program.sheet.picMain.image().pixels;
  std::vector<uint32_t> dst(src.size());
  for (auto _ : st) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
}

std::string OutputFolder() {
  static const std::string folder = bench::ScratchFolder("mozaret-save");
  return folder;
}

// Saving with the mask option: sheet, mask, display and catalogue.
void BM_CatSaveWithMask(benchmark::State& st) {
  Fixture fx(bench::SpriteFiles(static_cast<int>(st.range(0))));
  fx.ResetToNewSheet();
  moz::Sheet_Make(fx.program);
  fx.program.state.settings.Mask = 1;
  fx.program.state.StartFolder = OutputFolder() + "/";
  fx.program.state.CurrentFile = OutputFolder() + "/sheet";
  for (auto _ : st) {
    if (!moz::Cat_Save(fx.program)) st.SkipWithError("save failed");
  }
}

// The reference: the same three 24-bit bitmaps made from a packed sheet buffer, mask and
// display computed per pixel, each written with plain writes.
void BM_ReferenceWriteThreeBitmaps(benchmark::State& st) {
  const bench::PackedSheet sheet = bench::ReferencePack(bench::SpriteFiles(static_cast<int>(st.range(0))), kSheetWidth);
  const std::string base = OutputFolder() + "/ref";
  std::vector<uint8_t> file;
  for (auto _ : st) {
    bench::EncodeLayer(sheet, bench::Layer::Sheet, file);
    bench::WritePlainFile(base + ".Bmp", file);
    bench::EncodeLayer(sheet, bench::Layer::Mask, file);
    bench::WritePlainFile(base + ".Msk", file);
    bench::EncodeLayer(sheet, bench::Layer::Display, file);
    bench::WritePlainFile(base + ".Dsp", file);
  }
}

}  // namespace

BENCHMARK(BM_CatSaveWithMask)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceWriteThreeBitmaps)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetMakeFromFiles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePackFromFiles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recompose)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndDeleteFirst)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSheetCopy)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
