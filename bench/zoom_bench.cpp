// The zoomed sheet view: repainting the visible part of the 5,000-sprite sheet in a view of
// 1,920 x 1,080 at each factor, and one notch of the wheel scrolling it (the sheet moves and the
// view repaints what it uncovers), next to the same at factor 1.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

#include "offscreen_main.h"
#include "sheet_window.h"

namespace {

constexpr QSize kView{1920, 1080};

// The main window showing the 5,000-sprite sheet in the view.
struct SheetWindow : bench::SheetWindow {
  SheetWindow() : bench::SheetWindow(kView) {}

  // The factor, zoomed around the middle of the view, with the view scrolled to the middle of
  // the sheet.
  void ZoomTo(int factor) {
    window->ZoomToActualSize();
    while (window->Zoom() < factor) window->ZoomIn();
    for (QScrollBar* bar : {window->hscMain, window->vscMain}) bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
  }

  void Wheel(int angle) {
    const QPointF at(window->picMain->mapFrom(window->centralWidget(), QPoint(kView.width() / 2, kView.height() / 2)));
    QWheelEvent event(at, window->picMain->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->picMain, &event);
  }
};

std::unique_ptr<SheetWindow> the_window;

SheetWindow& Window() {
  if (!the_window) the_window = std::make_unique<SheetWindow>();
  return *the_window;
}

void BM_RepaintVisiblePart(benchmark::State& st) {
  SheetWindow& w = Window();
  w.ZoomTo(static_cast<int>(st.range(0)));
  for (auto _ : st) w.window->picMain->repaint();
  st.counters["view_w"] = w.program.state.ViewWidth;
  st.counters["view_h"] = w.program.state.ViewHeight;
}

// Down one notch and up again in turn, so that every step moves the sheet.
void BM_WheelStep(benchmark::State& st) {
  SheetWindow& w = Window();
  w.ZoomTo(static_cast<int>(st.range(0)));
  int angle = -120;
  for (auto _ : st) {
    w.Wheel(angle);
    QApplication::processEvents();
    angle = -angle;
  }
  st.counters["step_px"] = 3 * w.window->vscMain->singleStep();
}

}  // namespace

BENCHMARK(BM_RepaintVisiblePart)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return bench::RunOffscreen(argc, argv, [] { the_window.reset(); });
}
