#include "widgets/checked_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QShortcutEvent>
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

// Whether a click on the button gives it the focus, and so leaves the field being edited.
bool LeavesFieldOnClick(const QAbstractButton& button) { return (button.focusPolicy() & Qt::ClickFocus) != 0; }

bool HoldsFocus(const QAbstractButton& button) { return button.window()->focusWidget() == &button; }

// Qt clicks a button reached by its access key without giving it the focus. This makes the
// access key do what a mouse click on the button does: take the focus first, which runs the
// check of the field being left, and click only when that check let the focus go.
class AccessKeyAsClick : public QObject {
 public:
  explicit AccessKeyAsClick(QAbstractButton& button) : QObject(&button) { button.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key shared by several controls only moves the focus among them, as Qt does by itself.
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) return false;
    auto& button = static_cast<QAbstractButton&>(*watched);
    if (LeavesFieldOnClick(button)) {
      button.setFocus(Qt::ShortcutFocusReason);
      if (!HoldsFocus(button)) return true;
    }
    button.click();
    return true;
  }
};

}  // namespace

void OnCommand(QAbstractButton* button, std::function<void()> command) {
  new AccessKeyAsClick(*button);
  // The click arrives after the press has taken the focus; a field that refused has it back.
  QObject::connect(button, &QAbstractButton::clicked, button, [button, command = std::move(command)] {
    if (HoldsFocus(*button)) command();
  });
}

void OnCommandWithoutLeaving(QAbstractButton* button, std::function<void()> command) {
  // The Tab key still reaches the button; a click leaves the focus where it is.
  button->setFocusPolicy(Qt::TabFocus);
  new AccessKeyAsClick(*button);
  QObject::connect(button, &QAbstractButton::clicked, button, [command = std::move(command)] { command(); });
}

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
