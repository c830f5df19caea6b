// The main window's drag and drop.
// Pictures dropped are added as the add command adds them, a catalogue dropped is opened as
// File > Open opens it, and any other drop says why not.

#include "mainwin/frmMain.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "catalogue/editing.h"
#include "mainwin/file_commands.h"
#include "mainwin/main_menu.h"
#include "platform/qt/qt_text.h"

namespace moz {

namespace {

// The drop of the local files and folders `data` names; other places are left.
Drop DropOf(const QMimeData& data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.push_back(FromQt(url.toLocalFile()));
  }
  return DropOfPaths(paths);
}

}  // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void frmMain::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() && !DropOf(*event->mimeData()).Empty()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  if (!event->mimeData()) return;
  const Drop drop = DropOf(*event->mimeData());
  if (drop.Empty()) return;
  event->acceptProposedAction();
  if (!drop.catalogues.empty()) {
    // After the drop has ended, so that the file manager is not held by the questions asked.
    QTimer::singleShot(0, this, [this, drop] { OpenDroppedCatalogue(drop); });
    return;
  }
  if (const std::optional<std::string> refusal = DropRefusal(drop, program_.sheet.picMain.Visible())) {
    services_.MessageBox(*refusal, kMsgExclamation, "ドロップエラー");
    return;
  }
  // Built first: GCC 12 warns falsely (-Wrestrict) when this literal is assigned here.
  program_.state.DialogMode = std::string("A");
  Map_Add_Files(program_, drop.pictures);
}

void frmMain::OpenDroppedCatalogue(const Drop& drop) {
  if (const std::optional<std::string> refusal = DropRefusal(drop, program_.sheet.picMain.Visible())) {
    services_.MessageBox(*refusal, kMsgExclamation, "ドロップエラー");
  } else {
    menu_->Files().OpenAfterAsking(drop.catalogues.front());
  }
}

}  // namespace moz
