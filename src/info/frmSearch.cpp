/*
 * Runs the modal search window. The constructor reads DialogMode once into by_name_, places the
 * controls at designed twip positions, and then Form_Load adapts captions and hides what a number
 * search does not use. Every button goes through cmdSearch_Click. A hit goes through Found, which
 * stores the picture in TargetNo and accepts the window. A name hit also keeps the searched text
 * in SearchText, which Form_Load puts back in the field the next time the window opens in name
 * mode.
 */
#include "info/frmSearch.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "catalogue/search.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_place.h"
#include "widgets/checked_field.h"
#include "widgets/num_check_window.h"
#include "widgets/window_controls.h"

namespace moz {

namespace {

// The inside of the window as designed.
constexpr int kWindowWidthTwips = 4800;
constexpr int kWindowHeightTwips = 2535;
// Half of this is added to a caption's designed top to find the line its centre sits on. For
// example, a top of 360 twips puts the centre at 450 twips.
constexpr int kCaptionHeightTwips = 180;

QString ButtonName(int index) { return QStringLiteral("cmdSearch(%1)").arg(index); }

// A label sized to its caption, centred on the line of a designed caption at (left, top): the
// Japanese Gothic face is taller than the design allows for.
QLabel* MakeCaption(QWidget* parent, const char* name, const QString& caption, QPoint designed_centre_left) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  PlaceOnLine(*label, designed_centre_left);
  return label;
}

// A text line at its designed place, grown to the face's height about the same middle line.
QLineEdit* MakeTextLine(QWidget* parent, const char* name, QRect place) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  // The field is as tall as the larger of the designed height and the font's hint. Its top is
  // moved up by half the extra height, so the middle line stays put. For example, a designed top
  // of 20 and height of 18 has its centre at 28; a hint of 22 then gives a top of 28 - 10 = 18.
  const int height = std::max(place.height(), field->sizeHint().height());
  field->setGeometry(place.left(), place.center().y() - (height - 1) / 2, place.width(), height);
  return field;
}

QFrame* MakeLine(QWidget* parent, const char* name, int top, int width) {
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // A 2-pixel sunken line whose top sits one pixel above `top`, so it straddles the designed line.
  line->setGeometry(0, top - 1, width, 2);
  return line;
}

}  // namespace

void ShowSearchWindow(Program& program, WindowServices& services, QWidget* owner) {
  ShowModal<frmSearch>(program, services, owner);
}

frmSearch::frmSearch(Program& program, WindowServices& services, QWidget* owner)
    : ModalDialog(program, services, owner, QStringLiteral("frmSearch")), by_name_(program.state.DialogMode == "NM") {
  setFixedSize(twips_.Size(kWindowWidthTwips, kWindowHeightTwips));
  BuildControls();
  Form_Load();
}

void frmSearch::BuildControls() {
  // Built in the order the Tab key visits the controls.
  const auto caption_line = [this](int left, int top) {
    return QPoint(twips_.X(left), twips_.Y(top + kCaptionHeightTwips / 2));
  };
  lblNM1 = MakeCaption(this, "lblNM1", QStringLiteral("検索名称."), caption_line(240, 360));
  txtSearch = MakeTextLine(this, "txtSearch", twips_.Rect(1440, 300, 2295, 270));

  lblNM3 = new QLabel(QStringLiteral("検索したい文字列の一部を入力してください。"), this);
  lblNM3->setObjectName(QStringLiteral("lblNM3"));
  lblNM3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblNM3->setWordWrap(true);
  lblNM3->setGeometry(twips_.Rect(240, 720, 4335, 495));
  Line1 = MakeLine(this, "Line1", twips_.Y(1320), width());

  lblNM2 = MakeCaption(this, "lblNM2", QStringLiteral("検索結果名称"), caption_line(240, 1560));
  txtResult = MakeTextLine(this, "txtResult", twips_.Rect(1440, 1500, 2295, 270));
  txtResult->setReadOnly(true);
  txtResult->setEnabled(false);
  txtResult->setAlignment(Qt::AlignCenter);
  Line2 = MakeLine(this, "Line2", twips_.Y(1920), width());

  const QString captions[] = {QStringLiteral("ｷｬﾝｾﾙ(&C)"), QStringLiteral("次を検索(&S)"), QStringLiteral("先頭から検索(&F)")};
  const int lefts[] = {3240, 1680, 120};
  // The buttons are built from top-search to cancel, which is the Tab order. The captions and
  // lefts arrays are indexed by the enum value: index 2 is the top-search button at 120 twips, and
  // index 0 is Cancel at 3240.
  for (int index : {kSearchFromTop, kSearchNext, kSearchCancel}) {
    QPushButton* button = MakeButton(this, ButtonName(index), captions[index], twips_.Rect(lefts[index], 2040, 1500, 375));
    // Cancel leaves the focus where it is; a search takes it, as a click does.
    if (index == kSearchCancel) {
      OnCommandWithoutLeaving(button, [this, index] { cmdSearch_Click(index); });
    } else {
      OnCommand(button, [this, index] { cmdSearch_Click(index); });
    }
    // Stored by enum value, not by build order, so cmdSearch[kSearchNext] names the next-search
    // button.
    cmdSearch[static_cast<size_t>(index)] = button;
  }
}

void frmSearch::Form_Load() {
  const ProgramState& state = program_.state;
  // The result field shows the name of the last selected picture, and only when the catalogue
  // holds that number.
  const int32_t current = state.selection.LastOrNone();
  if (state.catalogue.Has(current)) txtResult->setText(ToQt(state.catalogue[current].Name));
  if (by_name_) {
    setWindowTitle(Caption(QStringLiteral("名称による検索")));
    txtSearch->setText(ToQt(state.SearchText));
  } else {
    setWindowTitle(Caption(QStringLiteral("Ｎｏ．による検索")));
    // In number mode the caption text gets longer, so the label is resized to it. The hint and the
    // next-search button are hidden, and the top-search button becomes the single search.
    lblNM1->setText(QStringLiteral("検索No."));
    lblNM1->adjustSize();
    lblNM3->hide();
    cmdSearch[kSearchNext]->hide();
    cmdSearch[kSearchFromTop]->setText(QStringLiteral("検索(&F)"));
  }
  CentreOnScreen(*this, services_.Screen());
  // Reset on every opening, so a window closed without a hit reports nothing.
  program_.state.DialogResult = kDialogNothing;
}

void frmSearch::cmdSearch_Click(int index) {
  ProgramState& state = program_.state;
  if (index == kSearchCancel) {
    close();
    return;
  }
  // Set before the search because Found accepts the window from inside the search. A miss puts the
  // result back to kDialogNothing below.
  state.DialogResult = kSearchFound;
  bool found = false;
  if (!by_name_) {
    found = SearchByNumber();
  } else {
    // A next search starts where NextSearchStart puts it after the current selection. A search
    // from the top starts at picture 1.
    found = SearchByName(index == kSearchNext ? NextSearchStart(state.selection) : 1);
  }
  if (!found) state.DialogResult = kDialogNothing;
}

bool frmSearch::SearchByName(int32_t from) {
  const std::string text = FromQt(txtSearch->text());
  const int32_t number = FindName(program_.state.catalogue, text, from);
  // FindName answers 0 for no match. SearchText then keeps its previous text, because only a
  // successful search stores the new one.
  if (number == 0) {
    services_.MessageBox("該当検索データはありません！", kMsgExclamation, "該当検索データなし");
    return false;
  }
  program_.state.SearchText = text;
  Found(number);
  return true;
}

bool frmSearch::SearchByNumber() {
  const QString text = txtSearch->text();
  // Only text that Num_Check accepts as a number from 1 to the catalogue's count goes on; anything
  // else ends the search with no hit.
  if (Num_Check(services_, text, 1, program_.state.catalogue.Count(), QStringLiteral("検索No."), *txtSearch,
                kNumFocus) != kNumOk) {
    return false;
  }
  Found(NumValue(FromQt(text)));
  return true;
}

void frmSearch::Found(int32_t number) {
  // TargetNo is set before accept(), so it is ready when ShowSearchWindow returns.
  program_.state.TargetNo = number;
  accept();
}

}  // namespace moz
