#pragma once
// The sheet settings dialog: sheet width, colours, the mask option and how pictures are read.
// It works on a copy of the settings in its fields; only OK writes them back, and the outcome
// is left in NewSheetResult.

#include <array>
#include <functional>
#include <optional>

#include "catalogue/program.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt/window_services.h"
#include "widgets/checked_field.h"
#include "widgets/modal_dialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace moz {

// The outcomes left in NewSheetResult.
constexpr int16_t kSettingsCancelled = 0;
constexpr int16_t kSettingsRecompose = 1;  // accepted with a new sheet width or sheet background colour
constexpr int16_t kSettingsAccepted = 9;

// Lets the user pick the transparent colour from the sheet, in a window over `owner`; nothing
// when the pick was given up.
using TransparentColourPicker = std::function<std::optional<Colour>(QWidget& owner)>;

// The opener's side of the dialog.
struct SettingsDialogOpener {
  Surface& background;          // the main window's background; OK gives it Win_Back_Color
  QWidget* window = nullptr;    // the window the dialog stays above
  // Run by "画像より指定" over the dialog; without one the button does nothing.
  TransparentColourPicker pick_transparent_colour = {};
};

// Builds the dialog afresh, shows it modally and returns NewSheetResult, which it sets to 0
// first.
int ShowSettingsDialog(Program& program, WindowServices& services, const SettingsDialogOpener& opener);

class frmNew : public ModalDialog {
  Q_OBJECT

 public:
  frmNew(Program& program, WindowServices& services, const SettingsDialogOpener& opener);

  // 0 when the fields OK needs are valid. 1 when one is not: it has shown its message and
  // holds the focus.
  int Err_Check();

 private:
  struct ColourField {
    QGroupBox* fra = nullptr;
    CheckedField* txt = nullptr;
    QPushButton* cmd = nullptr;
    SurfaceWidget* pic = nullptr;  // shows the colour as a swatch of its own
    QString title;  // the field's name in its messages
  };
  enum ColourIndex : int { kWinBack, kPicBack, kPicSel, kMaskBack };

  void BuildSheetSizeGroup();
  void BuildColourGroups();
  void BuildColourGroup(ColourField& field, const char* group, const char* suffix, const QString& caption, QRect place,
                        const QString& title);
  void BuildMaskBoxes();
  void BuildReadSizeGroup();
  void BuildButtons();
  void Form_Load();

  bool CheckSize(CheckedField& field, const QString& title, int32_t upper, int16_t mode);
  bool CheckSheetWidth(int16_t mode);
  bool CheckReadWidth(int16_t mode);
  bool CheckReadHeight(int16_t mode);
  int32_t TwiceScreenWidth() const;
  int32_t TwiceScreenHeight() const;

  void ColourText_Change(ColourField& field);
  bool ColourField_Leave(ColourField& field);
  void cmdColour_Click(ColourField& field);
  void cmdMask_Back_Color2_Click();
  void chkRead_Syu_Click();
  void cmdSize1_Click();
  void cmdSize3_Click();
  bool ReferencePictures(const std::string& title);
  void cmdNew_Click(int index);
  void AcceptSettings();

  SettingsDialogOpener opener_;

  // The largest width and height among the files of the last reference command.
  int32_t RefWidth = 0;
  int32_t RefHeight = 0;
  Surface picWork;  // measures the pictures of the reference commands

  QGroupBox* FraPic_Size = nullptr;
  CheckedField* txtPic_Size_W = nullptr;
  QPushButton* cmdSize1 = nullptr;
  std::array<ColourField, 4> colours_;
  QPushButton* cmdMask_Back_Color2 = nullptr;
  QCheckBox* chkMask = nullptr;
  QCheckBox* chkRead_Syu = nullptr;
  QGroupBox* FraRead_Size = nullptr;
  CheckedField* txtSize_W = nullptr;
  CheckedField* txtSize_H = nullptr;
  QPushButton* cmdSize3 = nullptr;
  std::array<QRadioButton*, 3> optSize{};
  QCheckBox* chkCenter = nullptr;
  std::array<QPushButton*, 2> cmdNew{};
};

}  // namespace moz
