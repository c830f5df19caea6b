#pragma once
// The options of the PNG export, asked before the file is chosen: padding, extrusion,
// trimming, the pivot and the largest page, as mozaret-pack takes them, and the data file
// written beside the PNG. It works on a copy of the options; only OK hands them back.

#include <array>
#include <optional>

#include "catalogue/program.h"
#include "engine/engine_layout.h"
#include "engine/sheet_export.h"
#include "platform/qt/window_services.h"
#include "widgets/checked_field.h"
#include "widgets/modal_dialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace moz {

// What the dialog asks for.
struct ExportChoice {
  EngineOptions options;
  DataFormat format = DataFormat::kFramesJson;
};

// Shows the dialog modally over `owner` with `choice` in its fields: what was chosen, or
// nothing when it was cancelled.
std::optional<ExportChoice> ShowExportDialog(Program& program, WindowServices& services, QWidget* owner,
                                             const ExportChoice& choice);

class frmExport : public ModalDialog {
  Q_OBJECT

 public:
  frmExport(Program& program, WindowServices& services, QWidget* owner, const ExportChoice& choice);

  // What OK accepted.
  const ExportChoice& Chosen() const { return chosen_; }

 private:
  void BuildSpacingGroup();
  void BuildPivotGroup();
  void BuildMaxSizeGroup();
  void BuildFormatGroup();
  void BuildButtons();
  void Form_Load(const ExportChoice& choice);

  bool CheckWhole(CheckedField& field, const QString& title, int32_t lower, int32_t upper, int16_t mode);
  bool CheckFraction(CheckedField& field, const QString& title, int16_t mode);
  bool Err_Check();
  void cmdOK_Click();

  ExportChoice chosen_;

  CheckedField* txtPadding = nullptr;
  CheckedField* txtExtrude = nullptr;
  QCheckBox* chkTrim = nullptr;
  QCheckBox* chkPivot = nullptr;
  QGroupBox* fraPivot = nullptr;
  CheckedField* txtPivot_X = nullptr;
  CheckedField* txtPivot_Y = nullptr;
  QCheckBox* chkMax_Size = nullptr;
  QGroupBox* fraMax_Size = nullptr;
  CheckedField* txtMax_Size = nullptr;
  std::array<QRadioButton*, kDataFormats> optFormat{};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace moz
