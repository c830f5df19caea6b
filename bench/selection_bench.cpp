// Selection speed in the main window: one plain click on a large sheet (erase the frames,
// select, draw the new frame, scroll it into view), with and without the repaint that follows,
// and after a range over the whole sheet.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "catalogue/composition.h"
#include "mainwin/frmMain.h"
#include "offscreen_main.h"
#include "quiet_services.h"
#include "sprite_files.h"

namespace {

constexpr int32_t kSheetWidth = 2048;
constexpr int kSprites = 5000;  // about 13,000 pixels high at that width

// The main window showing the sheet composed from the generated sprites, picture 1 selected.
struct SheetWindow {
  bench::QuietServices services;
  moz::Program program{services};
  std::unique_ptr<moz::frmMain> window;

  SheetWindow() {
    window = std::make_unique<moz::frmMain>(program, services);
    if (!window->Form_Load()) std::abort();
    window->show();
    moz::Surface& sheet = program.sheet.picMain;
    program.state.settings.SheetWidth = kSheetWidth;
    sheet.SetBackColor(program.state.settings.Pic_Back_Color);
    sheet.Resize(kSheetWidth, 0);
    sheet.SetVisible(true);
    window->Form_Resize();
    for (const std::string& f : bench::SpriteFiles(kSprites)) {
      program.state.catalogue.records().push_back({"", f, 0, 0, 0, 0, moz::kStateToRead});
    }
    program.state.selection.SelectOnly(1);
    moz::Sheet_Make(program);
    QApplication::processEvents();
  }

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
