/*
 * Runs one modal window that either plays the selected pictures as an animation or shows one
 * picture, chosen by DialogMode when it is built. The constructor builds every control, then
 * Form_Load calls the mode's loader. Each loader sizes picAnime_, fits the zoom and lays the
 * window out; LayOutMode reruns that layout after each zoom change. In the animation check,
 * AnimeFrames holds cut-outs and background, the timer advances the shared FrameNo, and the button
 * captions hold the play state that cmdAnime_Click reads. Sizes are worked in twips and turned to
 * pixels with PixelTwipsX and PixelTwipsY.
 */
#include "anime/frmAnime.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "catalogue/editing.h"
#include "catalogue/num_check.h"
#include "catalogue/sheet_files.h"
#include "decor/gradient.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "platform/qt/zoom_keys.h"
#include "platform/twips.h"
#include "platform/view_zoom.h"
#include "widgets/num_check_window.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// Indexes into cmdAnime, in the same order as the captions and places BuildControls gives.
enum ButtonIndex : int { kOk, kStartStop, kPauseResume, kWriteOut };

constexpr int kGap = 17;          // pixels between the picture, the panel and the buttons
constexpr int kViewerButtonGap = 10;  // pixels between a viewed picture and its buttons
constexpr Colour kFrameGroupBack = Rgb(192, 192, 192);
// The file button's designed width, which the viewer's width never goes below twice of; the
// layout widens the button itself.
constexpr int kWriteOutWidthTwips = 1275;

const QString kStartCaption = QStringLiteral("開始(&S)");
const QString kEndCaption = QStringLiteral("終了(&E)");
const QString kPauseCaption = QStringLiteral("中断(&C)");
const QString kResumeCaption = QStringLiteral("再開(&S)");

// What the window's outer size takes beyond its contents, in twips: the frame the window system
// draws, the title bar and the margins. The animation check is as wide as its picture or its
// panel and this much more, and as high as picture, panel and buttons and this much more; a
// picture is never so large that the window would pass the screen.
constexpr double kCheckBesidePictureTwips = 767;
constexpr double kCheckBesidePanelTwips = 765;
constexpr double kCheckAboveAndBelowTwips = 1275;
// The viewers: beside a sheet picture and its buttons, beside a source picture, and above and
// below either picture with its buttons.
constexpr double kSheetViewerBesideTwips = 510;
constexpr double kSourceViewerBesideTwips = 255;
constexpr double kViewerAboveAndBelowTwips = 1000;

}  // namespace

// The window lives only in this call. If its loader returned false it is destroyed without being
// shown.
void ShowAnimeWindow(Program& program, WindowServices& services, QWidget* parent) {
  frmAnime window(program, services, parent);
  if (window.Loaded()) services.RunModal(window);
}

// kept is a copy, because DialogMode is overwritten before the window runs and must be put back
// after it closes.
void ShowPictureViewer(Program& program, WindowServices& services, QWidget* parent, const char* mode) {
  const std::string kept = program.state.DialogMode;
  program.state.DialogMode = mode;
  ShowAnimeWindow(program, services, parent);
  program.state.DialogMode = kept;
}

frmAnime::frmAnime(Program& program, WindowServices& services, QWidget* parent)
    : QDialog(parent), program_(program), services_(services) {
  setObjectName(QStringLiteral("frmAnime"));
  UseFrameWithoutMinMaxBoxes(*this);
  BuildControls();
  Form_Load();
}

QRect frmAnime::Twips(int left, int top, int width, int height) const {
  return TwipsOf(program_.state).Rect(left, top, width, height);
}

void frmAnime::BuildControls() {
  // The picture area's size before a loader sets it.
  const QRect area = Twips(0, 0, 800, 800);
  picAnime_.SetBackColor(kRgbMask);
  picAnime_.Resize(area.width(), area.height());
  picAnime->setObjectName(QStringLiteral("picAnime"));
  picAnime->setFocusPolicy(Qt::NoFocus);
  picAnime->setAttribute(Qt::WA_TransparentForMouseEvents);

  BuildPanel();

  const QString captions[] = {QStringLiteral("ＯＫ(&O)"), kStartCaption, kPauseCaption, QStringLiteral("ﾌｧｲﾙ出力(&O)")};
  const QRect places[] = {Twips(120, 3480, 1800, 375), Twips(2040, 3480, 1800, 375), Twips(3960, 3480, 1800, 375),
                          Twips(5880, 3480, kWriteOutWidthTwips, 375)};
  // Each click lambda captures its own index, so all four buttons share cmdAnime_Click.
  for (int i = 0; i < static_cast<int>(cmdAnime.size()); ++i) {
    cmdAnime[i] = MakeButton(this, Indexed("cmdAnime", i), captions[i], places[i]);
    OnCommand(cmdAnime[i], [this, i] { cmdAnime_Click(i); });
  }
  // Pause is enabled only by Start. The write-out button is shown only by the sheet-picture
  // viewer.
  cmdAnime[kPauseResume]->setEnabled(false);
  cmdAnime[kWriteOut]->setVisible(false);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  // In milliseconds. SetPlaying replaces this with the speed bar's value each time playing starts
  // or resumes.
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  new ZoomKeys(*this, {[this] { ZoomTo(ZoomedIn(zoom_)); }, [this] { ZoomTo(ZoomedOut(zoom_)); },
                       [this] { ZoomTo(kUnzoomed); }});
}

void frmAnime::BuildPanel() {
  picFrame = new QWidget(this);
  picFrame->setObjectName(QStringLiteral("picFrame"));
  picFrame->setAutoFillBackground(true);
  picFrame->setGeometry(Twips(120, 1920, 5640, 1215));

  MakeLabel(picFrame, QStringLiteral("Label1"), QStringLiteral("再生速度"), Twips(240, 120, 780, 180));
  hscAnime = new QScrollBar(Qt::Horizontal, picFrame);
  hscAnime->setObjectName(QStringLiteral("hscAnime"));
  // The bar's value becomes the timer interval, so 10 to 3000 ms per frame. LoadAnimationCheck may
  // replace the 500 with a recorded speed, clamped to this range.
  hscAnime->setRange(10, 3000);
  hscAnime->setSingleStep(100);
  hscAnime->setPageStep(500);
  hscAnime->setValue(500);
  hscAnime->setFocusPolicy(Qt::StrongFocus);
  hscAnime->setGeometry(Twips(1080, 90, 2415, 255));
  chkAnime = MakeBox<QCheckBox>(picFrame, QStringLiteral("chkAnime"), QStringLiteral("連続再生する"),
                                Twips(3720, 120, 1800, 180));

  fraAnime = MakeGroup(picFrame, QStringLiteral("fraAnime"), QStringLiteral("背景色"), Twips(120, 480, 1800, 615),
                       ToQColor(kFrameGroupBack).name());
  txtBack_Color = MakeField(fraAnime, QStringLiteral("txtBack_Color"), Twips(120, 225, 1035, 270));
  // Leaving the field checks the value with a message, while each text change checks silently and
  // applies a valid colour at once.
  txtBack_Color->SetLeaveCheck([this] { return txtBack_Color_Leave(); });
  connect(txtBack_Color, &QLineEdit::textChanged, this, [this] { txtBack_Color_Change(); });
  cmdBack_Color = MakeButton(fraAnime, QStringLiteral("cmdBack_Color"), QStringLiteral("..."), Twips(1155, 225, 250, 255));
  OnCommand(cmdBack_Color, [this] { cmdBack_Color_Click(); });
  const QRect swatch = Twips(1440, 240, 255, 255);
  picBack_Color = new SurfaceWidget(fraAnime);
  picBack_Color->surface().SetBackColor(kRgbMask);
  picBack_Color->surface().Move(swatch.left(), swatch.top());
  picBack_Color->surface().Resize(swatch.width(), swatch.height());
  picBack_Color->setObjectName(QStringLiteral("picBack_Color"));
  picBack_Color->setFocusPolicy(Qt::NoFocus);
  picBack_Color->setAttribute(Qt::WA_TransparentForMouseEvents);

  MakeLabel(picFrame, QStringLiteral("Label3"), QStringLiteral("横幅"), Twips(1920, 765, 405, 180));
  txtSize_W = MakeField(picFrame, QStringLiteral("txtSize_W"), Twips(2385, 720, 800, 270));
  // Both size fields share SizeField_Leave, told apart by Side.
  txtSize_W->SetLeaveCheck([this] { return SizeField_Leave(kSideWidth); });
  MakeUnitLabel(picFrame, Indexed("Label2", 2), Twips(3240, 765, 465, 180));
  MakeLabel(picFrame, QStringLiteral("Label4"), QStringLiteral("高さ"), Twips(3795, 765, 405, 180));
  txtSize_H = MakeField(picFrame, QStringLiteral("txtSize_H"), Twips(4200, 720, 800, 270));
  txtSize_H->SetLeaveCheck([this] { return SizeField_Leave(kSideHeight); });
  MakeUnitLabel(picFrame, Indexed("Label2", 4), Twips(5055, 765, 465, 180));
  // In the free space under the loop box, so that the window keeps its size; with the panel it
  // is disabled while playing.
  cmdRecord = MakeButton(picFrame, QStringLiteral("cmdRecord"), QStringLiteral("速度を記録(&R)"),
                         Twips(3720, 375, 1800, 315));
  OnCommand(cmdRecord, [this] { cmdRecord_Click(); });
}

void frmAnime::Form_Load() {
  const std::string& mode = program_.state.DialogMode;
  // Only the two viewers set loaded_. The animation check, and any unknown mode with nothing set
  // up, leave it true.
  if (mode == kAnimationCheck) {
    LoadAnimationCheck();
  } else if (mode == kViewSheetPicture) {
    loaded_ = LoadSheetPicture();
  } else if (mode == kViewSourcePicture) {
    loaded_ = LoadSourcePicture();
  }
}

// ---- The animation check ----

int frmAnime::PanelHeight() const { return picFrame->height(); }
int frmAnime::ButtonHeight() const { return cmdAnime[kOk]->height(); }

// Screen width less kCheckBesidePanelTwips, in pixels. ZoomFits uses it as the width limit in
// every mode.
int32_t frmAnime::WidthLimit() const {
  const ScreenMetrics screen = services_.Screen();
  return PixelsOfTwips(screen.width_twips - kCheckBesidePanelTwips, program_.state.PixelTwipsX);
}

// Panel and button heights are pixels and are turned to twips with ty before subtracting. Example:
// 15360 twips of screen, ty 15, panel 81 and buttons 25 leave 15360 - 1275 - 1590 = 12495 twips to
// convert.
int32_t frmAnime::HeightLimit() const {
  const ScreenMetrics screen = services_.Screen();
  const double ty = program_.state.PixelTwipsY;
  return PixelsOfTwips(screen.height_twips - kCheckAboveAndBelowTwips - (PanelHeight() + ButtonHeight()) * ty,
                       program_.state.PixelTwipsY);
}

void frmAnime::LoadAnimationCheck() {
  const ProgramState& state = program_.state;
  setWindowTitle(Caption(QStringLiteral("アニメーションチェック")));
  int32_t width = 0;
  int32_t height = 0;
  // The widest width and the tallest height may come from different pictures. An empty selection
  // leaves 0 by 0.
  for (const int32_t number : state.selection.numbers()) {
    width = std::max(width, state.catalogue[number].Width);
    height = std::max(height, state.catalogue[number].Height);
  }
  // Every frame is stretched to this area, so smaller pictures are enlarged and larger ones are
  // squeezed to the screen limits.
  picAnime_.Resize(std::min(width, WidthLimit()), std::min(height, HeightLimit()));
  // Must come before LayOut, which draws the current frame from these cut-outs.
  frames_.Prepare(program_.sheet.picMain_Dump, state);
  // Before LayOut, which sizes the window from zoom_.
  FitZoom(state.ViewZoom);
  LayOut();
  txtSize_W->setText(QString::number(picAnime_.Width()));
  txtSize_H->setText(QString::number(picAnime_.Height()));
  txtBack_Color->setText(QString::number(back_colour_));
  // The change behaviour runs for every assignment, also one that leaves the text as it was.
  txtBack_Color_Change();
  // At the speed recorded for the first picture played, where there is one.
  if (!state.selection.Empty()) {
    // Only a positive recorded speed replaces the bar's default.
    if (const int32_t ms = RecordedDisplayMs(state, state.selection.numbers().front()); ms > 0) {
      hscAnime->setValue(std::clamp(ms, hscAnime->minimum(), hscAnime->maximum()));
    }
  }
  cmdAnime[kStartStop]->setFocus();
}

void frmAnime::LayOut() {
  const int32_t w = ToScreen(picAnime_.Width(), zoom_);
  const int32_t h = ToScreen(picAnime_.Height(), zoom_);
  const double tx = program_.state.PixelTwipsX;
  const double ty = program_.state.PixelTwipsY;
  // The wider of picture and panel, each with its own allowance. Example: a 200-pixel picture at
  // tx 15 needs 3767 twips, and a 376-pixel panel needs 6405, so the panel decides.
  const double outer_width = std::max(w * tx + kCheckBesidePictureTwips, picFrame->width() * tx + kCheckBesidePanelTwips);
  SetSizeTwips(outer_width, (h + ButtonHeight() + PanelHeight()) * ty + kCheckAboveAndBelowTwips);

  const int inner = width();
  picAnime_.Move((inner - w) / 2, kGap);
  // The background has the unzoomed picture size, the same area Draw composes in.
  frames_.SetBackground(picAnime_.Width(), picAnime_.Height(), back_colour_);
  const int panel_left = (inner - picFrame->width()) / 2;
  // The buttons shift by the panel's shift, so their designed offsets from it hold. The hidden
  // write-out button is left where it is.
  const int moved = panel_left - picFrame->x();
  picFrame->move(panel_left, picAnime_.Top() + h + kGap);
  // bottom() is the last pixel row, so + 1 gives the row just below the panel.
  const int buttons_top = picFrame->geometry().bottom() + 1 + kGap;
  for (const int i : {kOk, kStartStop, kPauseResume}) cmdAnime[i]->move(cmdAnime[i]->x() + moved, buttons_top);
  CentreOnScreen(*this, services_.Screen());
  PaintLoadGradient(*this, services_);
  DrawFrame();
}

// FrameNo lives in the shared program state. Frame 0 draws the background alone.
void frmAnime::DrawFrame() { frames_.Draw(program_.state.FrameNo, picAnime_.Width(), picAnime_.Height(), picAnime_); }

void frmAnime::Timer1_Timer() {
  ProgramState& state = program_.state;
  ++state.FrameNo;
  // Example: with three pictures, the tick after frame 3 gives 4. Looping goes back to 1.
  // Otherwise Stop resets FrameNo to 0, and the DrawFrame below draws the background again.
  if (state.FrameNo > state.selection.Count()) {
    if (chkAnime->isChecked()) {
      state.FrameNo = 1;
    } else {
      Stop();
    }
  }
  DrawFrame();
}

void frmAnime::cmdAnime_Click(int index) {
  switch (index) {
    case kOk: accept(); break;
    case kStartStop:
      // The play state is read from the caption, so these captions must stay exactly as Start and
      // Stop set them.
      if (cmdAnime[kStartStop]->text() == kStartCaption) {
        Start();
      } else {
        Stop();
      }
      break;
    case kPauseResume:
      // Any caption other than the resume caption means pause.
      if (cmdAnime[kPauseResume]->text() != kResumeCaption) {
        Pause();
      } else {
        Resume();
      }
      break;
    case kWriteOut: WritePictureOut(); break;
    default: break;
  }
}

// The panel is disabled while playing, so size, colour, speed and recording cannot change during
// play.
void frmAnime::SetPlaying(bool playing) {
  if (playing) {
    // The speed is read only when playing starts or resumes.
    timer_->setInterval(hscAnime->value());
    timer_->start();
  } else {
    timer_->stop();
  }
  picFrame->setEnabled(!playing);
}

void frmAnime::Start() {
  // The first tick raises this to 1, so frame 1 appears one interval after starting.
  program_.state.FrameNo = 0;
  SetPlaying(true);
  cmdAnime[kStartStop]->setText(kEndCaption);
  cmdAnime[kPauseResume]->setEnabled(true);
}

void frmAnime::Stop() {
  SetPlaying(false);
  cmdAnime[kStartStop]->setText(kStartCaption);
  cmdAnime[kPauseResume]->setText(kPauseCaption);
  cmdAnime[kPauseResume]->setEnabled(false);
  // Set after the timer has stopped, so no later tick moves it on.
  program_.state.FrameNo = 0;
  DrawFrame();
}

void frmAnime::Pause() {
  SetPlaying(false);
  cmdAnime[kPauseResume]->setText(kResumeCaption);
}

void frmAnime::Resume() {
  SetPlaying(true);
  cmdAnime[kPauseResume]->setText(kPauseCaption);
  cmdAnime[kStartStop]->setEnabled(true);
}

void frmAnime::cmdRecord_Click() {
  // Records the speed bar's current value and the loop box for the numbers of the selection.
  RecordPlaying(program_, program_.state.selection.numbers(), hscAnime->value(), chkAnime->isChecked());
}

bool frmAnime::SizeField_Leave(Side side) {
  const bool width = side == kSideWidth;
  CheckedField& field = width ? *txtSize_W : *txtSize_H;
  const QString title = width ? QStringLiteral("表示横幅") : QStringLiteral("表示高さ");
  const int32_t upper = width ? WidthLimit() : HeightLimit();
  // The upper bound is the screen limit for that side. A refused entry changes nothing and returns
  // false to the field's leave check.
  if (Num_Check(services_, field.text(), 1, upper, title, field, kNumMessage) != kNumOk) return false;
  const int32_t value = NumValue(FromQt(field.text()));
  if (width) {
    picAnime_.SetWidth(value);
  } else {
    picAnime_.SetHeight(value);
  }
  // Rechecks the current zoom, since a larger area may no longer fit on the screen at it.
  FitZoom(zoom_);
  LayOut();
  return true;
}

void frmAnime::txtBack_Color_Change() {
  const QString text = txtBack_Color->text();
  // Silent, so a partly typed entry shows no message. Invalid text leaves the colour as it was.
  if (Num_Check(services_, text, 0, kRgbMask, QStringLiteral("背景色"), *txtBack_Color, kNumSilent) != kNumOk) return;
  Surface& swatch = picBack_Color->surface();
  swatch.SetBackColor(NumValue(FromQt(text)));
  swatch.ClearPicture();
  // The colour used is read back from the swatch, not taken from the parsed number.
  back_colour_ = swatch.BackColor();
  frames_.SetBackground(picAnime_.Width(), picAnime_.Height(), back_colour_);
  DrawFrame();
}

bool frmAnime::txtBack_Color_Leave() {
  return Num_Check(services_, txtBack_Color->text(), 0, kRgbMask, QStringLiteral("背景色"), *txtBack_Color,
                   kNumMessage) == kNumOk;
}

void frmAnime::cmdBack_Color_Click() {
  // The field holds a colour here: leaving it with anything else would have been refused.
  const Colour chosen = services_.ChooseColour(NumValue(FromQt(txtBack_Color->text()))) & kRgbMask;
  txtBack_Color->setText(QString::number(chosen));
}

// ---- The picture viewer ----

bool frmAnime::LoadSheetPicture() {
  const ProgramState& state = program_.state;
  // An unknown TargetNo gives false with no message, so the window is not shown.
  if (!state.catalogue.Has(state.TargetNo)) return false;
  setWindowTitle(Caption(QStringLiteral("選択画像表示")));
  const ImageRecord& r = state.catalogue[state.TargetNo];
  picAnime_.SetAutoRedraw(true);
  picAnime_.Resize(r.Width, r.Height);
  // The record's rectangle of the sheet is copied at 1:1 into a surface of exactly its size.
  picAnime_.PaintPicture(program_.sheet.picMain_Dump, Rect{0, 0, r.Width, r.Height}, RectOf(r), SRCCOPY);
  picAnime_.Snapshot();
  cmdAnime[kWriteOut]->show();
  OpenViewer();
  return true;
}

void frmAnime::OpenViewer() {
  picFrame->hide();
  cmdAnime[kStartStop]->hide();
  cmdAnime[kPauseResume]->hide();
  cmdRecord->hide();
  FitZoom(program_.state.ViewZoom);
  LayOutMode();
  ShowWithOkAtHand();
}

void frmAnime::LayOutSheetPicture() {
  const ProgramState& state = program_.state;
  const int32_t w = ToScreen(picAnime_.Width(), zoom_);
  const int32_t h = ToScreen(picAnime_.Height(), zoom_);
  // At least two write-out buttons and a gap wide, so both buttons fit side by side whatever the
  // picture's width.
  const int content = std::max(2 * Twips(0, 0, kWriteOutWidthTwips, 0).width() + kGap, w);
  SetSizeTwips(content * state.PixelTwipsX + kSheetViewerBesideTwips, h * state.PixelTwipsY + kViewerAboveAndBelowTwips);
  const int inner = width();
  picAnime_.Move((inner - w) / 2, 0);
  // Two equal buttons with kGap at the left, middle and right. Example: inner 300 gives (300 - 51)
  // / 2 = 124 each.
  const int button_width = (inner - 3 * kGap) / 2;
  cmdAnime[kOk]->setGeometry(kGap, h + kViewerButtonGap, button_width, ButtonHeight());
  cmdAnime[kWriteOut]->setGeometry(inner - button_width - kGap, h + kViewerButtonGap, button_width, ButtonHeight());
  CentreOnScreen(*this, services_.Screen());
  PaintLoadGradient(*this, services_);
}

bool frmAnime::LoadSourcePicture() {
  const ProgramState& state = program_.state;
  if (!state.catalogue.Has(state.TargetNo)) return false;
  picAnime_.SetAutoRedraw(true);
  picAnime_.SetAutoSize(true);
  // A PNG's see-through pixels shown as the sheet shows them.
  const bool read = picAnime_.Load(state.catalogue[state.TargetNo].FileName, state.settings.Mask_Back_Color).ok;
  // Auto-size is on only around Load, so picAnime_ takes the file's size.
  picAnime_.SetAutoSize(false);
  picAnime_.SetAutoRedraw(false);
  if (!read) {
    services_.MessageBox("元の画像を読み込めません！", kMsgExclamation, "元の画像表示エラー");
    return false;
  }
  setWindowTitle(Caption(QStringLiteral("元の画像表示")));
  OpenViewer();
  return true;
}

void frmAnime::LayOutSourcePicture() {
  const ProgramState& state = program_.state;
  const int32_t w = ToScreen(picAnime_.Width(), zoom_);
  const int32_t h = ToScreen(picAnime_.Height(), zoom_);
  // A window widened to show its title keeps the picture above the button, where it is without.
  const int designed_width = SetSizeTwips(w * state.PixelTwipsX + kSourceViewerBesideTwips, h * state.PixelTwipsY + kViewerAboveAndBelowTwips);
  picAnime_.Move((designed_width - w) / 2, 0);
  // OK keeps its x and is as wide as the zoomed picture.
  cmdAnime[kOk]->setGeometry(cmdAnime[kOk]->x(), h + kViewerButtonGap, w, ButtonHeight());
  CentreOnScreen(*this, services_.Screen());
  PaintLoadGradient(*this, services_);
}

void frmAnime::WritePictureOut() {
  FileDialogRequest request;
  request.title = "ビットマップファイル出力";
  request.filter = "Pictures(*.BMP)|*.bmp|";
  // A name typed without an extension becomes a bitmap file other programs open as one.
  request.default_extension = "bmp";
  request.confirm_overwrite = true;
  const std::string path = services_.SaveFile(request);
  // An empty path means the dialog was cancelled.
  if (path.empty()) return;
  IoResult written;
  {
    // The busy pointer is scoped to the write, so it is gone before any failure report.
    BusyPointer busy(services_);
    // Writes the unzoomed picture, not the zoomed view.
    written = WriteFileAtomically(path, EncodeBmp24(picAnime_.picture()));
  }
  if (!written) ReportSaveFailure(services_, path, written);
}

// ---- Zoom ----

bool frmAnime::ZoomFits(int factor) const {
  // Both sides, zoomed by factor, must lie within the screen limits.
  return ToScreen(picAnime_.Width(), factor) <= WidthLimit() && ToScreen(picAnime_.Height(), factor) <= HeightLimit();
}

void frmAnime::FitZoom(int wanted) {
  int factor = wanted;
  while (factor != kUnzoomed && !ZoomFits(factor)) factor = ZoomedOut(factor);
  zoom_ = factor;
  picAnime->SetZoom(zoom_);
}

void frmAnime::ZoomTo(int factor) {
  // Zooming in stops where the window would no longer fit on the screen.
  if (factor == zoom_ || (factor > zoom_ && !ZoomFits(factor))) return;
  zoom_ = factor;
  picAnime->SetZoom(zoom_);
  LayOutMode();
}

void frmAnime::LayOutMode() {
  const std::string& mode = program_.state.DialogMode;
  if (mode == kAnimationCheck) {
    LayOut();
  } else if (mode == kViewSheetPicture) {
    LayOutSheetPicture();
  } else if (mode == kViewSourcePicture) {
    LayOutSourcePicture();
  }
}

void frmAnime::wheelEvent(QWheelEvent* event) {
  // Without Ctrl, the wheel goes to the dialog as usual.
  if (!(event->modifiers() & Qt::ControlModifier)) return QDialog::wheelEvent(event);
  // The wheel delta goes through zoom_notches_ before ZoomStepped turns it into a factor.
  ZoomTo(ZoomStepped(zoom_, zoom_notches_.Add(event->angleDelta().y())));
}

// ---- The window on the screen ----

void frmAnime::ShowWithOkAtHand() {
  cmdAnime[kOk]->setFocus();
  // Return closes the viewer as OK does, wherever the focus is.
  cmdAnime[kOk]->setDefault(true);
}

int frmAnime::SetSizeTwips(double width, double height) {
  const int pixels_wide = PixelsOfTwips(width, program_.state.PixelTwipsX);
  // Only the width can grow to show the title. The width asked for is returned so that a layout
  // can centre on it instead of on the widened window.
  setFixedSize(std::max(pixels_wide, WidthShowingTitle(*this)), PixelsOfTwips(height, program_.state.PixelTwipsY));
  return pixels_wide;
}

}  // namespace moz
