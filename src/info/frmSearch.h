#pragma once
// The search window: finds a picture by a part of its name ("NM") or by its number (any other
// DialogMode). It selects nothing itself: a hit leaves DialogResult kSearchFound and the picture in
// TargetNo and closes the window; the Search menu selects it and opens the window again.

#include <array>

#include "catalogue/dialog_results.h"
#include "catalogue/program.h"
#include "platform/qt/window_services.h"
#include "widgets/modal_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace moz {

// The buttons of cmdSearch by index.
enum SearchButton : int { kSearchCancel = 0, kSearchNext = 1, kSearchFromTop = 2 };

// Builds the window afresh in the mode DialogMode names, above `owner`, and returns once it has
// closed; DialogResult and TargetNo hold its outcome.
void ShowSearchWindow(Program& program, WindowServices& services, QWidget* owner);

class frmSearch : public ModalDialog {
  Q_OBJECT

 public:
  frmSearch(Program& program, WindowServices& services, QWidget* owner);

 private:
  void BuildControls();
  void Form_Load();
  void cmdSearch_Click(int index);
  // A name search from picture `from` on; false when nothing matched.
  bool SearchByName(int32_t from);
  bool SearchByNumber();
  void Found(int32_t number);

  const bool by_name_;

  QLabel* lblNM1 = nullptr;
  QLineEdit* txtSearch = nullptr;
  QLabel* lblNM3 = nullptr;
  QFrame* Line1 = nullptr;
  QLabel* lblNM2 = nullptr;
  QLineEdit* txtResult = nullptr;
  QFrame* Line2 = nullptr;
  std::array<QPushButton*, 3> cmdSearch{};
};

}  // namespace moz
