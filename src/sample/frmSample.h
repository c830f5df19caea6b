#pragma once
// The sample player's one window: the display, the three buttons and the 10 ms tick. Everything
// it shows is composed by SamplePlayer; the window forwards the tick and the clicks, mirrors the
// button captions, and ends the program on the first failure.

#include <QWidget>
#include <array>

#include "platform/qt/surface_widget.h"
#include "platform/qt/window_services.h"
#include "sample/sample_player.h"

class QPushButton;
class QTimer;

namespace moz {

class frmSample : public QWidget {
  Q_OBJECT

 private:
  WindowServices& services_;
  SamplePlayer player_;  // before picDisp, which shows one of its surfaces

 public:
  explicit frmSample(WindowServices& services);

  // Start-up from the current folder. False when a failure has been reported: the program must
  // end at once, without showing the window.
  bool Form_Load();

  SamplePlayer& player() { return player_; }

  SurfaceWidget* const picDisp;
  const std::array<QPushButton*, 3> cmdDisp;
  QTimer* const Timer1;

 private:
  void Timer1_Timer();
  void cmdDisp_Click(int Index);
  void ShowCaptions();
  // Reports a failure and ends the program; from then on nothing is drawn.
  void Fail(int code);
  int PixelsX(int twips) const;
  int PixelsY(int twips) const;
  void LayOut();

  bool ended_ = false;
};

}  // namespace moz
