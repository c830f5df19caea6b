// sample: plays the character and background sheets in the current folder until the window is
// closed or a failure ends it.

#include <QApplication>

#include "decor/program_icon.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_services.h"
#include "sample/frmSample.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  moz::UseJapanese(app);
  QApplication::setWindowIcon(moz::ProgramIcon());
  moz::QtServices services;
  moz::frmSample window(services);
  if (!window.Form_Load()) return 0;
  window.show();
  return QApplication::exec();
}
