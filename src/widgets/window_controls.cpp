/*
 * Builds and places the controls the windows share. Each maker creates the widget under its
 * parent, gives it the object name it is looked up by, and sets its place from a rectangle already
 * converted from twips. Captioned labels and boxes go through PlaceCaptioned, which lets the text
 * grow the rectangle without moving its middle line. Groups get a style sheet that draws the frame
 * and its caption on one background.
 */
#include "widgets/window_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace moz {

namespace {

constexpr Colour kUnitLabelText = Rgb(128, 128, 128);

// The frame's line runs through the middle of its caption, so the controls placed near the top
// of a group lie inside its frame.
QString GroupStyle(const QString& background) {
  // %1 fills both the frame and the caption, so the caption covers the frame line where it
  // crosses; margin-top leaves room above the line for the caption's upper half.
  return QStringLiteral(
             "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 8px; background-color: %1; }"
             "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; background-color: %1; }")
      .arg(background);
}

}  // namespace

void SetColour(QWidget* widget, QPalette::ColorRole role, Colour colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, ToQColor(colour));
  widget->setPalette(palette);
}

void PlaceCaptioned(QWidget* control, QRect place) {
  const QSize needed = control->sizeHint();
  const int height = std::max(place.height(), needed.height());
  // The top is taken from the middle, not from the place: a place at y 10 and 20 high (middle 19)
  // with a text needing 24 becomes y 8 and 24 high, still with middle 19; a place that is tall
  // enough keeps y 10.
  control->setGeometry(place.left(), place.center().y() - (height - 1) / 2, std::max(place.width(), needed.width()),
                       height);
}

void PlaceOnLine(QWidget& control, QPoint line_left) {
  control.adjustSize();
  // The size is fixed first because the height used for centring is the content's: a control 20
  // high on a line at y 100 lands at y 90.
  control.move(line_left.x(), line_left.y() - control.height() / 2);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, QRect place) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  PlaceCaptioned(label, place);
  return label;
}

QLabel* MakeUnitLabel(QWidget* parent, const QString& name, QRect place) {
  QLabel* label = MakeLabel(parent, name, QStringLiteral("ﾋﾟｸｾﾙ"), place);
  // QLabel draws its text in the WindowText role, so only that colour is changed.
  SetColour(label, QPalette::WindowText, kUnitLabelText);
  return label;
}

CheckedField* MakeField(QWidget* parent, const QString& name, QRect place, const QString& text) {
  auto* field = new CheckedField(parent);
  field->setObjectName(name);
  field->setText(text);
  field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field->setGeometry(place);
  return field;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, QRect place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // A QPushButton in a dialog would otherwise be auto-default, and Return would press whichever
  // button has the focus.
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& name, const QString& caption, QRect place,
                     const QString& background) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  group->setStyleSheet(GroupStyle(background));
  group->setGeometry(place);
  return group;
}

}  // namespace moz
