/*
 * Builds and runs the About box. The constructor fixes the size from the design's twips,
 * BuildControls lays a white panel with the icon and text labels over the window, and Form_Load
 * then titles, centres and paints the gradient. Escape does nothing, and both OK and the frame's
 * close box accept.
 */
#include "decor/frmAbout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "decor/gradient.h"
#include "decor/program_icon.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "widgets/checked_field.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// The inside of the box as designed.
constexpr int kWindowWidthTwips = 6195;
constexpr int kWindowHeightTwips = 3465;

// The newline makes a two-line label, and the leading blanks indent its second line.
const QString kPurposeText = QStringLiteral("BitMap統合･分割\n          アニメーション作成支援ソフト");

QFont GothicFont(double points, bool bold) {
  QFont font = JapaneseGothicFont();
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont RomanFont(double points, bool bold) {
  QFont font(QStringLiteral("Times New Roman"));
  // Without that face fontconfig gives the nearest serif face.
  font.setStyleHint(QFont::Serif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// A label that sizes itself to its text, with a transparent background. It is centred on the
// line the design gave it at `designed` (its top left corner, a line as high as the font's size):
// the faces at hand are taller than the design's, and would push the text below its place.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint designed, const QFont& font,
                  const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  // Example at 96 dpi: the shared 11.25 pt font gives 11.25 × 96 / 72 = 15 px per design line. The
  // two-line purpose text is then placed with its middle 2 × 15 / 2 = 15 px below its designed
  // top.
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  const double designed_line = font.pointSizeF() * label->logicalDpiY() / 72.0;
  PlaceOnLine(*label, {designed.x(), designed.y() + static_cast<int>(std::lround(lines * designed_line / 2))});
  return label;
}

}  // namespace

void ShowAboutBox(Program& program, WindowServices& services, QWidget* owner) {
  ShowModal<frmAbout>(program, services, owner);
}

frmAbout::frmAbout(Program& program, WindowServices& services, QWidget* owner)
    : ModalDialog(program, services, owner, QStringLiteral("frmAbout"), Closing::kByButtonsOnly) {
  // The size is fixed before any control is placed; the gradient painted in Form_Load takes the
  // window's size as it is then.
  setFixedSize(twips_.Size(kWindowWidthTwips, kWindowHeightTwips));
  BuildControls();
  // Form_Load needs the controls built, since it gives Command1 the focus.
  Form_Load();
}

void frmAbout::BuildControls() {
  Picture1 = new QFrame(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Picture1->setAutoFillBackground(true);
  QPalette white = Picture1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Picture1->setPalette(white);
  Picture1->setGeometry(twips_.Rect(360, 240, 5535, 2415));

  // Image1 is a child of the panel, so its twips are measured from the panel's corner and not the
  // window's.
  Image1 = new QLabel(Picture1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Image1->setGeometry(twips_.Rect(105, 105, 1125, 1020));
  Image1->setScaledContents(true);
  // The icon is drawn square at the larger side and stretched to the label's box by the scaled
  // contents.
  Image1->setPixmap(QPixmap::fromImage(DrawProgramIcon(std::max(Image1->width(), Image1->height()))));

  const QFont label_font = GothicFont(11.25, true);
  // Rect with no size only converts the designed corner to pixels.
  Label1 = MakeLabel(Picture1, QStringLiteral("Label1"), ProductTitle(), twips_.Rect(2040, 600, 0, 0).topLeft(),
                     GothicFont(20.25, false), QColor(255, 0, 0));
  Label2[0] = MakeLabel(Picture1, Indexed("Label2", 0), kPurposeText, twips_.Rect(1320, 120, 0, 0).topLeft(),
                        label_font, Qt::black);
  Label2[1] = MakeLabel(Picture1, Indexed("Label2", 1), QStringLiteral("Version 1.00"),
                        twips_.Rect(3840, 960, 0, 0).topLeft(), label_font, QColor(0, 0, 255));
  Label2[2] = MakeLabel(Picture1, Indexed("Label2", 2), QStringLiteral("Date:"), twips_.Rect(240, 1200, 0, 0).topLeft(),
                        label_font, Qt::black);
  Label2[6] = MakeLabel(Picture1, Indexed("Label2", 6), QStringLiteral("December/13/1998"),
                        twips_.Rect(1995, 1200, 0, 0).topLeft(), RomanFont(12, true), QColor(0, 128, 0));

  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
  QPalette black = Line1->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  Line1->setPalette(black);
  // Only the position and the length come from twips; the line is always one pixel high.
  Line1->setGeometry(0, twips_.Y(2880), twips_.X(6840), 1);

  Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  // As the default button, OK is pressed by Enter.
  Command1->setDefault(true);
  Command1->setGeometry(twips_.Rect(2520, 3000, 1455, 375));
  OnCommand(Command1, [this] { Command1_Click(); });
}

void frmAbout::Form_Load() {
  setWindowTitle(Caption(QStringLiteral("バージョン情報")));
  CentreOnScreen(*this, services_.Screen());
  PaintLoadGradient(*this, services_);
  Command1->setFocus();
}

// accept ends the modal run begun by ShowModal.
void frmAbout::Command1_Click() { accept(); }

void frmAbout::closeEvent(QCloseEvent* event) {
  // Closing goes through the OK path, and the event is accepted so that the window closes.
  Command1_Click();
  event->accept();
}

}  // namespace moz
