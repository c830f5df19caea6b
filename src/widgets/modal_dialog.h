#pragma once
// How every dialog of the program opens and is shown.
// Each is built afresh above its owner for each showing, named as the tests know it, framed
// without minimise and maximise boxes, and run modally until it closes.

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>
#include <utility>

#include "catalogue/program.h"
#include "platform/qt/twips.h"
#include "platform/qt/window_services.h"

namespace moz {

class ModalDialog : public QDialog {
 public:
  // How the user may close the dialog besides its own buttons: by the close box and the window
  // menu, or not at all (a fixed border with a title bar alone).
  enum class Closing { kByCloseBox, kByButtonsOnly };

  // False once the dialog could not load what it was opened to show and has told the user why:
  // it is then not shown.
  bool Loaded() const { return loaded_; }

 protected:
  ModalDialog(Program& program, WindowServices& services, QWidget* owner, const QString& name,
              Closing closing = Closing::kByCloseBox);

  void LoadFailed() { loaded_ = false; }

  // Places designed in twips, in whole pixels of the screen the program started on.
  QRect Twips(int left, int top, int width, int height) const { return twips_.Rect(left, top, width, height); }

  // Never reseated: what every dialog works on, for the life of the dialog.
  Program& program_;
  WindowServices& services_;
  const TwipsScale twips_;

 private:
  bool loaded_ = true;
};

// Builds a `Dialog` from the program, the services and `args` (its owner, or what opens it,
// first) and, unless it could not load, runs it modally; returns once it has closed. The closed
// dialog comes back, for its outcome (and its result()) to be read before it goes.
template <typename Dialog, typename... Args>
std::unique_ptr<Dialog> ShowModal(Program& program, WindowServices& services, Args&&... args) {
  auto dialog = std::make_unique<Dialog>(program, services, std::forward<Args>(args)...);
  if (dialog->Loaded()) services.RunModal(*dialog);
  return dialog;
}

}  // namespace moz
