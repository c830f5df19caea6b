#pragma once
// The information grid: the selected pictures ("S") or all of them (any other DialogMode), one
// row each with number, name, place and size in the sheet and source file. From it the user
// chooses a picture for the main window to select (all pictures only), or opens the picture
// viewer on the picture as it lies in the sheet or on its source file.

#include <array>

#include "catalogue/dialog_results.h"
#include "catalogue/program.h"
#include "platform/qt/window_services.h"
#include "widgets/modal_dialog.h"

class QPushButton;
class QTableView;

namespace moz {

class PictureInfoModel;

// The buttons of cmdDisp by index.
enum DispButton : int { kDispOk = 0, kDispChoose = 1, kDispShow = 2, kDispShowSource = 3 };

// Builds the window afresh in the mode DialogMode names, above `owner`, and returns once it has
// closed; after a choice DialogResult is kPictureChosen and TargetNo the picture chosen.
void ShowInformationWindow(Program& program, WindowServices& services, QWidget* owner);

class frmDisp : public ModalDialog {
  Q_OBJECT

 public:
  frmDisp(Program& program, WindowServices& services, QWidget* owner);

  // The picture of the grid's current row.
  int32_t CurrentPicture() const;

 private:
  void BuildGrid();
  void BuildButtons();
  void Form_Load();
  void cmdDisp_Click(int index);

  const bool selected_only_;
  PictureInfoModel* model_ = nullptr;
  QTableView* grdDisp = nullptr;
  std::array<QPushButton*, 4> cmdDisp{};
};

}  // namespace moz
