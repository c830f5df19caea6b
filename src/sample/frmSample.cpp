#include "sample/frmSample.h"

#include <QPushButton>
#include <QTimer>

#include "platform/qt/qt_text.h"
#include "platform/twips.h"

namespace moz {

namespace {

constexpr int kTickMs = 10;

// Designed places and sizes in twips: left, top, width, height. The window's size is taken as
// its inside, so the whole display and the buttons below it fit.
struct TwipsRect {
  int left, top, width, height;
};
constexpr TwipsRect kWindow{1050, 1485, 9030, 6630};
constexpr TwipsRect kDisplay{0, 0, 9030, 5985};
constexpr std::array<TwipsRect, 3> kButtons{{{480, 6165, 1095, 375}, {4080, 6165, 1095, 375}, {7200, 6120, 1095, 375}}};

std::array<QPushButton*, 3> MakeButtons(QWidget* parent) {
  std::array<QPushButton*, 3> buttons{};
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = new QPushButton(parent);
    buttons[i]->setObjectName(QStringLiteral("cmdDisp(%1)").arg(i));
  }
  return buttons;
}

QTimer* MakeTimer(QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setObjectName("Timer1");
  timer->setInterval(kTickMs);
  // A coarse timer may stretch 10 ms by a few; the character moves one step per tick however
  // long the tick took.
  timer->setTimerType(Qt::PreciseTimer);
  return timer;
}

}  // namespace

frmSample::frmSample(WindowServices& services)
    : services_(services),
      player_(services),
      picDisp(new SurfaceWidget(player_.picDisp, this)),
      cmdDisp(MakeButtons(this)),
      Timer1(MakeTimer(this)) {
  setObjectName("frmSample");
  setWindowTitle("Mozaretで作成したファイルによるアニメーションサンプル");
  picDisp->setObjectName("picDisp");
  picDisp->setFocusPolicy(Qt::NoFocus);
  picDisp->setAttribute(Qt::WA_TransparentForMouseEvents);
  LayOut();
  for (int i = 0; i < static_cast<int>(cmdDisp.size()); ++i) {
    connect(cmdDisp[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdDisp_Click(i); });
  }
  connect(Timer1, &QTimer::timeout, this, &frmSample::Timer1_Timer);
  ShowCaptions();
}

int frmSample::PixelsX(int twips) const {
  return PixelsOfTwips(twips, services_.Screen().twips_per_pixel_x);
}

int frmSample::PixelsY(int twips) const {
  return PixelsOfTwips(twips, services_.Screen().twips_per_pixel_y);
}

void frmSample::LayOut() {
  move(PixelsX(kWindow.left), PixelsY(kWindow.top));
  setFixedSize(PixelsX(kWindow.width), PixelsY(kWindow.height));
  player_.picDisp.Move(PixelsX(kDisplay.left), PixelsY(kDisplay.top));
  player_.picDisp.Resize(PixelsX(kDisplay.width), PixelsY(kDisplay.height));
  for (size_t i = 0; i < cmdDisp.size(); ++i) {
    const TwipsRect& r = kButtons[i];
    cmdDisp[i]->setGeometry(PixelsX(r.left), PixelsY(r.top), PixelsX(r.width), PixelsY(r.height));
  }
}

bool frmSample::Form_Load() {
  const int code = player_.Start(DataFolder());
  ShowCaptions();
  if (code != kDone) {
    Fail(code);
    return false;
  }
  Timer1->start();
  return true;
}

void frmSample::Timer1_Timer() {
  if (ended_) return;
  const int code = player_.Tick();
  ShowCaptions();
  if (code != kDone) Fail(code);
}

void frmSample::cmdDisp_Click(int Index) {
  if (ended_) return;
  const int code = player_.Click(Index);
  ShowCaptions();
  if (code != kDone) Fail(code);
}

void frmSample::ShowCaptions() {
  for (size_t i = 0; i < cmdDisp.size(); ++i) cmdDisp[i]->setText(ToQt(player_.scene.cmdDisp_Caption[i]));
}

void frmSample::Fail(int code) {
  // Stopped first: the message box runs its own event loop, in which further ticks would fail
  // again and stack message boxes.
  ended_ = true;
  Timer1->stop();
  const FailureReport report = player_.ReportFor(code);
  services_.MessageBox(report.text, report.style, report.title);
  services_.EndProgram();
}

}  // namespace moz
