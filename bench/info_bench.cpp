// Opening the information grid over all pictures: the window built, its grid filled, shown and
// painted once. The grid is a view over the catalogue, so its cost should not grow with the
// number of pictures; the reference fills a table with one item per cell, as a grid that copies
// the catalogue into itself would.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <memory>

#include "info/frmDisp.h"
#include "offscreen_main.h"
#include "quiet_services.h"

namespace {

struct Catalogue {
  bench::QuietServices services;
  moz::Program program{services};

  explicit Catalogue(int pictures) {
    program.state.DialogMode = "A";
    for (int32_t n = 1; n <= pictures; ++n) {
      const std::string name = "sprite" + std::to_string(n);
      program.state.catalogue.records().push_back(
          {name, "/home/user/sprites/" + name + ".bmp", 32, 48, (n % 64) * 32, (n / 64) * 48, moz::kStateInSheet});
    }
  }
};

void BM_OpenGrid(benchmark::State& st) {
  Catalogue catalogue(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    auto window = std::make_unique<moz::frmDisp>(catalogue.program, catalogue.services, nullptr);
    window->show();
    window->repaint();
    QApplication::processEvents();
    st.PauseTiming();
    window.reset();
    QApplication::processEvents();
    st.ResumeTiming();
  }
}

// The same rows copied into a table of items, shown and painted once.
void BM_OpenItemTable(benchmark::State& st) {
  Catalogue catalogue(static_cast<int>(st.range(0)));
  const moz::Catalogue& records = catalogue.program.state.catalogue;
  for (auto _ : st) {
    auto table = std::make_unique<QTableWidget>(records.Count(), 7);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int32_t n = 1; n <= records.Count(); ++n) {
      const moz::ImageRecord& r = records[n];
      const QString cells[] = {QString::number(n),        QString::fromStdString(r.Name), QString::number(r.X),
                               QString::number(r.Y),      QString::number(r.Width),       QString::number(r.Height),
                               QString::fromStdString(r.FileName)};
      for (int column = 0; column < 7; ++column) table->setItem(n - 1, column, new QTableWidgetItem(cells[column]));
    }
    table->resize(610, 392);
    table->show();
    table->repaint();
    QApplication::processEvents();
    st.PauseTiming();
    table.reset();
    QApplication::processEvents();
    st.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_OpenGrid)->Arg(300)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenItemTable)->Arg(300)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
