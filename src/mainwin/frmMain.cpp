// The main window: start-up, the layout of the sheet view, its zoom and keys, and shutdown.

#include "mainwin/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "catalogue/editing.h"
#include "decor/gradient.h"
#include "mainwin/main_menu.h"
#include "mainwin/settings_keys.h"
#include "maskview/frmMaskDisp.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/scroll_bars.h"
#include "platform/qt/window_place.h"
#include "platform/qt/zoom_keys.h"
#include "platform/view_zoom.h"
#include "settings/frmNew.h"

namespace moz {

namespace {

constexpr int kTitleTimerMs = 1000;
// How often a catalogue handed over looks again whether the window's questions are answered.
constexpr int kHandOverWaitMs = 300;
constexpr Colour kDesignBackColor = Rgb(192, 192, 192);

QTimer* MakeTitleTimer(QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setObjectName("Timer1");
  timer->setInterval(kTitleTimerMs);
  return timer;
}

SurfaceWidget* MakeSheetWidget(Surface& sheet, QWidget* parent) {
  auto* widget = new SurfaceWidget(sheet, parent);
  widget->setObjectName("picMain");
  return widget;
}

// The window's background, behind the sheet, in the client area.
Surface& MakeBackground(QWidget* client) {
  auto* widget = new SurfaceWidget(client);
  widget->lower();
  widget->surface().SetBackColor(kDesignBackColor);
  return widget->surface();
}

QWidget* MakeClientArea() {
  auto* client = new QWidget;
  client->setObjectName("client");
  return client;
}

// Information > "選択している画像情報を表示(S)".
constexpr int kDispSelectedPictures = 0;

// The new scroll position that brings [start, start + length) into the view
// [position, position + view), or `position` when it is in view already.
int PositionShowing(int start, int length, int position, int view, int maximum) {
  if (start >= position && start + length - 1 <= position + view - 1) return position;
  return std::min(start, maximum);
}

}  // namespace

std::string StartFolderFor(const std::string& current_folder) {
  std::string folder = current_folder + "/";
  if (folder.ends_with("//")) folder.pop_back();
  return folder;
}

frmMain::frmMain(Program& program, WindowServices& services)
    : program_(program),
      services_(services),
      client_(MakeClientArea()),
      background_(MakeBackground(client_)),
      picMain(MakeSheetWidget(program.sheet.picMain, client_)),
      hscMain(MakeScrollBar(Qt::Horizontal, "hscMain", client_)),
      vscMain(MakeScrollBar(Qt::Vertical, "vscMain", client_)),
      Timer1(MakeTitleTimer(this)) {
  setObjectName("frmMain");
  UseFrameWithoutMinMaxBoxes(*this, Qt::Window);
  setMenuBar(new QMenuBar(this));
  menu_ = new MainMenu(*menuBar(), program_, services_, *this, [this] { RunSettingsDialog(); });
  setCentralWidget(client_);
  client_->installEventFilter(this);
  // A click anywhere in the client area gives the keys to the sheet, also to one 0 pixels high
  // or too small to be hit; while the title screen shows, the hidden sheet takes nothing.
  client_->setFocusPolicy(Qt::ClickFocus);
  client_->setFocusProxy(picMain);
  // Over the sheet as over the window's background beside it; Ctrl zooms around the pointer.
  (new WheelScroll(*hscMain, *vscMain, {client_, picMain}))->ZoomWith([this](int steps, QPoint at) {
    ZoomAround(ZoomStepped(Zoom(), steps), at);
  });
  new ZoomKeys(*picMain, {[this] { ZoomIn(); }, [this] { ZoomOut(); }, [this] { ZoomToActualSize(); }});


  connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
  connect(hscMain, &QScrollBar::valueChanged, this, &frmMain::hscMain_Change);
  connect(vscMain, &QScrollBar::valueChanged, this, &frmMain::vscMain_Change);
  connect(picMain, &SurfaceWidget::MouseDown, this, &frmMain::picMain_MouseDown);
  connect(picMain, &SurfaceWidget::KeyDown, this, &frmMain::picMain_KeyDown);
  connect(picMain, &SurfaceWidget::DblClick, this, &frmMain::picMain_DblClick);
  setAcceptDrops(true);
  program_.view = this;
}

frmMain::~frmMain() {
  program_.view = nullptr;
  // The sheet view and the scroll bars go while the window whose handlers they reach is whole.
  delete client_;
}

bool frmMain::Form_Load(const std::string& start_catalogue) {
  ProgramState& state = program_.state;
  const ScreenMetrics screen = services_.Screen();
  state.PixelTwipsX = screen.twips_per_pixel_x;
  state.PixelTwipsY = screen.twips_per_pixel_y;

  if (services_.PreviousInstance()) {
    if (start_catalogue.empty() || !services_.HandToRunningCopy(start_catalogue)) {
      services_.MessageBox("「" + FromQt(ProductTitle()) + "」は既に起動されています！", kMsgExclamation, "二重起動");
    }
    return false;
  }
  services_.TakeHandOvers([this](const std::string& catalogue) { OpenHandedOver(catalogue); });
  services_.SeedRandom();
  state.StartFolder = StartFolderFor(FromQt(QDir::currentPath()));

  // The frame is known once the native window exists, on most platforms.
  create();
  ApplyMinimumHeight();
  ReadWindowSize();
  LayOutClientNow();
  SetViewSize();
  state.settings.SheetWidth = state.ViewWidth;
  ReadSheetSettings(services_.Settings(), state.settings);
  menu_->Files().ReadRecentFiles();
  ApplyZoom(ReadZoom(services_.Settings()));
  SetCaption(QStringLiteral("タイトル"));
  CentreOnScreen();

  Surface& sheet = program_.sheet.picMain;
  sheet.Move(0, 0);
  sheet.Resize(state.settings.SheetWidth, 0);

  Timer1->start();
  Timer1_Timer();
  state.LoadDone = kYes;
  return true;
}

void frmMain::SetViewSize() {
  const QSize client = ClientSize();
  program_.state.ViewWidth = client.width() - kScrollBarThickness;
  program_.state.ViewHeight = client.height() - kScrollBarThickness;
}

void frmMain::Form_Resize() {
  ProgramState& state = program_.state;
  if (state.LoadDone != kYes) return;
  // The window cannot be made lower than 512 twips: its minimum height says so.
  SetViewSize();
  if (!program_.sheet.picMain.Visible()) state.settings.SheetWidth = state.ViewWidth;
  PlaceScrollBars();
  // Clearing the background removes the title screen for good.
  if (program_.sheet.picMain.Visible()) background_.FillAll(background_.BackColor());
  ShowChangedSheet(program_);
}

void frmMain::PlaceScrollBars() { moz::PlaceScrollBars(*hscMain, *vscMain, ClientSize()); }

void frmMain::Scroll_Bar_Rep() {
  const ProgramState& state = program_.state;
  Surface& sheet = program_.sheet.picMain;
  DisableScrollBars(*hscMain, *vscMain);
  sheet.Move(0, 0);
  if (!sheet.Visible()) return;

  // Lengths on the screen: the zoomed sheet's, the view's.
  const int zoom = Zoom();
  if (ToScreen(sheet.Width(), zoom) > state.ViewWidth) {
    EnableScrollBar(*hscMain, state.ViewWidth, ToScreen(state.settings.SheetWidth, zoom) - state.ViewWidth);
  }
  // A view lower than 10 pixels leaves the vertical bar disabled.
  if (ToScreen(sheet.Height(), zoom) > state.ViewHeight && state.ViewHeight / 10.0 >= 1) {
    EnableScrollBar(*vscMain, state.ViewHeight, ToScreen(sheet.Height(), zoom) - state.ViewHeight);
  }
}

void frmMain::Sel_Map_Disp(int32_t Disp_Map_No) {
  const ProgramState& state = program_.state;
  const Catalogue& catalogue = state.catalogue;
  for (const int32_t n : state.selection.numbers()) {
    if (catalogue.Has(n)) frames_.Draw(RectOf(catalogue[n]), state.settings.Pic_Sel_Color);
  }
  if (!catalogue.Has(Disp_Map_No)) return;
  const Rect shown = ToScreen(RectOf(catalogue[Disp_Map_No]), Zoom());
  hscMain->setValue(PositionShowing(shown.x, shown.w, hscMain->value(), state.ViewWidth, hscMain->maximum()));
  vscMain->setValue(PositionShowing(shown.y, shown.h, vscMain->value(), state.ViewHeight, vscMain->maximum()));
}

void frmMain::SetCaption(const QString& subtitle) {
  caption_subtitle_ = subtitle;
  ShowCaption();
}

void frmMain::ShowCaption() {
  // The title screen shows nothing zoomed.
  const QString zoom = program_.sheet.picMain.Visible() ? ZoomCaption(Zoom()) : QString();
  setWindowTitle(Caption(caption_subtitle_) + zoom);
}

void frmMain::ZoomIn() { ZoomAround(ZoomedIn(Zoom()), ViewCentre()); }

void frmMain::ZoomOut() { ZoomAround(ZoomedOut(Zoom()), ViewCentre()); }

void frmMain::ZoomToActualSize() { ZoomAround(kUnzoomed, ViewCentre()); }

QPoint frmMain::ViewCentre() const { return {program_.state.ViewWidth / 2, program_.state.ViewHeight / 2}; }

void frmMain::ZoomAround(int factor, QPoint at) {
  if (factor == Zoom() || !IsZoomFactor(factor)) return;
  ZoomKeepingPoint(*hscMain, *vscMain, Zoom(), factor, at, [this, factor] {
    ApplyZoom(factor);
    Scroll_Bar_Rep();
  });
}

void frmMain::ApplyZoom(int factor) {
  program_.state.ViewZoom = factor;
  picMain->SetZoom(factor);
  ShowCaption();
}

void frmMain::Sel_Map_Erase() { frames_.EraseAll(); }

void frmMain::hscMain_Change(int value) {
  Surface& sheet = program_.sheet.picMain;
  sheet.Move(-value, sheet.Top());
}

void frmMain::vscMain_Change(int value) {
  Surface& sheet = program_.sheet.picMain;
  sheet.Move(sheet.Left(), -value);
}

// Any button selects.
void frmMain::picMain_MouseDown(int /*Button*/, int Shift, int X, int Y) {
  BusyPointer busy(services_);
  ShowFrameChange(SheetSelection(program_.state).Click(X, Y, Shift));
}

void frmMain::ShowFrameChange(const FrameChange& change) {
  if (change.erase_all) Sel_Map_Erase();
  if (change.erase_only != 0) frames_.Restore(RectOf(program_.state.catalogue[change.erase_only]));
  Sel_Map_Disp(change.show);
}

void frmMain::picMain_KeyDown(int KeyCode, int Shift) {
  switch (KeyCode) {
    case kKeyInsert: Edit_Click(program_, Shift == 0 ? kEditAdd : kEditInsert); break;
    case kKeyReturn: Edit_Click(program_, kEditChange); break;
    case kKeyDelete: Edit_Click(program_, kEditDelete); break;
    case kKeySpace: ShowSelectedPicturesInfo(); break;
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown: MoveSelectionByArrow(KeyCode, Shift); break;
    default: break;
  }
}

void frmMain::MoveSelectionByArrow(int key_code, int shift) {
  SheetSelection selection(program_.state);
  if (!selection.HasCurrent()) return;
  BusyPointer busy(services_);
  ShowFrameChange(selection.Arrow(key_code, shift, program_.sheet.picMain.Height()));
}

void frmMain::picMain_DblClick() { ShowSelectedPicturesInfo(); }

void frmMain::ShowSelectedPicturesInfo() { menu_->mnuDisp_Click(kDispSelectedPictures); }

void frmMain::Timer1_Timer() {
  title_scheme_ = RandomScheme(services_);
  Grad_Back_Disp(background_, title_scheme_, kModeTitle);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (!Form_Unload()) {
    event->ignore();
    return;
  }
  event->accept();
  services_.EndProgram();
}

bool frmMain::Form_Unload() {
  // A copy that was refused at start-up has nothing of its own to keep.
  if (program_.state.LoadDone != kYes) return true;
  if (!CatalogueMayClose()) return false;
  WriteSettings();
  return true;
}

bool frmMain::CatalogueMayClose() { return menu_->Files().MayDiscardChanges(); }

void frmMain::RunSettingsDialog() {
  const TransparentColourPicker pick = [this](QWidget& owner) {
    return ShowMaskDisp(program_, services_, {&owner, *this});
  };
  ShowSettingsDialog(program_, services_, {background_, this, pick});
}

void frmMain::WriteSettings() {
  SettingsStore& store = services_.Settings();
  WriteWindowSize();
  WriteSheetSettings(store, program_.state.settings);
  WriteZoom(store, Zoom());
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    SizeBackgroundToClient();
    Form_Resize();
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::OpenHandedOver(const std::string& catalogue) {
  BringToFront();
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(kHandOverWaitMs, this, [this, catalogue] { OpenHandedOver(catalogue); });
    return;
  }
  menu_->Files().OpenAfterAsking(catalogue);
}

void frmMain::BringToFront() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

QSize frmMain::ClientSize() const { return client_->size(); }

void frmMain::LayOutClientNow() {
  // A hidden window lays itself out only when shown; start-up needs the client size before, and
  // the title screen is painted before the window is first shown.
  layout()->invalidate();
  layout()->activate();
  SizeBackgroundToClient();
}

void frmMain::SizeBackgroundToClient() {
  background_.Resize(client_->width(), client_->height());
  // The title screen fills the window at once, in the colours it has until the next tick.
  if (Timer1->isActive()) Grad_Back_Disp(background_, title_scheme_, kModeTitle);
}

}  // namespace moz
