/*
 * Builds the common frame of every dialog: it is parented to its owner, takes its object name,
 * reads its twips scale from the program state once, and chooses its frame by how it may be
 * closed.
 */
#include "widgets/modal_dialog.h"

#include "platform/qt/window_place.h"
#include "widgets/window_controls.h"

namespace moz {

ModalDialog::ModalDialog(Program& program, WindowServices& services, QWidget* owner, const QString& name,
                         Closing closing)
    : QDialog(owner), program_(program), services_(services), twips_(TwipsOf(program.state)) {
  setObjectName(name);
  if (closing == Closing::kByCloseBox) {
    UseFrameWithoutMinMaxBoxes(*this);
  } else {
    // Only the title bar is asked for, so the frame has no system menu and no close box, and only
    // the dialog's own buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    AskForFrameWithoutMinMaxBoxes(*this);
  }
}

}  // namespace moz
