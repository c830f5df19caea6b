#pragma once
// The About box: the product title, what the tool is for, its version and date on a white panel
// over a gradient. Its OK button is the only way to close it.

#include <map>

#include "catalogue/program.h"
#include "platform/qt/window_services.h"
#include "widgets/modal_dialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace moz {

// Builds the box afresh above `owner`, shows it modally and returns once OK has closed it.
void ShowAboutBox(Program& program, WindowServices& services, QWidget* owner);

class frmAbout : public ModalDialog {
  Q_OBJECT

 public:
  frmAbout(Program& program, WindowServices& services, QWidget* owner);

  QFrame* Picture1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  std::map<int, QLabel*> Label2;  // by index: 0, 1, 2 and 6
  QFrame* Line1 = nullptr;
  QPushButton* Command1 = nullptr;

 public slots:
  // Escape ends here and leaves the box open.
  void reject() override {}

 protected:
  // No close box is asked for, but a window manager may put one on the frame all the same: it
  // closes the box as OK does.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void Command1_Click();
};

}  // namespace moz
