// The mask viewer's mask of a large sheet (the 50 ms timer's work: the mask drawn over the black
// picture the viewer opened with), next to a plain loop that compares every sheet pixel with the
// transparent colour and writes black or white into a buffer made beforehand.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>

#include "catalogue/composition.h"
#include "catalogue/sheet_files.h"
#include "platform/headless_services.h"
#include "sprite_files.h"

namespace {

constexpr int32_t kSheetWidth = 2048;
constexpr int kSprites = 5000;  // about 13,000 pixels high at that width

std::string StartFolder() {
  static const std::string folder = bench::ScratchFolder("mozaret-mask") + "/";
  return folder;
}

// The process's resident memory, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t size = 0;
  size_t resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The sheet composed from the generated sprites; its background is the transparent colour.
struct SheetFixture {
  moz::HeadlessServices services;
  moz::Program program{services};

  SheetFixture() {
    moz::ProgramState& state = program.state;
    state.StartFolder = StartFolder();
    state.settings.SheetWidth = kSheetWidth;
    state.settings.Mask_Back_Color = state.settings.Pic_Back_Color;
    program.sheet.picMain.SetBackColor(state.settings.Pic_Back_Color);
    program.sheet.picMain.Resize(kSheetWidth, 0);
    program.sheet.picMain.SetVisible(true);
    for (const std::string& f : bench::SpriteFiles(kSprites)) {
      state.catalogue.records().push_back({"", f, 0, 0, 0, 0, moz::kStateToRead});
    }
    moz::Sheet_Make(program);
  }
};

// Each run opens the viewer's picture (black, the sheet's size; not timed), draws the mask and
// closes it; the resident memory after the last close is compared with that before the first
// opening.
void BM_MaskViewerMask(benchmark::State& st) {
  SheetFixture fx;
  const moz::Surface& sheet = fx.program.sheet.picMain_Dump;
  const double before = ResidentBytes();
  for (auto _ : st) {
    st.PauseTiming();
    auto viewer = std::make_unique<moz::Surface>();
    viewer->SetBackColor(0);
    viewer->Resize(sheet.Width(), sheet.Height());
    st.ResumeTiming();
    moz::DrawSheetMask(fx.program, *viewer);
    benchmark::DoNotOptimize(viewer->picture().pixels.data());
    st.PauseTiming();
    viewer.reset();
    st.ResumeTiming();
  }
  st.counters["sheet_pixels"] = static_cast<double>(sheet.Width()) * sheet.Height();
  st.counters["resident_MiB_before"] = before / (1 << 20);
  st.counters["resident_after_over_before"] = ResidentBytes() / before;
}

void BM_PlainMaskLoop(benchmark::State& st) {
  SheetFixture fx;
  const moz::PixelBuffer& sheet = fx.program.sheet.picMain_Dump.picture().pixels;
  const auto transparent = static_cast<uint32_t>(fx.program.state.settings.Mask_Back_Color);
  std::vector<uint32_t> mask(sheet.size());
  for (auto _ : st) {
    for (size_t i = 0; i < sheet.size(); ++i) mask[i] = sheet[i] == transparent ? 0u : 0xFFFFFFu;
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_MaskViewerMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMaskLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
