#pragma once
// The controls every window builds the same way: captioned labels, boxes and groups, checked
// number fields, buttons that no Return key presses, and places given in twips. Buttons are
// wired with OnCommand of widgets/checked_field.h.

#include <QPalette>
#include <QRect>
#include <QString>

#include "catalogue/program_state.h"
#include "platform/image.h"
#include "platform/qt/twips.h"
#include "widgets/checked_field.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace moz {

// Places designed in twips, in whole pixels of the screen the program started on.
inline TwipsScale TwipsOf(const ProgramState& state) { return TwipsScale(state.PixelTwipsX, state.PixelTwipsY); }

void SetColour(QWidget* widget, QPalette::ColorRole role, Colour colour);

// Places a control with a caption at its place's left, centred on its place's middle line, and
// as wide and as high as its text needs: the Japanese Gothic face is larger than the places
// allow for, and a caption must not be cut off.
void PlaceCaptioned(QWidget* control, QRect place);

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, QRect place);
// Sizes `control` to its content and centres it on the line through `line_left`: the faces at
// hand are taller than the designs allow for, and would push a text below its line.
void PlaceOnLine(QWidget& control, QPoint line_left);
// The grey "ﾋﾟｸｾﾙ" after a size field.
QLabel* MakeUnitLabel(QWidget* parent, const QString& name, QRect place);
// A right-aligned number field showing `text`.
CheckedField* MakeField(QWidget* parent, const QString& name, QRect place, const QString& text = {});
// No button answers the Return key: the windows have no default button.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, QRect place);
// A frame with its caption on its line, on `background` (a style-sheet colour).
QGroupBox* MakeGroup(QWidget* parent, const QString& name, const QString& caption, QRect place,
                     const QString& background = QStringLiteral("palette(window)"));

// A check box or option button.
template <typename Box>
Box* MakeBox(QWidget* parent, const QString& name, const QString& caption, QRect place) {
  auto* box = new Box(caption, parent);
  box->setObjectName(name);
  PlaceCaptioned(box, place);
  return box;
}

}  // namespace moz
