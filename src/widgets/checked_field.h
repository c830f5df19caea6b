#pragma once
// Text fields whose entry is checked when the user leaves them, and the buttons whose commands
// must not run past a wrong entry. Every window with checked fields wires its buttons here.
//
// A field:
//   auto* txt = new CheckedField(parent);
//   txt->SetLeaveCheck([this] { return Num_Check(...) == kNumOk; });
//
// A button, whether it is clicked with the mouse, pressed with Space while it has the focus,
// or reached by the access key of its caption ("OK（&O)" gives Alt+O):
//   OnCommand(cmdOK, [this] { cmdOK_Click(); });
//     The button first takes the focus, so the field being left runs its check. A check that
//     refuses shows its message and keeps the focus in the field, and the command does not run.
//   OnCommandWithoutLeaving(cmdCancel, [this] { cmdCancel_Click(); });
//     For Cancel and Close: the focus stays where it is, no field is checked, the command runs.
//
// Connect a button through one of these two only, never to QAbstractButton::clicked directly: an
// access key clicks a button without giving it the focus, so a plain connection would run the
// command without leaving the field, and a check on focusWidget() would never run it.

#include <QLineEdit>
#include <functional>

class QAbstractButton;

namespace moz {

class CheckedField : public QLineEdit {
 public:
  // True when the entry may stand; false after the check has shown its message.
  using Check = std::function<bool()>;

  explicit CheckedField(QWidget* parent) : QLineEdit(parent) {}
  void SetLeaveCheck(Check check) { check_ = std::move(check); }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Check check_;
};

// Runs `command` on a click of `button` once the field being left has let the focus go.
void OnCommand(QAbstractButton* button, std::function<void()> command);

// Runs `command` on a click of `button`, leaving the focus and the field being edited alone.
void OnCommandWithoutLeaving(QAbstractButton* button, std::function<void()> command);

}  // namespace moz
