// Selection speed in the main window: one plain click on a large sheet (erase the frames,
// select, draw the new frame, scroll it into view), with and without the repaint that follows,
// and after a range over the whole sheet.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "offscreen_main.h"
#include "sheet_window.h"

namespace {

// The main window showing the 5,000-sprite sheet, with a click on a picture.
struct SheetWindow : bench::SheetWindow {
  // A left click in the middle of picture n.
  void Click(int32_t n, int shift = 0) {
    const moz::ImageRecord& r = program.state.catalogue[n];
    emit window->picMain->MouseDown(moz::kLeftButton, shift, r.X + r.Width / 2, r.Y + r.Height / 2);
  }
};

// Made on first use, and gone before the application it needs.
std::unique_ptr<SheetWindow> the_window;

SheetWindow& Window() {
  if (!the_window) the_window = std::make_unique<SheetWindow>();
  return *the_window;
}

// Alternates between pictures at the top and the bottom of the sheet, so that every click
// moves the frame and scrolls far.
void BM_PlainClick(benchmark::State& st) {
  SheetWindow& w = Window();
  const int32_t far_pictures[] = {1, w.program.state.catalogue.Count()};
  size_t i = 0;
  for (auto _ : st) w.Click(far_pictures[i++ % 2]);
  st.counters["sheet_height"] = w.program.sheet.picMain.Height();
}

void BM_PlainClickAndRepaint(benchmark::State& st) {
  SheetWindow& w = Window();
  const int32_t far_pictures[] = {1, w.program.state.catalogue.Count()};
  size_t i = 0;
  for (auto _ : st) {
    w.Click(far_pictures[i++ % 2]);
    w.window->repaint();
  }
}

// The most frames one click erases: every picture of the sheet was selected.
void BM_PlainClickAfterSelectingAll(benchmark::State& st) {
  SheetWindow& w = Window();
  for (auto _ : st) {
    st.PauseTiming();
    w.Click(1);
    w.Click(w.program.state.catalogue.Count(), moz::kShiftMask);
    st.ResumeTiming();
    w.Click(2);
  }
}

}  // namespace

BENCHMARK(BM_PlainClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClickAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClickAfterSelectingAll)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench::RunOffscreen(argc, argv, [] { the_window.reset(); });
}
