// The main window's save and export as a user runs them, in a process of their own, for
// tools/save_faults.py to break from outside: opens CATALOGUE from the File menu, adds PICTURE
// at the end of the sheet, saves it with the mask option on, and exports it as PNG+JSON under
// the name PNG from the File menu. Runs on the offscreen platform, the dialogs answered by the
// scripted services of the window tests.
//
//   window_save_driver CATALOGUE PICTURE PNG
//   window_save_driver --settle CATALOGUE PNG
//
// Exits 0 when the save and the export succeeded; 1 when a message was shown, after printing
// the step that showed it ("open", "add", "save" or "export") and the message; 2 on wrong usage.
// With --settle it only opens CATALOGUE, which finishes a save of it cut short, and finishes an
// export to PNG cut short as the next export there does before it writes anything: what is
// left is then the old set or the new one of each, to be compared.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/editing.h"
#include "engine/sheet_export.h"
#include "mainwin/file_commands.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "platform/save_set.h"
#include "support/scripted_services.h"

namespace {

// Runs `act` and tells whether it went without a message; prints the message if not.
bool Quietly(moz::test::ScriptedServices& services, const char* step, const std::function<void()>& act) {
  const size_t before = services.Messages().size();
  act();
  QApplication::processEvents();
  if (services.Messages().size() == before) return true;
  std::printf("%s: %s\n", step, services.Messages().back().text.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool settle = argc == 4 && std::string(argv[1]) == "--settle";
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_save_driver CATALOGUE PICTURE PNG\n       window_save_driver --settle CATALOGUE PNG\n");
    return 2;
  }
  const std::string catalogue = argv[settle ? 2 : 1];
  const std::string picture = settle ? "" : argv[2];
  const std::string png = argv[3];
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  moz::test::ScriptedServices services;
  moz::Program program(services);
  auto window = std::make_unique<moz::frmMain>(program, services);
  if (!window->Form_Load()) return 1;
  window->show();
  moz::MainMenu& menu = window->Menu();

  const bool opened = Quietly(services, "open", [&] {
    services.QueueOpenFiles({catalogue});
    menu.Files().mnuFile_Click(moz::kFileOpen);
  });
  if (settle) {
    const moz::IoResult exported = moz::FinishInterruptedSave(png, {png, moz::FramesJsonBeside(png)});
    if (!exported) std::printf("export: %s\n", exported.reason.c_str());
    return opened && exported ? 0 : 1;
  }
  const bool done =
      opened &&
      Quietly(services, "add",
              [&] {
                services.QueueOpenFiles({picture});
                menu.mnuEdit_Click(moz::kEditAdd);
              }) &&
      Quietly(services, "save",
              [&] {
                program.state.settings.Mask = 1;
                menu.Files().mnuFile_Click(moz::kFileSave);
              }) &&
      Quietly(services, "export", [&] {
        services.OnModal(QStringLiteral("frmExport"), [](QDialog& options) { options.accept(); });  // as they are
        services.QueueSaveFile(png);
        window->findChild<QAction*>(QStringLiteral("mnuFileExport"))->trigger();
      });
  return done ? 0 : 1;
}
