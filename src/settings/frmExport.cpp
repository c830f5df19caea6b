/*
 * Runs the export options dialog. ShowExportDialog builds frmExport modally over the owner; the
 * constructor builds the groups in Tab order and then fills them from the given choice in
 * Form_Load. Each number field has a leave check that shows a message and takes the focus back
 * when its entry is out of range. When OK is pressed, Err_Check runs the same checks again with
 * kNumFocus, skipping the pivot and page-size fields whose check box is off. cmdOK_Click copies
 * the checked fields into chosen_ and accepts, and only then does ShowExportDialog hand back
 * Chosen(); Cancel rejects without checking anything.
 */
#include "settings/frmExport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <charconv>

#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "widgets/num_check_window.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// The dialog's size in twips; setFixedSize below uses it so the window cannot be resized.
constexpr int kWindowWidthTwips = 5160;
constexpr int kWindowHeightTwips = 5700;
// What the pivot and the largest page show while they are not asked for: the feet, and the
// texture size of many phones.
constexpr Pivot kOfferedPivot{0.5, 1};
// Shown only when max_size is 0, meaning no limit, so that ticking the box starts from a real
// value: max_size 0 shows 4096 with the box cleared.
constexpr int32_t kOfferedMaxSize = 4096;

QString NumberText(double value) { return ToQt(PivotNumber(value)); }

// A fraction that passed the check; the check admits the exponent form too.
double FractionOf(const QString& text) {
  // The text has already passed CheckFraction, so it is read here without a further check.
  const std::string digits = FromQt(text);
  double value = 0;
  // With no format argument, from_chars reads the general form, fixed or exponent, so "5e-1" gives
  // 0.5; if it cannot read the text, value keeps its 0.
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

// Any close that does not go through cmdOK_Click's accept(), Cancel's reject included, leaves
// result() other than Accepted and gives nullopt.
std::optional<ExportChoice> ShowExportDialog(Program& program, WindowServices& services, QWidget* owner,
                                             const ExportChoice& choice) {
  const std::unique_ptr<frmExport> dialog = ShowModal<frmExport>(program, services, owner, choice);
  if (dialog->result() != QDialog::Accepted) return std::nullopt;
  return dialog->Chosen();
}

// chosen_ starts as a copy of choice, so any EngineOptions member this dialog does not edit keeps
// its incoming value when OK overwrites the rest.
frmExport::frmExport(Program& program, WindowServices& services, QWidget* owner, const ExportChoice& choice)
    : ModalDialog(program, services, owner, QStringLiteral("frmExport")), chosen_(choice) {
  setFixedSize(Twips(0, 0, kWindowWidthTwips, kWindowHeightTwips).size());
  // Built in the order the Tab key visits the controls.
  BuildSpacingGroup();
  BuildPivotGroup();
  BuildMaxSizeGroup();
  BuildFormatGroup();
  BuildButtons();
  // Runs after every Build step because it writes into the widget pointers those steps set.
  Form_Load(choice);
}

void frmExport::BuildSpacingGroup() {
  QGroupBox* fraSpacing = MakeGroup(this, "fraSpacing", QStringLiteral("フレームの周り"), Twips(120, 100, 4920, 800));
  MakeLabel(fraSpacing, "lblPadding", QStringLiteral("余白"), Twips(240, 320, 405, 180));
  txtPadding = MakeField(fraSpacing, "txtPadding", Twips(900, 270, 600, 270));
  // The leave check allows 0 to kMaxPadding and, through kNumMessage, explains a failure before
  // the field takes the focus back.
  txtPadding->SetLeaveCheck([this] { return CheckWhole(*txtPadding, QStringLiteral("余白"), 0, kMaxPadding, kNumMessage); });
  MakeUnitLabel(fraSpacing, Indexed("lblUnit", 0), Twips(1550, 320, 465, 180));
  MakeLabel(fraSpacing, "lblExtrude", QStringLiteral("押し出し"), Twips(2400, 320, 810, 180));
  txtExtrude = MakeField(fraSpacing, "txtExtrude", Twips(3450, 270, 600, 270));
  txtExtrude->SetLeaveCheck(
      [this] { return CheckWhole(*txtExtrude, QStringLiteral("押し出し"), 0, kMaxExtrude, kNumMessage); });
  MakeUnitLabel(fraSpacing, Indexed("lblUnit", 1), Twips(4100, 320, 465, 180));
  // Parented to the dialog rather than to fraSpacing, whose box ends at 900 twips, so it sits
  // below the group.
  chkTrim = MakeBox<QCheckBox>(this, "chkTrim", QStringLiteral("透明な縁を切り詰める"), Twips(120, 1080, 2600, 180));
}

void frmExport::BuildPivotGroup() {
  chkPivot = MakeBox<QCheckBox>(this, "chkPivot", QStringLiteral("基準点を指定する"), Twips(120, 1440, 2600, 180));
  fraPivot = MakeGroup(this, "fraPivot", QStringLiteral("基準点（絵の幅と高さに対する割合）"), Twips(120, 1740, 4920, 700));
  MakeLabel(fraPivot, "lblPivot_X", QStringLiteral("横"), Twips(240, 320, 270, 180));
  txtPivot_X = MakeField(fraPivot, "txtPivot_X", Twips(600, 270, 800, 270));
  // CheckFraction allows 0 to 1 for both axes.
  txtPivot_X->SetLeaveCheck([this] { return CheckFraction(*txtPivot_X, QStringLiteral("基準点の横"), kNumMessage); });
  MakeLabel(fraPivot, "lblPivot_Y", QStringLiteral("縦"), Twips(1700, 320, 270, 180));
  txtPivot_Y = MakeField(fraPivot, "txtPivot_Y", Twips(2060, 270, 800, 270));
  txtPivot_Y->SetLeaveCheck([this] { return CheckFraction(*txtPivot_Y, QStringLiteral("基準点の縦"), kNumMessage); });
  MakeLabel(fraPivot, "lblPivot_Range", QStringLiteral("（0～1）"), Twips(3000, 320, 900, 180));
  // Clearing the box hides fraPivot, and a hidden CheckedField skips its leave check, so a wrong
  // pivot cannot hold the focus while the group is hidden.
  connect(chkPivot, &QCheckBox::toggled, fraPivot, &QWidget::setVisible);
}

void frmExport::BuildMaxSizeGroup() {
  chkMax_Size =
      MakeBox<QCheckBox>(this, "chkMax_Size", QStringLiteral("ページの大きさを制限する"), Twips(120, 2580, 2800, 180));
  fraMax_Size = MakeGroup(this, "fraMax_Size", QStringLiteral("ページの一辺の最大"), Twips(120, 2880, 4920, 700));
  txtMax_Size = MakeField(fraMax_Size, "txtMax_Size", Twips(240, 270, 800, 270));
  // The bounds run from kMinPageSize to kMaxPageSize, not from 0, because 0 is kept to mean no
  // limit.
  txtMax_Size->SetLeaveCheck([this] {
    return CheckWhole(*txtMax_Size, QStringLiteral("ページの一辺の最大"), kMinPageSize, kMaxPageSize, kNumMessage);
  });
  MakeUnitLabel(fraMax_Size, Indexed("lblUnit", 2), Twips(1090, 320, 465, 180));
  // Why a limit: a larger page is a texture many renderers refuse.
  MakeLabel(fraMax_Size, "lblMax_Size_Note", QStringLiteral("（WebGLの多くは8192まで）"),
            Twips(1700, 320, 3100, 180));
  connect(chkMax_Size, &QCheckBox::toggled, fraMax_Size, &QWidget::setVisible);
}

// The data file beside the PNG, one option a format in the order of DataFormat.
void frmExport::BuildFormatGroup() {
  QGroupBox* fraFormat = MakeGroup(this, "fraFormat", QStringLiteral("PNGと一緒に書き出すデータ"), Twips(120, 3720, 4920, 1380));
  const QString captions[kDataFormats] = {
      QStringLiteral("JSON（PixiJS・Phaser の atlas）"), QStringLiteral("タグ付きJSON（Phaser の aseprite）"),
      QStringLiteral("Godot 3 の SpriteFrames（.tres）"), QStringLiteral("テキストアトラス（libGDX・Spine）")};
  // Button i stands for DataFormat value i; cmdOK_Click maps a checked index back with the same
  // number, so the captions must stay in DataFormat's order.
  for (int i = 0; i < kDataFormats; ++i) {
    optFormat[static_cast<size_t>(i)] =
        MakeBox<QRadioButton>(fraFormat, Indexed("optFormat", i), captions[i], Twips(240, 300 + 260 * i, 4500, 200));
  }
}

void frmExport::BuildButtons() {
  cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK（&O)"), Twips(120, 5200, 1695, 375));
  // OnCommand runs cmdOK_Click only if the button still holds the focus after the click, that is,
  // only if the field being left passed its check.
  OnCommand(cmdOK, [this] { cmdOK_Click(); });
  // OnCommandWithoutLeaving gives Cancel only Tab focus, so a click does not take the focus and no
  // field's leave check runs.
  cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("ｷｬﾝｾﾙ(&C)"), Twips(3345, 5200, 1695, 375));
  // Cancel checks no field on the way out.
  OnCommandWithoutLeaving(cmdCancel, [this] { reject(); });
}

void frmExport::Form_Load(const ExportChoice& choice) {
  const EngineOptions& options = choice.options;
  CentreOnScreen(*this, services_.Screen());
  setWindowTitle(Caption(QStringLiteral("PNG+データで書き出し")));
  txtPadding->setText(QString::number(options.padding));
  txtExtrude->setText(QString::number(options.extrude));
  chkTrim->setChecked(options.trim);
  // When no pivot is stored, the fields show the feet point (0.5, 1) and the box stays cleared; OK
  // then resets the pivot because the box is off.
  const Pivot pivot = options.pivot.value_or(kOfferedPivot);
  txtPivot_X->setText(NumberText(pivot.x));
  txtPivot_Y->setText(NumberText(pivot.y));
  chkPivot->setChecked(options.pivot.has_value());
  // setChecked emits toggled only when the state changes, so the group's visibility is set here
  // directly rather than left to the connection.
  fraPivot->setVisible(chkPivot->isChecked());
  // For example, max_size 2048 shows 2048 with the box ticked, and max_size 0 shows
  // kOfferedMaxSize with the box cleared.
  txtMax_Size->setText(QString::number(options.max_size != 0 ? options.max_size : kOfferedMaxSize));
  chkMax_Size->setChecked(options.max_size != 0);
  fraMax_Size->setVisible(chkMax_Size->isChecked());
  // The stored format is used directly as the index into optFormat.
  optFormat[static_cast<size_t>(choice.format)]->setChecked(true);
}

bool frmExport::CheckWhole(CheckedField& field, const QString& title, int32_t lower, int32_t upper, int16_t mode) {
  // True only when Num_Check returns kNumOk; the mode is kNumMessage for leave checks and
  // kNumFocus for Err_Check.
  return Num_Check(services_, field.text(), lower, upper, title, field, mode) == kNumOk;
}

bool frmExport::CheckFraction(CheckedField& field, const QString& title, int16_t mode) {
  return Num_Check(services_, field.text(), 0, 1, title, field, mode) == kNumOk;
}

// Stops at the first failing field, so only one message is shown per press of OK.
bool frmExport::Err_Check() {
  if (!CheckWhole(*txtPadding, QStringLiteral("余白"), 0, kMaxPadding, kNumFocus)) return false;
  if (!CheckWhole(*txtExtrude, QStringLiteral("押し出し"), 0, kMaxExtrude, kNumFocus)) return false;
  // Because of short-circuiting, Y is checked only when X passes.
  if (chkPivot->isChecked() && (!CheckFraction(*txtPivot_X, QStringLiteral("基準点の横"), kNumFocus) ||
                                !CheckFraction(*txtPivot_Y, QStringLiteral("基準点の縦"), kNumFocus))) {
    return false;
  }
  // A cleared box passes without reading txtMax_Size.
  return !chkMax_Size->isChecked() ||
         CheckWhole(*txtMax_Size, QStringLiteral("ページの一辺の最大"), kMinPageSize, kMaxPageSize, kNumFocus);
}

void frmExport::cmdOK_Click() {
  // On a failure the dialog stays open, and the failing field has already shown its message.
  if (!Err_Check()) return;
  EngineOptions& options = chosen_.options;
  options.padding = NumValue(FromQt(txtPadding->text()));
  options.extrude = NumValue(FromQt(txtExtrude->text()));
  options.trim = chkTrim->isChecked();
  // Reset first so that a cleared box removes any pivot carried in from the incoming choice.
  options.pivot.reset();
  if (chkPivot->isChecked()) options.pivot = Pivot{FractionOf(txtPivot_X->text()), FractionOf(txtPivot_Y->text())};
  // 0 is written for no limit, which is the same value Form_Load reads as a cleared box.
  options.max_size = chkMax_Size->isChecked() ? NumValue(FromQt(txtMax_Size->text())) : 0;
  // The radio buttons share fraFormat and are exclusive, and Form_Load checked one, so exactly one
  // index sets the format.
  for (int i = 0; i < kDataFormats; ++i) {
    if (optFormat[static_cast<size_t>(i)]->isChecked()) chosen_.format = static_cast<DataFormat>(i);
  }
  // accept() makes result() Accepted, which is what ShowExportDialog tests.
  accept();
}

}  // namespace moz
