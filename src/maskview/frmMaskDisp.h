#pragma once
// One window for three purposes, chosen by DialogMode when it opens: "D" shows the mask of the
// whole sheet, "S" shows the sheet so that a click picks the transparent colour, and "B" shows
// the selected picture with the equal split's counts and grid. Any other mode is laid out as "S".

#include <array>
#include <optional>

#include "catalogue/dialog_results.h"
#include "catalogue/equal_split.h"
#include "catalogue/program.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt/window_services.h"
#include "widgets/modal_dialog.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace moz {

class CheckedField;

// Who opens the viewer: the window it stays above (the main window, or the settings dialog when
// picking), and the main window, whose size it takes.
struct MaskDispOpener {
  QWidget* window = nullptr;
  QWidget& main_window;
};

// Builds the viewer afresh in the mode DialogMode holds and shows it modally. Returns the colour
// clicked in mode "S"; nothing when the window closed without a pick, and in the other modes.
// DialogResult is kSplitConfirmed after a confirmed split, kDialogNothing otherwise.
std::optional<Colour> ShowMaskDisp(Program& program, WindowServices& services, const MaskDispOpener& opener);

class frmMaskDisp : public ModalDialog {
  Q_OBJECT

 public:
  frmMaskDisp(Program& program, WindowServices& services, const MaskDispOpener& opener);

  // Recomputes both scroll bars for the current window and picture sizes; the picture returns to
  // the top left.
  void Scroll_Bar_Rep();

  // Zooms the picture to `factor`, keeping the pixel under `at` (a place in the window) there.
  void ZoomAround(int factor, QPoint at);

  // The colour a press picked in mode "S".
  std::optional<Colour> PickedColour() const { return picked_; }

  SurfaceWidget* const picMaskDisp;
  QScrollBar* const hscMaskDisp;
  QScrollBar* const vscMaskDisp;
  QFrame* const picFrame;
  QPushButton* const cmdMaskDisp;
  QPlainTextEdit* const txtMaskDisp;
  QFrame* const picFrame2;
  CheckedField* const txtSize_W;
  CheckedField* const txtSize_H;
  std::array<QPushButton*, 2> cmdBunkatsu{};
  QTimer* const Timer1;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Mode { Mask, Pick, Split };

  void BuildSplitStrip();
  void Form_Load(const MaskDispOpener& opener);
  void OpenMask();
  void OpenPick();
  void OpenSplit();
  void TakeMainWindowPlace(const QWidget& main_window);
  void Form_Resize();
  void ApplyMinimumHeight();
  // The part of the window the picture may show in, beside and above the bars.
  QSize ViewSize() const;
  QPoint ViewCentre() const;

  void Timer1_Timer();
  void hscMaskDisp_Change(int value);
  void vscMaskDisp_Change(int value);
  void Picture_MouseDown(int x, int y);
  void Background_MouseDown();

  // The split: the selected picture, its counts as the fields give them, the preview.
  const ImageRecord& SelectedPicture() const;
  void ShowSelectedPicture();
  bool txtSize_W_Leave();
  bool txtSize_H_Leave();
  void DrawSplitPreview();
  std::optional<SplitCounts> CountsInFields() const;
  void cmdBunkatsu_Click(int index);

  Surface& picture_ = picMaskDisp->surface();  // what picMaskDisp shows
  // The window's own background, beneath everything.
  SurfaceWidget* const background_widget_ = new SurfaceWidget(this);
  Surface& background_ = background_widget_->surface();
  Mode mode_ = Mode::Pick;
  std::optional<Colour> picked_;
};

}  // namespace moz
