#pragma once
// The main window: start-up, the layout of the sheet view and shutdown, on the one Program.

#include <QMainWindow>
#include <QMargins>
#include <QSize>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/drop.h"
#include "catalogue/program.h"
#include "catalogue/sheet_selection.h"
#include "mainwin/selection_frames.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt/window_services.h"

class QScrollBar;
class QTimer;

namespace moz {

class MainMenu;

// StartFolder for a current folder: the folder and exactly one "/" ("/" stays "/").
std::string StartFolderFor(const std::string& current_folder);

class frmMain : public QMainWindow, public SheetView {
  Q_OBJECT

 private:
  // Declared first: the controls below are made inside the client area.
  Program& program_;
  WindowServices& services_;
  QWidget* const client_;
  Surface& background_;  // the window's own drawing area behind the sheet, owned by its widget

 public:
  // `services` is the program's services seam (program.services) with its window side.
  frmMain(Program& program, WindowServices& services);
  ~frmMain() override;

  // Start-up. False when another copy of the program is running: this one hands that copy the
  // catalogue it was started with, or, started without one or when the other copy does not take
  // it, shows its message; either way it must end at once, without showing the window.
  bool Form_Load(const std::string& start_catalogue = {});
  // The layout step after a change of size; the file and settings commands run it too after
  // they change the sheet or the settings.
  void Form_Resize();

  void Scroll_Bar_Rep() override;
  void Sel_Map_Disp(int32_t Disp_Map_No) override;
  void Sel_Map_Erase() override;

  // The caption with `subtitle`, and after it the zoom factor while a zoomed sheet is shown.
  void SetCaption(const QString& subtitle);

  // The sheet view's zoom: the factor steps up, down or back to 1 around the middle of the
  // view; ZoomAround keeps the sheet pixel under `at` (a place in the client area) where it is.
  void ZoomIn();
  void ZoomOut();
  void ZoomToActualSize();
  void ZoomAround(int factor, QPoint at);
  int Zoom() const { return program_.state.ViewZoom; }

  // The window's background as a surface: the title screen is painted on it, and the sheet's
  // surroundings show its background colour.
  Surface& Background() { return background_; }
  // The area below the menu bar, in pixels.
  QSize ClientSize() const;
  // The size including the frame, in pixels, as far as the frame is known.
  QSize OuterSize() const;

  SurfaceWidget* const picMain;
  QScrollBar* const hscMain;
  QScrollBar* const vscMain;
  QTimer* const Timer1;
  MainMenu& Menu() { return *menu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Picture files dropped on the window while a sheet is shown are added as the add command adds
  // them; a catalogue dropped on it is opened as File > Open opens it; a drop that does
  // neither says why (main_drop.cpp).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A catalogue handed over by a later start: the window comes to the front and opens it as
  // File > Open does, once no question or window of its own is open.
  void OpenHandedOver(const std::string& catalogue);
  void BringToFront();
  // One catalogue alone is opened; with pictures or another catalogue the drop is refused.
  void OpenDroppedCatalogue(const Drop& drop);
  // Shutdown; false keeps the window open.
  bool Form_Unload();
  // Whether closing may go on as far as the catalogue is concerned: asks about unsaved changes.
  bool CatalogueMayClose();
  // The settings dialog, for File > New and the Settings command; it leaves NewSheetResult.
  void RunSettingsDialog();
  void WriteSettings();
  void Timer1_Timer();
  void hscMain_Change(int value);
  void vscMain_Change(int value);
  void ApplyZoom(int factor);
  QPoint ViewCentre() const;
  void ShowCaption();

  // The sheet view's events. A mouse press selects; the keys run the Edit commands, the
  // information of the selected pictures, or move the selection as a click would.
  void picMain_MouseDown(int Button, int Shift, int X, int Y);
  void picMain_KeyDown(int KeyCode, int Shift);
  void picMain_DblClick();
  // Redraws the frames after a selection step.
  void ShowFrameChange(const FrameChange& change);
  void MoveSelectionByArrow(int key_code, int shift);
  // Information > selected pictures, as its menu item runs it.
  void ShowSelectedPicturesInfo();

  // The window's size at start-up and at exit (main_size.cpp).
  void ReadWindowSize();
  void WriteWindowSize();
  void CentreOnScreen();
  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  // Fitted into the screen's available area: a size from a larger screen or another scale
  // factor, or one grown by a frame misread at an earlier start, comes up on the screen.
  void SetOuterSize(QSize pixels);
  void ApplyRequestedOuterSize();
  void ApplyMinimumHeight();

  void SetViewSize();
  void PlaceScrollBars();
  void LayOutClientNow();
  void SizeBackgroundToClient();

  // An outer size asked for before the window system told the frame's size (an X11 window
  // manager tells it only once the window is shown, Qt perhaps only at its first activation);
  // applied as soon as the frame is known, so the stored size does not grow by the frame at
  // each run.
  std::optional<QSize> requested_outer_;
  SelectionFrames frames_{program_.sheet.picMain, program_.sheet.picMain_Dump};
  MainMenu* menu_ = nullptr;  // owned by the menu bar
  int16_t title_scheme_ = 1;  // the title screen's colour scheme since the last tick
  QString caption_subtitle_;
};

}  // namespace moz
