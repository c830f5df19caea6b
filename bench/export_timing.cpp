// Writing the 5,000-sprite sheet as PNG + JSON from the main window (the File menu's export,
// with the sheet open and saved) against `mozaret-pack --from` on the saved catalogue, as a
// fresh process, alternately in one run: medians of wall time and the median of the per-round
// ratios. Both must write the same bytes.
//
// Usage: export_timing [--runs N]   (default 11 rounds)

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

#include "catalogue/file_names.h"
#include "catalogue/sheet_files.h"
#include "mainwin/main_menu.h"
#include "platform/file_io.h"
#include "sheet_window.h"

extern char** environ;

namespace {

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

// The benchmarks' sheet window with its pictures named after their files, saved as `base`.
struct SavedSheetWindow : bench::SheetWindow {
  explicit SavedSheetWindow(const std::string& base) {
    for (moz::ImageRecord& r : program.state.catalogue.records()) r.Name = moz::PictureNameOf(r.FileName);
    program.state.CurrentFile = base;
    if (!moz::Cat_Save(program)) std::exit(1);
    window->Menu().EnableSheetMenus();
  }

  void Export(const std::string& png) {
    services.on_modal = [](QDialog& options) { options.accept(); };  // the page options as they are
    services.save_to = png;
    window->findChild<QAction*>(QStringLiteral("mnuFileExport"))->trigger();
    if (!moz::FileExists(png)) {
      std::fprintf(stderr, "the window did not write %s\n", png.c_str());
      std::exit(1);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = 11;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  std::string folder = (std::filesystem::temp_directory_path() / "mozaret-export-timing-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 1;
  auto sheet = std::make_unique<SavedSheetWindow>(folder + "/sheet");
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
  std::printf("%d sprites, sheet %d x %d, median of %d rounds\n", bench::SheetWindow::kSprites, saved.Width(), saved.Height(), runs);
  std::printf("window export %.3f s, mozaret-pack --from %.3f s, ratio %.2fx\n", Median(window_s), Median(pack_s),
              Median(ratios));
  sheet.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
