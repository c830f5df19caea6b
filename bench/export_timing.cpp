// Writing the 5,000-sprite sheet as PNG + JSON from the main window (the File menu's export,
// with the sheet open and saved) against `mozaret-pack --from` on the saved catalogue, as a
// fresh process, alternately in one run: medians of wall time and the median of the per-round
// ratios. Both must write the same bytes.
//
// Usage: export_timing [--runs N] [SPRITE_COUNT]   (default 11 rounds of 5000 sprites)

#include <spawn.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/composition.h"
#include "catalogue/file_names.h"
#include "catalogue/sheet_files.h"
#include "mainwin/frmMain.h"
#include "platform/file_io.h"
#include "quiet_services.h"
#include "sprite_files.h"

extern char** environ;

namespace {

constexpr int32_t kSheetWidth = 2048;

// The save dialog answers with `png`.
class ExportServices : public bench::QuietServices {
 public:
  std::string SaveFile(const moz::FileDialogRequest&) override { return png; }
  std::string png;
};

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunProcess(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void CheckSame(const std::string& a, const std::string& b) {
  if (moz::ReadWholeFile(a) != moz::ReadWholeFile(b)) {
    std::fprintf(stderr, "%s and %s differ\n", a.c_str(), b.c_str());
    std::exit(1);
  }
}

// The main window with the sheet of `count` generated sprites composed and saved as `base`.
struct SavedSheetWindow {
  ExportServices services;
  moz::Program program{services};
  std::unique_ptr<moz::frmMain> window;

  SavedSheetWindow(int count, const std::string& base) {
    window = std::make_unique<moz::frmMain>(program, services);
    if (!window->Form_Load()) std::exit(1);
    window->show();
    program.state.settings.SheetWidth = kSheetWidth;
    moz::Surface& sheet = program.sheet.picMain;
    sheet.SetBackColor(program.state.settings.Pic_Back_Color);
    sheet.Resize(kSheetWidth, 0);
    sheet.SetVisible(true);
    for (const std::string& f : bench::SpriteFiles(count)) {
      program.state.catalogue.records().push_back({moz::PictureNameOf(f), f, 0, 0, 0, 0, moz::kStateToRead});
    }
    moz::Sheet_Make(program);
    program.state.CurrentFile = base;
    if (!moz::Cat_Save(program)) std::exit(1);
    window->Menu().EnableSheetMenus();
  }

  void Export(const std::string& png) {
    services.png = png;
    window->findChild<QAction*>(QStringLiteral("mnuFileExport"))->trigger();
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = 11;
  int count = 5000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      count = std::atoi(argv[i]);
    }
  }
  std::string folder = (std::filesystem::temp_directory_path() / "mozaret-export-timing-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  auto sheet = std::make_unique<SavedSheetWindow>(count, folder + "/sheet");
  const std::vector<std::string> pack = {MOZARET_PACK, "--from", folder + "/sheet.Gat", "--png",
                                         folder + "/pack.png", "--json", folder + "/pack.json"};
  const auto window_export = [&] { sheet->Export(folder + "/window.png"); };

  RunProcess(pack);  // one warm-up round each
  window_export();
  CheckSame(folder + "/pack.png", folder + "/window.png");
  // The JSON files name their own PNGs; the same name in another folder must give the same text.
  std::filesystem::create_directory(folder + "/again");
  sheet->Export(folder + "/again/pack.png");
  CheckSame(folder + "/pack.json", folder + "/again/pack.json");

  std::vector<double> window_s, pack_s, ratios;
  for (int i = 0; i < runs; ++i) {
    // The order alternates, so that neither always runs on a disk busy with the other's files.
    double w = 0, p = 0;
    if (i % 2 == 0) {
      w = Seconds(window_export);
      p = Seconds([&] { RunProcess(pack); });
    } else {
      p = Seconds([&] { RunProcess(pack); });
      w = Seconds(window_export);
    }
    window_s.push_back(w);
    pack_s.push_back(p);
    ratios.push_back(w / p);
  }
  const moz::Surface& saved = sheet->program.sheet.picMain_Dump;
  std::printf("%d sprites, sheet %d x %d, median of %d rounds\n", count, saved.Width(), saved.Height(), runs);
  std::printf("window export %.3f s, mozaret-pack --from %.3f s, ratio %.2fx\n", Median(window_s), Median(pack_s),
              Median(ratios));
  sheet.reset();
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(std::filesystem::path(bench::SpriteFiles(count).front()).parent_path());
  return 0;
}
