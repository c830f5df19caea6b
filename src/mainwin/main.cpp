// Mozaret: hands control to the main window, which runs until the user closes it.

#include <QApplication>

#include "catalogue/program.h"
#include "decor/program_icon.h"
#include "mainwin/frmMain.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  moz::UseJapanese(app);
  QApplication::setWindowIcon(moz::ProgramIcon());
  moz::QtServices services;
  moz::Program program(services);
  moz::frmMain window(program, services);
  if (!window.Form_Load()) return 0;
  window.show();
  return QApplication::exec();
}
