#pragma once
// frmAnime: one modal window in three modes, chosen by DialogMode when it loads.
//
//   "AN"  the animation check: the selected pictures played in selection order over a
//         background colour, the transparent colour see-through (opened by Tools >
//         "アニメーションチェック(&A)", which sets DialogMode "AN" and FrameNo 0).
//   "D"   the picture viewer on picture TargetNo as it lies in the sheet, with "ﾌｧｲﾙ出力(&O)"
//         to write it out as a BMP file.
//   "O"   the picture viewer on picture TargetNo's source file at its own size.
//
// Any other mode sets up nothing. The window is built afresh at each opening, changes no
// catalogue data and hands nothing back.
//
// The information grid opens the viewer for the picture of its current row with
//
//   program.state.TargetNo = number;                       // 1 to CatalogueCount
//   ShowPictureViewer(program, services, this, kViewSheetPicture);   // "画像表示(&D)"
//   ShowPictureViewer(program, services, this, kViewSourcePicture);  // "元の画像表示(&O)"
//
// which returns when the viewer has closed, with DialogMode as it was before. The grid itself
// reports a source file that does not exist ("元のファイルがありません！") before it asks for
// "O"; a source file that exists but cannot be read as a picture is reported here
// ("元の画像を読み込めません！", titled "元の画像表示エラー") and no viewer opens.

#include <QDialog>
#include <array>
#include <string>

#include "anime/anime_frames.h"
#include "catalogue/program.h"
#include "platform/qt/scroll_bars.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt/window_services.h"
#include "widgets/checked_field.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QScrollBar;
class QTimer;

namespace moz {

// The viewer's modes, as DialogMode holds them.
inline constexpr const char* kViewSheetPicture = "D";
inline constexpr const char* kViewSourcePicture = "O";
inline constexpr const char* kAnimationCheck = "AN";

// Builds frmAnime for the DialogMode set and shows it modally over `parent`; returns when it
// has closed. A viewer whose picture could not be read has said so and is not shown.
void ShowAnimeWindow(Program& program, WindowServices& services, QWidget* parent);

// Shows picture TargetNo in `mode` (kViewSheetPicture or kViewSourcePicture) and puts DialogMode
// back as it was when the viewer has closed.
void ShowPictureViewer(Program& program, WindowServices& services, QWidget* parent, const char* mode);

class frmAnime : public QDialog {
  Q_OBJECT

 public:
  // The picture zooms by the zoom keys and Ctrl with the wheel, opening at the sheet view's
  // factor as far as the window fits on the screen.
  frmAnime(Program& program, WindowServices& services, QWidget* parent);

  // False when loading found nothing to show (an unreadable source picture): it has told the
  // user, and the window is not to be shown.
  bool Loaded() const { return loaded_; }

  // One tick of the frame timer; the timer runs it while playing.
  void Timer1_Timer();
  QTimer* Timer1() const { return timer_; }

  // The picture area, as the window shows it.
  const Surface& Shown() const { return picAnime_; }

 protected:
  // Ctrl with the wheel zooms.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void BuildControls();
  void BuildPanel();

  void Form_Load();
  void LoadAnimationCheck();
  bool LoadSheetPicture();
  bool LoadSourcePicture();
  // The viewer's controls, its zoom and its layout once its picture is loaded.
  void OpenViewer();

  void LayOut();
  void LayOutSheetPicture();
  void LayOutSourcePicture();
  void LayOutMode();
  void DrawFrame();
  int32_t WidthLimit() const;
  int32_t HeightLimit() const;

  void cmdAnime_Click(int index);
  void Start();
  void Stop();
  void Pause();
  void Resume();
  void SetPlaying(bool playing);
  enum Side { kSideWidth, kSideHeight };
  bool SizeField_Leave(Side side);
  void txtBack_Color_Change();
  bool txtBack_Color_Leave();
  void cmdBack_Color_Click();
  void WritePictureOut();
  void cmdRecord_Click();

  // The picture shown zoomed: the factor wanted, or the largest below it at which the window
  // still fits on the screen.
  bool ZoomFits(int factor) const;
  void FitZoom(int wanted);
  void ZoomTo(int factor);

  // The window's size, its inside in twips; the frame the window system draws comes around it.
  // A window too narrow for its caption is widened to show it. Returns the width asked for, in
  // pixels.
  int SetSizeTwips(double width, double height);
  // The viewer's OK takes the focus and the Return key.
  void ShowWithOkAtHand();
  QRect Twips(int left, int top, int width, int height) const;
  int PanelHeight() const;
  int ButtonHeight() const;

  Program& program_;
  WindowServices& services_;
  bool loaded_ = true;

  SurfaceWidget* const picAnime = new SurfaceWidget(this);
  Surface& picAnime_ = picAnime->surface();
  AnimeFrames frames_;
  Colour back_colour_ = kRgbMask;  // white at each opening

  QWidget* picFrame = nullptr;
  QScrollBar* hscAnime = nullptr;
  QCheckBox* chkAnime = nullptr;
  QGroupBox* fraAnime = nullptr;
  CheckedField* txtBack_Color = nullptr;
  QPushButton* cmdBack_Color = nullptr;
  SurfaceWidget* picBack_Color = nullptr;
  CheckedField* txtSize_W = nullptr;
  CheckedField* txtSize_H = nullptr;
  std::array<QPushButton*, 4> cmdAnime{};
  // After the others: records the speed and looping of the pictures played.
  QPushButton* cmdRecord = nullptr;
  QTimer* timer_ = nullptr;
  int zoom_ = 1;
  WheelNotches zoom_notches_;
};

}  // namespace moz
