#pragma once
// A text field whose entry is checked when the user leaves it for another control of its
// window. A failing check has told the user why; the field then takes the focus back, so a
// wrong entry cannot be left behind.

#include <QLineEdit>
#include <functional>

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

}  // namespace moz
