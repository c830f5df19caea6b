// Resident memory of the main window holding a large sheet, per pixel of the sheet: after
// opening it from its files, and at the peak of opening, selecting, adding a picture at the end
// and inserting one before the first (compositions) and saving, each above the empty window's.
// Peaks are the process's high-water mark (VmHWM), reset before each step.
//
//   window_memory SHEET PICTURE
//
// SHEET is a saved sheet's path without extension (as mozaret-pack writes it); PICTURE a BMP
// file that is added to it. The sheet is saved beside itself as SHEET-saved.

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "catalogue/editing.h"
#include "catalogue/sheet_files.h"
#include "mainwin/frmMain.h"
#include "quiet_services.h"

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    double kib = 0;
    if (name == field + ":" && status >> kib) return kib * 1024;
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Step {
  const char* what;
  double resident_after;
  double peak;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_memory SHEET PICTURE\n");
    return 2;
  }
  const std::string sheet_base = argv[1];
  const std::string picture = argv[2];
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::QuietServices services;
  moz::Program program(services);
  auto window = std::make_unique<moz::frmMain>(program, services);
  if (!window->Form_Load()) return 1;
  window->show();
  program.sheet.picMain.SetVisible(true);
  window->Form_Resize();
  QApplication::processEvents();
  const double empty = StatusBytes("VmRSS");

  std::vector<Step> steps;
  const auto measure = [&](const char* what, const auto& act) {
    ResetPeak();
    act();
    window->repaint();
    QApplication::processEvents();
    steps.push_back({what, StatusBytes("VmRSS"), StatusBytes("VmHWM")});
  };
  measure("opening the sheet", [&] {
    if (!moz::Cat_Load(program, sheet_base)) std::exit(1);
  });
  const double pixels = double(program.sheet.picMain.Width()) * program.sheet.picMain.Height();
  measure("selecting from picture 1 to the last", [&] {
    const moz::ImageRecord& last = program.state.catalogue[program.state.catalogue.Count()];
    emit window->picMain->MouseDown(moz::kLeftButton, moz::kShiftMask, last.X, last.Y);
  });
  measure("a plain click on picture 1", [&] {
    const moz::ImageRecord& first = program.state.catalogue[1];
    emit window->picMain->MouseDown(moz::kLeftButton, 0, first.X, first.Y);
  });
  measure("adding a picture (composition)", [&] {
    services.chosen = {picture};
    moz::Edit_Click(program, moz::kEditAdd);
  });
  measure("inserting a picture before picture 1 (every picture moves)", [&] {
    const moz::ImageRecord& first = program.state.catalogue[1];
    emit window->picMain->MouseDown(moz::kLeftButton, 0, first.X, first.Y);
    services.chosen = {picture};
    moz::Edit_Click(program, moz::kEditInsert);
  });
  measure("saving with the mask", [&] {
    program.state.settings.Mask = 1;
    program.state.CurrentFile = sheet_base + "-saved";
    if (!moz::Cat_Save(program)) std::exit(1);
  });

  std::printf("sheet %d x %d, empty window %.1f MiB resident\n", program.sheet.picMain.Width(),
              program.sheet.picMain.Height(), empty / (1 << 20));
  std::printf("| step | resident after, bytes per sheet pixel | peak during, bytes per sheet pixel |\n|---|---|---|\n");
  for (const Step& s : steps) {
    std::printf("| %s | %.2f | %.2f |\n", s.what, (s.resident_after - empty) / pixels, (s.peak - empty) / pixels);
  }
  window.reset();
  return 0;
}
