// Mozaret: hands control to the main window, which runs until the user closes it. A catalogue
// named on the command line (as a file manager or the desktop entry passes it) is opened as
// File > Open opens the file chosen; while another copy runs, that copy opens it instead.

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include "catalogue/program.h"
#include "decor/program_icon.h"
#include "mainwin/frmMain.h"
#include "mainwin/main_menu.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  moz::UseJapanese(app);
  QApplication::setWindowIcon(moz::ProgramIcon());
  moz::QtServices services;
  moz::Program program(services);
  moz::frmMain window(program, services);
  const QStringList arguments = QApplication::arguments();
  const std::string catalogue = arguments.size() > 1 ? moz::FromQt(QFileInfo(arguments[1]).absoluteFilePath()) : "";
  if (!window.Form_Load(catalogue)) return 0;
  // Steps of the history beyond its memory go to the user's cache folder.
  program.history.SetSpillFolder(
      moz::FromQt(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Mozaret")));
  window.show();
  if (!catalogue.empty()) {
    // Opened once the window is up, so that a message about the file stands over it.
    QTimer::singleShot(0, &window, [&window, catalogue] { window.Menu().Files().OpenCatalogue(catalogue); });
  }
  return QApplication::exec();
}
