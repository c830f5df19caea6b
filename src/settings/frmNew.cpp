/*
 * Runs the sheet settings dialog. ShowSettingsDialog sets NewSheetResult to cancelled, shows a
 * fresh frmNew modally and returns whatever the dialog leaves there. The constructor builds the
 * sheet-width field, four colour groups from one shared builder, the mask boxes and the read-size
 * group in Tab order, and then Form_Load fills them from program_.state.settings. Each number
 * field checks itself when left, and each colour field also repaints its swatch on every valid
 * edit. OK (AcceptSettings) runs the size checks again with kNumFocus, writes the fields back into
 * the settings, and raises the result to kSettingsRecompose when the sheet width or the sheet
 * background changed; Cancel sets kSettingsCancelled and rejects.
 */
#include "settings/frmNew.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/reports.h"
#include "platform/picture_file.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "widgets/num_check_window.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// The inside of the window, where the controls are placed.
constexpr int kWindowWidthTwips = 7395;
// setFixedSize uses these so the dialog cannot be resized.
constexpr int kWindowHeightTwips = 5550;
// The left edge shared by chkMask and chkRead_Syu.
constexpr int kBoxesLeft = 120;
// The upper bound of every colour check, both silent and with a message, and of ColourOf.
constexpr int32_t kLargestColour = 16777215;
// The text every number field shows as designed.
const QString kDesignText = QStringLiteral("100");
// The background of the four colour groups, passed to MakeGroup as a colour name.
constexpr Colour kColourGroupBack = Rgb(224, 224, 224);

// The settings store a check box as 1 or 0.
int16_t CheckValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A field's number as OK and the colour dialog apply it, rounded, or nothing when it is no
// colour at all: a colour outside 0 to 16777215 is never applied.
std::optional<Colour> ColourOf(const QString& text) {
  const int32_t number = NumValue(FromQt(text));
  // For example, "-1" gives nullopt, so AcceptSettings keeps the setting's previous colour.
  if (number < 0 || number > kLargestColour) return std::nullopt;
  return number;
}

// Whether a field's number differs from a whole `value`, fractions included: a text that passes
// the check is the canonical form of its number, so it equals `value` exactly when it is that
// value's decimal form. A text that would not pass counts as different, which at most composes
// the sheet once more.
bool DiffersFrom(const QString& text, int32_t value) { return text != QString::number(value); }

}  // namespace

int ShowSettingsDialog(Program& program, WindowServices& services, const SettingsDialogOpener& opener) {
  // Only AcceptSettings and Cancel write NewSheetResult, so any other close leaves this
  // kSettingsCancelled.
  program.state.NewSheetResult = kSettingsCancelled;
  ShowModal<frmNew>(program, services, opener);
  return program.state.NewSheetResult;
}

frmNew::frmNew(Program& program, WindowServices& services, const SettingsDialogOpener& opener)
    : ModalDialog(program, services, opener.window, QStringLiteral("frmNew")), opener_(opener) {
  setFixedSize(Twips(0, 0, kWindowWidthTwips, kWindowHeightTwips).size());
  // picWork is used only to load and measure pictures in ReferencePictures, so it is never shown.
  picWork.SetVisible(false);
  picWork.SetAutoSize(true);

  // Built in the order the Tab key visits the controls.
  BuildSheetSizeGroup();
  BuildColourGroups();
  BuildMaskBoxes();
  BuildReadSizeGroup();
  BuildButtons();
  // Runs last because it writes into every widget that the Build steps created.
  Form_Load();
}

void frmNew::BuildSheetSizeGroup() {
  FraPic_Size = MakeGroup(this, "FraPic_Size", QStringLiteral("作成する絵の大きさ"), Twips(120, 100, 7100, 800));
  MakeLabel(FraPic_Size, Indexed("Label2", 0), QStringLiteral("横幅"), Twips(480, 320, 405, 180));
  txtPic_Size_W = MakeField(FraPic_Size, "txtPic_Size_W", Twips(950, 270, 800, 270), kDesignText);
  // The upper bound is twice the screen width in pixels; see TwiceScreenWidth.
  txtPic_Size_W->SetLeaveCheck([this] { return CheckSheetWidth(kNumMessage); });
  MakeUnitLabel(FraPic_Size, Indexed("Label2", 1), Twips(1800, 320, 465, 180));
  cmdSize1 = MakeButton(FraPic_Size, "cmdSize1", QStringLiteral("絵の横幅参照(&S)"), Twips(4560, 240, 2300, 375));
  // Going through OnCommand means the click first leaves the width field, and the command runs
  // only if that field's check passed.
  OnCommand(cmdSize1, [this] { cmdSize1_Click(); });
}

void frmNew::BuildColourGroups() {
  struct Design {
    const char* group;
    const char* suffix;  // of the field, its "..." button and its swatch
    QString caption;
    int left, top, width;
    QString title;  // the field's name in its messages
  };
  // One row per ColourIndex, in the same order; the loop below walks colours_, which has four
  // entries, so this table must keep four rows in that order.
  const Design designs[] = {
      {"fraWin_Back_Color", "Win_Back_Color", QStringLiteral("ウインドウの背景色"), 120, 1080, 1800,
       QStringLiteral("ウインドウの背景色")},
      {"fraPic_Back_Color", "Pic_Back_Color", QStringLiteral("絵の背景色"), 2100, 1080, 1800,
       QStringLiteral("絵の背景色")},
      {"fraPic_Sel_Color", "Pic_Sel_Color", QStringLiteral("画像選択ラインの色"), 4080, 1080, 1800,
       QStringLiteral("画像選択ラインの色")},
      {"fraMask", "Mask_Back_Color", QStringLiteral("透過色"), 4080, 1800, 3135, QStringLiteral("マスクファイルの透過色")},
  };
  for (size_t i = 0; i < colours_.size(); ++i) {
    const Design& d = designs[i];
    // All four groups are 615 twips high; only their place and width differ.
    BuildColourGroup(colours_[i], d.group, d.suffix, d.caption, Twips(d.left, d.top, d.width, 615), d.title);
  }
  // The button sits inside the mask colour group; Form_Load shows it only while the catalogue
  // holds items.
  cmdMask_Back_Color2 = MakeButton(colours_[kMaskBack].fra, "cmdMask_Back_Color2", QStringLiteral("画像より指定"),
                                   Twips(1800, 220, 1215, 300));
  OnCommand(cmdMask_Back_Color2, [this] { cmdMask_Back_Color2_Click(); });
}

void frmNew::BuildColourGroup(ColourField& field, const char* group, const char* suffix, const QString& caption,
                              QRect place, const QString& title) {
  // The suffix names the group's field, its button and its swatch, as "txt", "cmd" and "pic" plus
  // the suffix.
  const QString name = QString::fromLatin1(suffix);
  field.fra = MakeGroup(this, group, caption, place, ToQColor(kColourGroupBack).name());
  field.title = title;

  field.txt = MakeField(field.fra, "txt" + name, Twips(120, 225, 1035, 270), kDesignText);
  // field refers into colours_, so each connection acts on the group it was built for.
  field.txt->SetLeaveCheck([this, &field] { return ColourField_Leave(field); });
  // textChanged fires on typing and on setText, so the "..." button and the pick from the sheet
  // also repaint the swatch.
  connect(field.txt, &QLineEdit::textChanged, this, [this, &field] { ColourText_Change(field); });
  field.cmd = MakeButton(field.fra, "cmd" + name, QStringLiteral("..."), Twips(1160, 240, 250, 255));
  OnCommand(field.cmd, [this, &field] { cmdColour_Click(field); });

  const QRect swatch = Twips(1440, 240, 255, 255);
  field.pic = new SurfaceWidget(field.fra);
  field.pic->surface().Move(swatch.left(), swatch.top());
  field.pic->surface().Resize(swatch.width(), swatch.height());
  field.pic->setObjectName("pic" + name);
  // A swatch only shows: it takes neither the focus nor the mouse.
  field.pic->setFocusPolicy(Qt::NoFocus);
  field.pic->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmNew::BuildMaskBoxes() {
  // Both boxes start at the groups' left edge, 120 twips left of their design place: in the
  // Gothic face the mask box's caption is wider than its 3735 twips and would run into fraMask.
  chkMask = MakeBox<QCheckBox>(this, "chkMask", QStringLiteral("マスクファイル・表示用ファイルを作成する"),
                               Twips(kBoxesLeft, 2040, 3735, 180));
  chkRead_Syu = MakeBox<QCheckBox>(this, "chkRead_Syu", QStringLiteral("読み込む絵の大きさを指定する"),
                                   Twips(kBoxesLeft, 2640, 2775, 180));
  // toggled fires only on a change of state, which is why Form_Load also calls chkRead_Syu_Click
  // itself.
  connect(chkRead_Syu, &QCheckBox::toggled, this, [this] { chkRead_Syu_Click(); });
}

void frmNew::BuildReadSizeGroup() {
  FraRead_Size = MakeGroup(this, "FraRead_Size", QStringLiteral("読み込む絵の大きさ指定"), Twips(120, 3060, 7095, 1875));
  MakeLabel(FraRead_Size, "Label3", QStringLiteral("横幅"), Twips(480, 320, 405, 180));
  txtSize_W = MakeField(FraRead_Size, "txtSize_W", Twips(950, 270, 800, 270), kDesignText);
  txtSize_W->SetLeaveCheck([this] { return CheckReadWidth(kNumMessage); });
  MakeUnitLabel(FraRead_Size, Indexed("Label2", 2), Twips(1800, 320, 465, 180));
  MakeLabel(FraRead_Size, "Label4", QStringLiteral("高さ"), Twips(2600, 320, 405, 180));
  txtSize_H = MakeField(FraRead_Size, "txtSize_H", Twips(3000, 270, 800, 270), kDesignText);
  txtSize_H->SetLeaveCheck([this] { return CheckReadHeight(kNumMessage); });
  MakeUnitLabel(FraRead_Size, Indexed("Label2", 4), Twips(3850, 320, 465, 180));
  cmdSize3 = MakeButton(FraRead_Size, "cmdSize3", QStringLiteral("読み込む絵の大きさ参照(&U)"), Twips(4560, 240, 2300, 375));
  OnCommand(cmdSize3, [this] { cmdSize3_Click(); });

  // Nesting the three radio buttons in Frame2 makes them exclusive among themselves only.
  QGroupBox* frame2 = MakeGroup(FraRead_Size, "Frame2", QStringLiteral("読み込み方法"), Twips(500, 700, 6375, 615));
  const QString captions[] = {QStringLiteral("大きさを揃える"), QStringLiteral("元の絵の大きさ"),
                              QStringLiteral("比率を変えずに大きさを揃える")};
  const QRect places[] = {Twips(200, 240, 1530, 255), Twips(1800, 240, 1575, 255), Twips(3480, 240, 2775, 255)};
  // The index of each option is the value stored in Stretch.
  for (int i = 0; i < 3; ++i) optSize[i] = MakeBox<QRadioButton>(frame2, Indexed("optSize", i), captions[i], places[i]);
  // This design default is cleared and set again in Form_Load.
  optSize[0]->setChecked(true);
  chkCenter = MakeBox<QCheckBox>(FraRead_Size, "chkCenter", QStringLiteral("センタリングする"), Twips(480, 1470, 1695, 180));
}

void frmNew::BuildButtons() {
  // Index 0 is OK and index 1 is Cancel; both go through cmdNew_Click.
  cmdNew[0] = MakeButton(this, Indexed("cmdNew", 0), QStringLiteral("OK（&O)"), Twips(120, 5040, 1695, 375));
  OnCommand(cmdNew[0], [this] { cmdNew_Click(0); });
  cmdNew[1] = MakeButton(this, Indexed("cmdNew", 1), QStringLiteral("ｷｬﾝｾﾙ(&C)"), Twips(5520, 5040, 1695, 375));
  // Cancel checks no field on the way out.
  OnCommandWithoutLeaving(cmdNew[1], [this] { cmdNew_Click(1); });
}

void frmNew::Form_Load() {
  const SheetSettings& s = program_.state.settings;
  CentreOnScreen(*this, services_.Screen());
  setWindowTitle(Caption(QStringLiteral("設定")));

  txtPic_Size_W->setText(QString::number(s.SheetWidth));
  // In ColourIndex order, matching colours_.
  const Colour colours[] = {s.Win_Back_Color, s.Pic_Back_Color, s.Pic_Sel_Color, s.Mask_Back_Color};
  for (int i = 0; i < 4; ++i) {
    colours_[i].txt->setText(QString::number(colours[i]));
    // The change behaviour runs for every assignment, also one that leaves the text as it was.
    ColourText_Change(colours_[i]);
  }
  chkMask->setChecked(s.Mask != 0);
  cmdMask_Back_Color2->setVisible(program_.state.catalogue.Count() > 0);
  chkRead_Syu->setChecked(s.Read_Syu != 0);
  // Called directly because setChecked emits toggled only when the state changes.
  chkRead_Syu_Click();
  txtSize_W->setText(QString::number(s.Size_W));
  txtSize_H->setText(QString::number(s.Size_H));

  // A stored method outside 0 to 2 leaves every option cleared, and OK then keeps it.
  for (QRadioButton* option : optSize) {
    // Qt will not uncheck a checked auto-exclusive button with setChecked(false), so exclusivity
    // is switched off around the clear.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
  }
  // For example, a stored Stretch of 5 checks nothing; the loop in AcceptSettings then finds no
  // checked option and leaves 5 in place.
  if (s.Stretch >= 0 && s.Stretch < static_cast<int16_t>(optSize.size())) optSize[s.Stretch]->setChecked(true);
  chkCenter->setChecked(s.Center != 0);
}

int32_t frmNew::TwiceScreenWidth() const {
  // Twice the screen width in twips, converted to pixels with PixelTwipsX.
  return PixelsOfTwips(2.0 * services_.Screen().width_twips, program_.state.PixelTwipsX);
}

int32_t frmNew::TwiceScreenHeight() const {
  return PixelsOfTwips(2.0 * services_.Screen().height_twips, program_.state.PixelTwipsY);
}

bool frmNew::CheckSize(CheckedField& field, const QString& title, int32_t upper, int16_t mode) {
  // The lower bound is 1, so a size of 0 is refused.
  return Num_Check(services_, field.text(), 1, upper, title, field, mode) == kNumOk;
}

bool frmNew::CheckSheetWidth(int16_t mode) {
  return CheckSize(*txtPic_Size_W, QStringLiteral("絵の横幅"), TwiceScreenWidth(), mode);
}

bool frmNew::CheckReadWidth(int16_t mode) {
  return CheckSize(*txtSize_W, QStringLiteral("読み込む絵の横幅"), TwiceScreenWidth(), mode);
}

bool frmNew::CheckReadHeight(int16_t mode) {
  return CheckSize(*txtSize_H, QStringLiteral("読み込む絵の高さ"), TwiceScreenHeight(), mode);
}

void frmNew::ColourText_Change(ColourField& field) {
  // kNumSilent lets a half-typed or invalid text pass without a message; the swatch then keeps the
  // last valid colour.
  if (Num_Check(services_, field.txt->text(), 0, kLargestColour, field.title, *field.txt, kNumSilent) != kNumOk) return;
  field.pic->surface().SetBackColor(NumValue(FromQt(field.txt->text())));
  field.pic->surface().ClearPicture();
}

bool frmNew::ColourField_Leave(ColourField& field) {
  // Unlike the silent check on change, leaving the field shows the message and takes the focus
  // back.
  return Num_Check(services_, field.txt->text(), 0, kLargestColour, field.title, *field.txt, kNumMessage) == kNumOk;
}

void frmNew::cmdColour_Click(ColourField& field) {
  // A text that names no colour starts the dialog from the colour the swatch still shows.
  const Colour start = ColourOf(field.txt->text()).value_or(field.pic->surface().BackColor());
  // Only the bits in kRgbMask are kept; the setText that follows fires textChanged, which repaints
  // the swatch.
  const Colour chosen = services_.ChooseColour(start) & kRgbMask;
  field.txt->setText(QString::number(chosen));
}

void frmNew::cmdMask_Back_Color2_Click() {
  if (!opener_.pick_transparent_colour) return;
  program_.state.DialogMode = "S";
  // A pick that was given up returns nullopt and leaves the field as it was.
  if (const std::optional<Colour> picked = opener_.pick_transparent_colour(*this)) {
    colours_[kMaskBack].txt->setText(QString::number(*picked & kRgbMask));
  }
}

void frmNew::chkRead_Syu_Click() { FraRead_Size->setVisible(chkRead_Syu->isChecked()); }

void frmNew::cmdSize1_Click() {
  // Nothing is written when the user cancelled the file dialog or no chosen picture could be read.
  if (ReferencePictures("絵の横幅参照")) txtPic_Size_W->setText(QString::number(RefWidth));
}

void frmNew::cmdSize3_Click() {
  if (!ReferencePictures("読み込む絵の大きさ参照")) return;
  txtSize_W->setText(QString::number(RefWidth));
  txtSize_H->setText(QString::number(RefHeight));
}

bool frmNew::ReferencePictures(const std::string& title) {
  FileDialogRequest request;
  request.title = title;
  request.filter = kPictureFilter;
  request.default_extension = "bmp";
  // Several files may be chosen, and the result is the largest width and height among them.
  request.multiple = true;
  request.folder = program_.state.PictureFolder;
  const std::vector<std::string> paths = services_.OpenFiles(request);
  // An empty list means the file dialog was cancelled.
  if (paths.empty()) return false;

  RefWidth = 0;
  RefHeight = 0;
  std::vector<std::string> unreadable;
  {
    // The busy pointer lasts only for the loading loop, so it is gone before any report appears.
    BusyPointer busy(services_);
    for (const std::string& path : paths) {
      // A picture that fails to load is set aside for the report and adds nothing to the sizes.
      if (!picWork.Load(path)) {
        unreadable.push_back(path);
        continue;
      }
      // The two largest sides may come from different pictures.
      RefWidth = std::max(RefWidth, picWork.Width());
      // For example, pictures of 640×100 and 200×480 give 640 and 480.
      RefHeight = std::max(RefHeight, picWork.Height());
    }
  }
  // The readable pictures' sizes still count even when some files were skipped.
  if (!unreadable.empty()) ReportUnreadablePictures(services_, unreadable, "大きさの参照から外しました");
  // Nothing readable leaves the fields as they were rather than writing 0 into them.
  return unreadable.size() < paths.size();
}

void frmNew::cmdNew_Click(int index) {
  if (index == 0) {
    AcceptSettings();
    return;
  }
  // Set explicitly even though ShowSettingsDialog already set it, so Cancel always leaves
  // kSettingsCancelled.
  program_.state.NewSheetResult = kSettingsCancelled;
  reject();
}

int frmNew::Err_Check() {
  // Colours are not checked here; AcceptSettings skips any invalid colour through ColourOf.
  if (!CheckSheetWidth(kNumFocus)) return 1;
  // The read sizes matter only while chkRead_Syu is ticked.
  if (!chkRead_Syu->isChecked()) return 0;
  if (!CheckReadWidth(kNumFocus) || !CheckReadHeight(kNumFocus)) return 1;
  return 0;
}

void frmNew::AcceptSettings() {
  // On a failure the failing field has already shown its message and holds the focus, and the
  // dialog stays open.
  if (Err_Check() != 0) return;
  ProgramState& state = program_.state;
  SheetSettings& s = state.settings;
  Surface& picMain = program_.sheet.picMain;

  // Starts as plain acceptance; the width or sheet background below may raise it to
  // kSettingsRecompose.
  state.NewSheetResult = kSettingsAccepted;
  const QString width = txtPic_Size_W->text();
  // For example, with SheetWidth 640, the text "800" differs and asks for the sheet to be composed
  // again, while "640" does not.
  if (DiffersFrom(width, s.SheetWidth)) state.NewSheetResult = kSettingsRecompose;
  s.SheetWidth = NumValue(FromQt(width));

  // An invalid colour text keeps both the old setting and the opener's background unchanged.
  if (const std::optional<Colour> c = ColourOf(colours_[kWinBack].txt->text())) {
    s.Win_Back_Color = *c;
    opener_.background.SetBackColor(*c);
  }
  const QString sheet_back = colours_[kPicBack].txt->text();
  if (const std::optional<Colour> c = ColourOf(sheet_back)) {
    // The text is compared with the colour picMain currently has, not with the stored
    // Pic_Back_Color.
    if (DiffersFrom(sheet_back, picMain.BackColor())) state.NewSheetResult = kSettingsRecompose;
    s.Pic_Back_Color = *c;
    picMain.SetBackColor(*c);
  }
  if (const std::optional<Colour> c = ColourOf(colours_[kPicSel].txt->text())) s.Pic_Sel_Color = *c;
  s.Mask = CheckValue(chkMask);
  if (const std::optional<Colour> c = ColourOf(colours_[kMaskBack].txt->text())) s.Mask_Back_Color = *c;
  s.Read_Syu = CheckValue(chkRead_Syu);
  s.Size_W = NumValue(FromQt(txtSize_W->text()));
  s.Size_H = NumValue(FromQt(txtSize_H->text()));
  // When no option is checked, the stored Stretch is kept.
  for (int i = 0; i < static_cast<int>(optSize.size()); ++i) {
    if (optSize[i]->isChecked()) s.Stretch = static_cast<int16_t>(i);
  }
  s.Center = CheckValue(chkCenter);
  // AcceptSettings is the only path to accept(), so NewSheetResult is never cancelled when the
  // dialog is accepted.
  accept();
}

}  // namespace moz
