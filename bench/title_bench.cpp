// One tick of the title screen on a 1920 x 1080 window: the gradient with the tiled title
// painted into the window's background surface, then also shown on the screen. The reference,
// run beside it, is one plain fill of the same pixels: the least any repaint of them costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "decor/gradient.h"
#include "platform/qt/fonts.h"
#include "platform/qt/surface_widget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_TitleTick(benchmark::State& state) {
  moz::Surface background;
  background.Resize(kWidth, kHeight);
  int16_t scheme = 0;
  for (auto _ : state) {
    moz::Grad_Back_Disp(background, static_cast<int16_t>(scheme % moz::kSchemeCount + 1), moz::kModeTitle);
    ++scheme;
    benchmark::DoNotOptimize(background.image().pixels.data());
  }
}
BENCHMARK(BM_TitleTick)->Unit(benchmark::kMillisecond);

void BM_ReferenceFill(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  uint32_t colour = 0;
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), ++colour);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReferenceFill)->Unit(benchmark::kMillisecond);

void BM_GradientOnly(benchmark::State& state) {
  moz::Surface background;
  background.Resize(kWidth, kHeight);
  for (auto _ : state) {
    moz::Grad_Back_Disp(background, 4, moz::kModeGradient);
    benchmark::DoNotOptimize(background.image().pixels.data());
  }
}
BENCHMARK(BM_GradientOnly)->Unit(benchmark::kMillisecond);

// The tick as the user sees it: painted, then the window's widget repainted at once.
void BM_TitleTickShown(benchmark::State& state) {
  moz::Surface background;
  background.Resize(kWidth, kHeight);
  QWidget window;
  window.resize(kWidth, kHeight);
  moz::SurfaceWidget shown(background, &window);
  window.show();
  QApplication::processEvents();
  int16_t scheme = 0;
  for (auto _ : state) {
    moz::Grad_Back_Disp(background, static_cast<int16_t>(scheme % moz::kSchemeCount + 1), moz::kModeTitle);
    ++scheme;
    shown.repaint();
  }
}
BENCHMARK(BM_TitleTickShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  moz::UseJapanese(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
