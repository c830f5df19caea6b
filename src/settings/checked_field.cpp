#include "settings/checked_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace moz {

namespace {

// Focus that moves to another window, a pop-up or the menu bar (a message box opening, the
// user switching programs) does not leave the field.
bool LeavesForAnotherControl(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
         reason != Qt::MenuBarFocusReason;
}

// Set while a failing field takes the focus back: the control the focus passes through on its
// way back was not left by the user, and its own check must not start a second message.
bool taking_focus_back = false;

// A press on a button gives the button the focus first and reaches it only after the check;
// its release went to the message box meanwhile, so the button is let up again once the press
// has arrived, rather than staying down until the next click.
void LetUpAfterItsPress(QAbstractButton* button) {
  QTimer::singleShot(0, button, [button] { button->setDown(false); });
}

}  // namespace

void CheckedField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A field hidden on the way (its group closed by a check box) no longer counts, and could not
  // take the focus back.
  if (!check_ || taking_focus_back || !isVisible() || !LeavesForAnotherControl(event->reason())) return;
  QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  taking_focus_back = true;
  const bool passed = check_();
  if (!passed) setFocus(Qt::OtherFocusReason);
  taking_focus_back = false;
  if (!passed && pressed) LetUpAfterItsPress(pressed);
}

}  // namespace moz
