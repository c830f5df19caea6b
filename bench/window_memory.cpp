// Resident memory of the main window holding a large sheet, per pixel of the sheet: after
// opening it from its files, and at the peak of opening, selecting, adding a picture at the end
// and inserting one before the first (compositions), saving, opening it again, and deleting
// every picture and undoing that, each above the empty window's.
// Peaks are the process's high-water mark (VmHWM), reset before each step. Then the same for
// the windows opened over it from the Tools menu: the mask viewer with its mask drawn, and the
// animation check of pictures 1 and 2 after a few frames, each measured before it opens, while
// it is open and after it has closed.
//
//   window_memory SHEET PICTURE
//
// SHEET is a saved sheet's path without extension (as mozaret-pack writes it); PICTURE a BMP
// file that is added to it. The sheet is saved beside itself as SHEET-saved.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "catalogue/editing.h"
#include "catalogue/sheet_files.h"
#include "anime/frmAnime.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "maskview/frmMaskDisp.h"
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

struct Opening {
  const char* what;
  double before;
  double open;
  double peak;  // from before opening until it is open
  double after;
};

// The mask viewer's timer has drawn the mask.
void WaitForTheMask(QDialog& window) {
  const auto& viewer = dynamic_cast<moz::frmMaskDisp&>(window);
  while (viewer.Timer1->isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A few frames of the animation, as the timer plays them.
void PlayFrames(QDialog& window) {
  auto& check = dynamic_cast<moz::frmAnime&>(window);
  for (int i = 0; i < 3; ++i) {
    check.Timer1_Timer();
    check.repaint();
  }
}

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
    if (!moz::Cat_Load(program, moz::SheetFilesOf(sheet_base + ".Gat"))) std::exit(1);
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

  // Opening holds the sheet shown until the one opened is read whole, so that a failed open
  // leaves it as it was: its peak is two sheets, measured apart from the changes after it.
  measure("opening it again", [&] {
    if (!moz::Cat_Load(program, moz::SheetFilesOf(sheet_base + "-saved.Gat"))) std::exit(1);
  });
  measure("selecting every picture, deleting them, undoing that", [&] {
    const moz::ImageRecord& last = program.state.catalogue[program.state.catalogue.Count()];
    emit window->picMain->MouseDown(moz::kLeftButton, moz::kShiftMask, last.X, last.Y);
    services.answer = moz::kAnswerYes;
    moz::Edit_Click(program, moz::kEditDelete);
    window->Menu().mnuEdit_Click(moz::kEditUndo);
  });

  std::vector<Opening> openings;
  const auto open_from_tools = [&](const char* what, int command, void (*act)(QDialog&)) {
    QApplication::processEvents();
    Opening o{what, StatusBytes("VmRSS"), 0, 0, 0};
    ResetPeak();
    services.on_modal = [&](QDialog& dialog) {
      act(dialog);
      dialog.repaint();
      QApplication::processEvents();
      o.open = StatusBytes("VmRSS");
      o.peak = StatusBytes("VmHWM");
    };
    window->Menu().mnuTool_Click(command);
    services.on_modal = nullptr;
    QApplication::processEvents();
    o.after = StatusBytes("VmRSS");
    openings.push_back(o);
  };
  open_from_tools("the mask viewer, its mask drawn", 0, WaitForTheMask);
  {
    const moz::ImageRecord& first = program.state.catalogue[1];
    const moz::ImageRecord& second = program.state.catalogue[2];
    emit window->picMain->MouseDown(moz::kLeftButton, 0, first.X, first.Y);
    emit window->picMain->MouseDown(moz::kLeftButton, moz::kCtrlMask, second.X, second.Y);
  }
  open_from_tools("the animation check of pictures 1 and 2, three frames played", 1, PlayFrames);
  // The first opening of a window also fills the toolkit's lasting caches (style, fonts).
  open_from_tools("the same again", 1, PlayFrames);

  std::printf("sheet %d x %d, empty window %.1f MiB resident\n", program.sheet.picMain.Width(),
              program.sheet.picMain.Height(), empty / (1 << 20));
  std::printf("| step | resident after, bytes per sheet pixel | peak during, bytes per sheet pixel |\n|---|---|---|\n");
  for (const Step& s : steps) {
    std::printf("| %s | %.2f | %.2f |\n", s.what, (s.resident_after - empty) / pixels, (s.peak - empty) / pixels);
  }
  std::printf("\n| window | before opening | open | peak while opening | after closing | after / before |\n"
              "|---|---|---|---|---|---|\n");
  for (const Opening& o : openings) {
    const auto per_pixel = [&](double bytes) { return (bytes - empty) / pixels; };
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.3f |\n", o.what, per_pixel(o.before), per_pixel(o.open),
                per_pixel(o.peak), per_pixel(o.after), o.after / o.before);
  }
  window.reset();
  return 0;
}
