#pragma once
// The page options of the PNG + JSON export, asked before the file is chosen: padding,
// extrusion, trimming, the pivot and the largest page, as mozaret-pack takes them. It works on
// a copy of the options; only OK hands them back.

#include <QDialog>
#include <optional>

#include "catalogue/program.h"
#include "engine/engine_layout.h"
#include "platform/qt/window_services.h"
#include "widgets/checked_field.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace moz {

// Shows the dialog modally over `owner` with `options` in its fields: the options chosen, or
// nothing when it was cancelled.
std::optional<EngineOptions> ShowExportDialog(Program& program, WindowServices& services, QWidget* owner,
                                              const EngineOptions& options);

class frmExport : public QDialog {
  Q_OBJECT

 public:
  frmExport(Program& program, WindowServices& services, QWidget* owner, const EngineOptions& options);

  // The options OK accepted.
  const EngineOptions& Chosen() const { return chosen_; }

 private:
  void BuildSpacingGroup();
  void BuildPivotGroup();
  void BuildMaxSizeGroup();
  void BuildButtons();
  void Form_Load(const EngineOptions& options);

  bool CheckWhole(CheckedField& field, const QString& title, int32_t lower, int32_t upper, int16_t mode);
  bool CheckFraction(CheckedField& field, const QString& title, int16_t mode);
  bool Err_Check();
  void cmdOK_Click();

  QRect Twips(int left, int top, int width, int height) const;

  Program& program_;
  WindowServices& services_;
  EngineOptions chosen_;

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
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace moz
