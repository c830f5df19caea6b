#include "maskview/frmMaskDisp.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "catalogue/reports.h"
#include "catalogue/sheet_files.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/scroll_bars.h"
#include "platform/qt/twips.h"
#include "platform/qt/window_place.h"
#include "platform/qt/zoom_keys.h"
#include "platform/view_zoom.h"
#include "widgets/checked_field.h"
#include "widgets/num_check_window.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

constexpr int kMaskTimerMs = 50;
constexpr double kMinimumOuterHeightTwips = 512;
constexpr Colour kPictureBackColor = Rgb(0, 0, 0);

// A bordered strip in the system's window colour along the bottom of the picture.
QFrame* MakeStrip(const char* name, QWidget* parent) {
  auto* strip = new QFrame(parent);
  strip->setObjectName(name);
  strip->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  strip->setBackgroundRole(QPalette::Base);
  strip->setAutoFillBackground(true);
  return strip;
}

QPlainTextEdit* MakeInstruction(QWidget* parent) {
  auto* text = new QPlainTextEdit(QStringLiteral("透過色（背景の色）をマウスで左クリックして下さい！\n"), parent);
  text->setObjectName("txtMaskDisp");
  text->setReadOnly(true);
  text->setFrameStyle(QFrame::NoFrame);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->viewport()->setBackgroundRole(QPalette::Base);
  return text;
}

// The instruction's box where it was designed, made as wide and high as its line takes in the
// font in use, so the whole line shows.
void PlaceInstruction(QPlainTextEdit& text, const QRect& designed) {
  const QFontMetrics metrics(text.font());
  const QString line = text.toPlainText().section(QLatin1Char('\n'), 0, 0);
  const int margins = 2 * (static_cast<int>(std::ceil(text.document()->documentMargin())) + text.frameWidth());
  // One character more than the line itself, for the cursor's room at its end.
  const int width = metrics.horizontalAdvance(line + QLatin1Char(' ')) + margins;
  const int height = metrics.height() + margins;
  text.setGeometry(QRect(designed.topLeft(), designed.size().expandedTo({width, height})));
}

QTimer* MakeMaskTimer(QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setObjectName("Timer1");
  timer->setInterval(kMaskTimerMs);
  return timer;
}

}  // namespace

std::optional<Colour> ShowMaskDisp(Program& program, WindowServices& services, const MaskDispOpener& opener) {
  return ShowModal<frmMaskDisp>(program, services, opener)->PickedColour();
}

frmMaskDisp::frmMaskDisp(Program& program, WindowServices& services, const MaskDispOpener& opener)
    : ModalDialog(program, services, opener.window, QStringLiteral("frmMaskDisp")),
      picMaskDisp(new SurfaceWidget(this)),
      hscMaskDisp(MakeScrollBar(Qt::Horizontal, "hscMaskDisp", this)),
      vscMaskDisp(MakeScrollBar(Qt::Vertical, "vscMaskDisp", this)),
      picFrame(MakeStrip("picFrame", this)),
      cmdMaskDisp(MakeButton(picFrame, "cmdMaskDisp", QStringLiteral("ｷｬﾝｾﾙ(&C)"), {})),
      txtMaskDisp(MakeInstruction(picFrame)),
      picFrame2(MakeStrip("picFrame2", this)),
      txtSize_W(MakeField(picFrame2, "txtSize_W", {}, QStringLiteral("1"))),
      txtSize_H(MakeField(picFrame2, "txtSize_H", {}, QStringLiteral("1"))),
      Timer1(MakeMaskTimer(this)) {
  setSizeGripEnabled(false);

  background_.SetBackColor(FromQColor(palette().color(QPalette::Window)));
  SurfaceWidget* background = background_widget_;
  background->setObjectName("background");
  background->lower();
  picMaskDisp->setObjectName("picMaskDisp");
  picture_.SetBackColor(kPictureBackColor);

  picFrame->setGeometry(Twips(0, 4800, 4575, 615));
  cmdMaskDisp->setGeometry(Twips(120, 120, 1215, 375));
  PlaceInstruction(*txtMaskDisp, Twips(1560, 120, 2775, 375));
  picFrame2->setGeometry(Twips(0, 0, 3855, 975));
  picFrame2->hide();
  BuildSplitStrip();

  connect(Timer1, &QTimer::timeout, this, &frmMaskDisp::Timer1_Timer);
  connect(hscMaskDisp, &QScrollBar::valueChanged, this, &frmMaskDisp::hscMaskDisp_Change);
  connect(vscMaskDisp, &QScrollBar::valueChanged, this, &frmMaskDisp::vscMaskDisp_Change);
  connect(picMaskDisp, &SurfaceWidget::MouseDown, this, [this](int, int, int x, int y) { Picture_MouseDown(x, y); });
  connect(background, &SurfaceWidget::MouseDown, this, [this] { Background_MouseDown(); });
  // Zoomed as the sheet view is, and by the same wheel and keys.
  picMaskDisp->SetZoom(program_.state.ViewZoom);
  (new WheelScroll(*hscMaskDisp, *vscMaskDisp, {picMaskDisp, background}))->ZoomWith([this](int steps, QPoint at) {
    ZoomAround(ZoomStepped(picMaskDisp->Zoom(), steps), at);
  });
  new ZoomKeys(*this, {[this] { ZoomAround(ZoomedIn(picMaskDisp->Zoom()), ViewCentre()); },
                       [this] { ZoomAround(ZoomedOut(picMaskDisp->Zoom()), ViewCentre()); },
                       [this] { ZoomAround(kUnzoomed, ViewCentre()); }});
  OnCommandWithoutLeaving(cmdMaskDisp, [this] { reject(); });
  Form_Load(opener);
}

void frmMaskDisp::BuildSplitStrip() {
  auto* label1 = new QLabel(QStringLiteral("横分割数"), picFrame2);
  label1->setObjectName("Label1");
  label1->setGeometry(Twips(120, 180, 855, 255));
  txtSize_W->setGeometry(Twips(960, 120, 800, 270));
  txtSize_W->SetLeaveCheck([this] { return txtSize_W_Leave(); });
  auto* label2 = new QLabel(QStringLiteral("縦分割数"), picFrame2);
  label2->setObjectName("Label2");
  label2->setGeometry(Twips(1800, 180, 855, 255));
  txtSize_H->setGeometry(Twips(2640, 120, 800, 270));
  txtSize_H->SetLeaveCheck([this] { return txtSize_H_Leave(); });

  cmdBunkatsu[0] = MakeButton(picFrame2, "cmdBunkatsu(0)", QStringLiteral("ＯＫ(&O)"), Twips(120, 480, 1215, 375));
  cmdBunkatsu[1] = MakeButton(picFrame2, "cmdBunkatsu(1)", QStringLiteral("ｷｬﾝｾﾙ(&C)"), Twips(1560, 480, 1215, 375));
  OnCommand(cmdBunkatsu[0], [this] { cmdBunkatsu_Click(0); });
  OnCommandWithoutLeaving(cmdBunkatsu[1], [this] { cmdBunkatsu_Click(1); });
}

void frmMaskDisp::Form_Load(const MaskDispOpener& opener) {
  const std::string& mode = program_.state.DialogMode;
  mode_ = mode == "D" ? Mode::Mask : mode == "B" ? Mode::Split : Mode::Pick;
  TakeMainWindowPlace(opener.main_window);
  switch (mode_) {
    case Mode::Mask: OpenMask(); break;
    case Mode::Pick: OpenPick(); break;
    case Mode::Split: OpenSplit(); break;
  }
  program_.state.DialogResult = kDialogNothing;
}

void frmMaskDisp::TakeMainWindowPlace(const QWidget& main_window) {
  // Both windows have the same frame, so the same inside gives the same outer size.
  resize(main_window.geometry().size());
  CentreOnScreen(*this, services_.Screen());
}

void frmMaskDisp::OpenMask() {
  const Surface& sheet = program_.sheet.picMain_Dump;
  picture_.Resize(sheet.Width(), sheet.Height());
  setWindowTitle(Caption(QStringLiteral("マスクファイル表示")));
  txtMaskDisp->hide();
  cmdMaskDisp->setText(QStringLiteral("ＯＫ(&O)"));
  // The mask is made once the window is shown; the picture is black until then.
  Timer1->start();
}

void frmMaskDisp::OpenPick() {
  picture_.TakeSizeAndPicture(program_.sheet.picMain_Dump);
  setWindowTitle(Caption(QStringLiteral("マスクファイル透過色設定")));
}

void frmMaskDisp::OpenSplit() {
  const ImageRecord& r = SelectedPicture();
  picture_.Resize(r.Width, r.Height);
  setWindowTitle(Caption(QStringLiteral("選択画像の等分割")));
  picFrame->hide();
  picFrame2->show();
  ShowSelectedPicture();
  // The count typed first goes into the across count, replacing its 1.
  txtSize_W->setFocus();
  txtSize_W->selectAll();
}

void frmMaskDisp::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplyMinimumHeight();
  Form_Resize();
}

void frmMaskDisp::ApplyMinimumHeight() {
  const QMargins frame = FrameMargins(*this);
  const int frame_height = frame.top() + frame.bottom();
  const int outer = static_cast<int>(std::ceil(kMinimumOuterHeightTwips / program_.state.PixelTwipsY));
  setMinimumHeight(std::max(0, outer - frame_height));
}

void frmMaskDisp::Form_Resize() {
  PlaceScrollBars(*hscMaskDisp, *vscMaskDisp, size());
  const int right = width() - kScrollBarThickness;
  const int bottom = height() - kScrollBarThickness;
  // The strips lie over the bottom of the picture, just above the horizontal bar.
  for (QFrame* strip : {picFrame, picFrame2}) strip->setGeometry(0, bottom - strip->height(), right, strip->height());
  background_.Resize(width(), height());
  background_.FillAll(background_.BackColor());
  Scroll_Bar_Rep();
}

void frmMaskDisp::Scroll_Bar_Rep() {
  DisableScrollBars(*hscMaskDisp, *vscMaskDisp);
  picture_.Move(0, 0);
  const QSize view = ViewSize();
  // Lengths on the screen: the zoomed picture's, the view's.
  const int zoom = picMaskDisp->Zoom();
  const int shown_width = ToScreen(picture_.Width(), zoom);
  const int shown_height = ToScreen(picture_.Height(), zoom);
  if (shown_width > view.width()) EnableScrollBar(*hscMaskDisp, view.width(), shown_width - view.width());
  // A view lower than 10 pixels leaves the vertical bar disabled. Scrolled to the bottom, the
  // picture's last rows lie above the strip.
  if (shown_height > view.height() && view.height() / 10.0 >= 1) {
    EnableScrollBar(*vscMaskDisp, view.height(), shown_height + picFrame->height() - view.height());
  }
}

QSize frmMaskDisp::ViewSize() const { return {width() - kScrollBarThickness, height() - kScrollBarThickness}; }

QPoint frmMaskDisp::ViewCentre() const { return {ViewSize().width() / 2, ViewSize().height() / 2}; }

void frmMaskDisp::ZoomAround(int factor, QPoint at) {
  if (factor == picMaskDisp->Zoom()) return;
  ZoomKeepingPoint(*hscMaskDisp, *vscMaskDisp, picMaskDisp->Zoom(), factor, at, [this, factor] {
    picMaskDisp->SetZoom(factor);
    Scroll_Bar_Rep();
  });
}

void frmMaskDisp::hscMaskDisp_Change(int value) { picture_.Move(-value, picture_.Top()); }

void frmMaskDisp::vscMaskDisp_Change(int value) { picture_.Move(picture_.Left(), -value); }

void frmMaskDisp::Timer1_Timer() {
  Timer1->stop();
  // Drawn over the black picture the window opened with: the viewer holds one sheet-sized
  // image, and no work surface or file is used.
  DrawSheetMask(program_, picture_);
}

void frmMaskDisp::Picture_MouseDown(int x, int y) {
  if (mode_ != Mode::Pick) return;
  picked_ = picture_.Point(x, y);
  accept();
}

void frmMaskDisp::Background_MouseDown() {
  if (mode_ != Mode::Pick) return;
  picked_ = background_.BackColor();
  accept();
}

const ImageRecord& frmMaskDisp::SelectedPicture() const {
  return program_.state.catalogue[program_.state.selection.First()];
}

void frmMaskDisp::ShowSelectedPicture() {
  const ImageRecord& r = SelectedPicture();
  picture_.PaintPicture(program_.sheet.picMain_Dump, Rect{0, 0, r.Width, r.Height}, RectOf(r));
  picture_.Snapshot();
}

namespace {

// The first 1 of a count field, as the window opened with it: it always stands, even where the
// count's bounds leave no count (a picture 1 pixel wide), so that focus passing through the
// field does not refuse it.
bool UntouchedFirstCount(const QLineEdit& field) { return !field.isModified() && field.text() == QStringLiteral("1"); }

}  // namespace

bool frmMaskDisp::txtSize_W_Leave() {
  if (UntouchedFirstCount(*txtSize_W)) return true;
  const bool passed = Num_Check(services_, txtSize_W->text(), 1, SplitCountLimit(SelectedPicture().Width),
                                QStringLiteral("横分割数"), *txtSize_W, kNumMessage) == kNumOk;
  if (passed) DrawSplitPreview();
  return passed;
}

bool frmMaskDisp::txtSize_H_Leave() {
  if (UntouchedFirstCount(*txtSize_H)) return true;
  const bool passed = Num_Check(services_, txtSize_H->text(), 1, SplitCountLimit(SelectedPicture().Height),
                                QStringLiteral("縦分割数"), *txtSize_H, kNumMessage) == kNumOk;
  if (passed) DrawSplitPreview();
  return passed;
}

std::optional<SplitCounts> frmMaskDisp::CountsInFields() const {
  const ImageRecord& r = SelectedPicture();
  const std::optional<int32_t> across = SplitCountOf(FromQt(txtSize_W->text()), r.Width);
  const std::optional<int32_t> down = SplitCountOf(FromQt(txtSize_H->text()), r.Height);
  if (!across || !down) return std::nullopt;
  return SplitCounts{*across, *down};
}

void frmMaskDisp::DrawSplitPreview() {
  ShowSelectedPicture();
  const std::optional<SplitCounts> counts = CountsInFields();
  if (!counts) return;
  const ImageRecord& r = SelectedPicture();
  const Colour colour = program_.state.settings.Pic_Sel_Color;
  for (const Rect& piece : SplitPieces(r.Width, r.Height, *counts)) {
    picture_.Box(piece.x, piece.y, piece.x + piece.w - 1, piece.y + piece.h - 1, colour, false);
  }
}

void frmMaskDisp::cmdBunkatsu_Click(int index) {
  if (index == 1) {
    reject();
    return;
  }
  // A count whose check has not had its say (OK reached before the field was left) has it
  // now, and the field takes the focus back: no split happens with a count outside its bounds.
  const std::optional<SplitCounts> counts = CountsInFields();
  if (!counts) {
    const ImageRecord& r = SelectedPicture();
    if (!SplitCountOf(FromQt(txtSize_W->text()), r.Width)) {
      txtSize_W_Leave();
      txtSize_W->setFocus();
    } else {
      txtSize_H_Leave();
      txtSize_H->setFocus();
    }
    return;
  }
  ProgramState& state = program_.state;
  if (!SplitFitsCatalogue(state.catalogue.Count(), *counts)) {
    services_.MessageBox("分割すると画像が " + std::to_string(PicturesAfterSplit(state.catalogue.Count(), *counts)) +
                             " 枚になり、上限の " + std::to_string(kSplitMaxPictures) + " 枚を超えるため、分割できません！",
                         kMsgExclamation, "等分割エラー");
    txtSize_W->setFocus();
    txtSize_W->selectAll();
    return;
  }
  try {
    BusyPointer busy(services_);
    // The counts and the catalogue's room were checked, so the split is refused only for a
    // picture that is gone; the window then closes with nothing done.
    if (SplitPicture(state.catalogue, state.selection.First(), *counts)) state.DialogResult = kSplitConfirmed;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(services_);
    return;
  }
  accept();
}

}  // namespace moz
